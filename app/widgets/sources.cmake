# Pieces several screens share: the logo, the title bar, tinted pictures, the
# image element.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/picture_kind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_kind.h
  ${CMAKE_CURRENT_LIST_DIR}/tinted_image.cpp)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
qt_target_qml_sources(app QML_FILES widgets/AppBarWidget.qml widgets/ImageCustomWidget.qml widgets/LogWidget.qml)
