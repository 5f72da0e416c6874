# The main screen: section choice, floor overlays, section cards and their holders.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/card_info_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/foloors2_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/get_floors_info_norv_cubit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_house_bloc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_screen_state.h
)
# The generated QML type registrations include headers by file name.
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
qt_target_qml_sources(app
  QML_FILES
    src/presintation/pages/main_page/CardInfoBase.qml
    src/presintation/pages/main_page/Floors1.qml
    src/presintation/pages/main_page/Floors2.qml
    src/presintation/pages/main_page/FloorsOverlay.qml
    src/presintation/pages/main_page/SectionCardTop.qml
    src/presintation/pages/main_page/ShowInfoCardLeft.qml
    src/presintation/pages/main_page/ShowInfoCardRight.qml
    src/presintation/pages/main_page/WrapperBlocProvaider.qml
)
