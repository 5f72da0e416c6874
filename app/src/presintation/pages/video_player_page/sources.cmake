# The video page: its player's state and the close button's blurred background.
tovak_app_sources(
  SOURCES blurred_backdrop.cpp blurred_backdrop.h video_player_screen_state.cpp video_player_screen_state.h
  QML_FILES VideoPlayerScreen.qml)
