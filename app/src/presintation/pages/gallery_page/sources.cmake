# The gallery (GALLERY): the covers of its two series.
tovak_app_sources(
  SOURCES gallery_screen_state.cpp gallery_screen_state.h
  QML_FILES GalleryScreen.qml)
