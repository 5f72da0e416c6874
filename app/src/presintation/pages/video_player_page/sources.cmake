# The video page: its player's state and the close button's blurred background.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/blurred_backdrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blurred_backdrop.h
  ${CMAKE_CURRENT_LIST_DIR}/video_player_screen_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_player_screen_state.h
)
# The generated QML type registrations include headers by file name.
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})
