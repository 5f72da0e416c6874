# Pieces several screens share: the logo, the title bar, buttons, tinted
# pictures, the image element and the boxes of plans, the touch splash.
tovak_app_sources(
  SOURCES picture_kind.cpp picture_kind.h plan_boxes.cpp plan_boxes.h tinted_image.cpp
  QML_FILES AppBarWidget.qml ImageCustomWidget.qml LogWidget.qml TextButton.qml ElevatedButton.qml
    Spinner.qml TouchRipple.qml)
