# The apartment card: its controller, its feature tiles and its texts.
tovak_app_sources(
  SOURCES apartment_card_texts.cpp apartment_info_screen_state.cpp apartment_info_screen_state.h
  QML_FILES ApartmentInfoScreen.qml ApartmentFeaturesCard.qml TextItemWidget.qml)
