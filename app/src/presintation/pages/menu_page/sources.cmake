# The menu screen, its entries and what the frame's controls do.
tovak_app_sources(
  SOURCES menu_actions.cpp menu_entries_model.cpp menu_entries_model.h
  QML_FILES MenuScreen.qml MenuItem.qml)
