target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/data_api_flats_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/house_api_data_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_failures.cpp
)
