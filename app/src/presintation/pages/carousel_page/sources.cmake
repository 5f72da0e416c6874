# The picture carousel: a titled series of the kiosk's own pictures.
tovak_app_sources(
  SOURCES carousel_state.cpp carousel_state.h
  QML_FILES CarouselScreen.qml)
