# The menu screen and what the frame's controls do.
target_sources(app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/menu_actions.cpp)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
qt_target_qml_sources(app QML_FILES src/presintation/pages/menu_page/MenuItem.qml)
