# The menu screen and what the frame's controls do.
tovak_app_sources(
  SOURCES menu_actions.cpp
  QML_FILES MenuScreen.qml MenuItem.qml)
