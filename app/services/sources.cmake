# The asset bundle's fonts and the pre-caching of its pictures.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bundle_fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_fonts.h
  ${CMAKE_CURRENT_LIST_DIR}/custom_image_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/custom_image_cache.h
)
# The generated QML type registrations include these headers by file name.
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
qt_target_qml_sources(app QML_FILES services/AssetImage.qml)
# The attract loop of an unattended kiosk.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/idle_video.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_video.h
)
