# The asset bundle's fonts, the pre-caching of its pictures, and what keeps an
# unattended kiosk fresh: the attract loop, the heap given back after pages close,
# systemd's watchdog.
tovak_app_sources(
  SOURCES bundle_fonts.cpp bundle_fonts.h custom_image_cache.cpp custom_image_cache.h idle_video.cpp idle_video.h
          idle_stretch.cpp idle_stretch.h
          idle_light_show.cpp idle_light_show.h heap_trim.cpp heap_trim.h service_watchdog.cpp service_watchdog.h visitor_input.h
  QML_FILES AssetImage.qml)
