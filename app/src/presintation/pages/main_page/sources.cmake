# The main screen: section choice, floor overlays, section cards and their holders.
tovak_app_sources(
  SOURCES
    card_info_state.cpp
    floor_pictures_model.cpp
    floor_tiles_model.cpp
    foloors2_state.cpp
    get_floors_info_norv_cubit.cpp
    load_house_bloc.cpp
    main_screen_places.cpp
    main_screen_state.cpp
    main_screen_state.h
  QML_FILES
    MainScreen.qml
    CardInfoBase.qml
    Floors1.qml
    Floors2.qml
    FloorsOverlay.qml
    SectionCardTop.qml
    ShowInfoCardLeft.qml
    ShowInfoCardRight.qml
    WrapperBlocProvaider.qml
  LAYOUT main_screen_layout.cpp)
