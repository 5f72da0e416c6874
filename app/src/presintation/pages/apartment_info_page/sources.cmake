# The apartment card: its controller, its feature tiles and its texts.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/apartment_card_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/apartment_info_screen_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/apartment_info_screen_state.h
)
# The generated QML type registrations include headers by file name.
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
qt_target_qml_sources(app
  QML_FILES
    src/presintation/pages/apartment_info_page/ApartmentFeaturesCard.qml
    src/presintation/pages/apartment_info_page/TextItemWidget.qml
)
