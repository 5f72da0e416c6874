# The apartment search state: its holders and the filter dialog's labels.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/apartment_info_bloc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_data_bloc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_labels.cpp
)
