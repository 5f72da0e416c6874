# Pieces several screens share: the logo, the title bar, buttons, tinted pictures.
tovak_app_sources(
  SOURCES tinted_image.cpp
  QML_FILES AppBarWidget.qml LogWidget.qml TextButton.qml ElevatedButton.qml)
