# Pieces several screens share: the logo, the title bar, buttons, tinted
# pictures, the image element and the boxes of plans, the touch splash, the
# QR code of an address.
tovak_app_sources(
  SOURCES picture_kind.cpp picture_kind.h plan_boxes.cpp plan_boxes.h tinted_image.cpp qr_code.cpp qr_code.h
          qr_code_view.cpp qr_code_view.h
  QML_FILES AppBarWidget.qml ImageCustomWidget.qml LogWidget.qml TextButton.qml ElevatedButton.qml
    Spinner.qml TouchRipple.qml)
target_link_libraries(app PRIVATE PkgConfig::QRENCODE Qt6::Concurrent)
