# The apartment card: its controller and its feature tiles.
tovak_app_sources(
  SOURCES apartment_info_screen_state.cpp apartment_info_screen_state.h
  QML_FILES ApartmentInfoScreen.qml ApartmentFeaturesCard.qml TextItemWidget.qml)
