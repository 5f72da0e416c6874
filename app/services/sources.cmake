# The asset bundle's fonts, the pre-caching of its pictures, and the attract
# loop of an unattended kiosk.
tovak_app_sources(
  SOURCES bundle_fonts.cpp bundle_fonts.h custom_image_cache.cpp custom_image_cache.h idle_video.cpp idle_video.h
  QML_FILES AssetImage.qml)
