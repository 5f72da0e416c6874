# The asset bundle's fonts and the pre-caching of its pictures.
tovak_app_sources(
  SOURCES bundle_fonts.cpp bundle_fonts.h custom_image_cache.cpp custom_image_cache.h
  QML_FILES AssetImage.qml)
