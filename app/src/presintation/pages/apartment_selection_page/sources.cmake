# The apartment search state: the apartment and facet holders.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/apartment_info_bloc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_data_bloc.cpp
)
