# tovak_records: the records built from the sales server's answers, the JSON
# kinds and errors they rest on, and the building's sections. Needs only Qt
# Core and nlohmann::json, so the fuzz build (tests/fuzz) compiles it alone.
get_filename_component(TOVAK_APP_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

set(TOVAK_RECORDS_SOURCES
  article.cpp
  filter_data_model.cpp
  flat_new_info.cpp
  flat_set.cpp
  floorinfo.cpp
  info_apartment.cpp
  info_house.cpp
  json_errors.cpp
  json_fields.cpp
  json_reader.cpp
  list_house_polygon.cpp
  newflatinfo.cpp
  project_group.cpp
  realty_class.cpp
  records_log.cpp
  sections.cpp
  window_view.cpp
)
list(TRANSFORM TOVAK_RECORDS_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_library(tovak_records STATIC ${TOVAK_RECORDS_SOURCES})
# The one JSON nesting limit (platform/json) is a header of its own.
target_include_directories(tovak_records PUBLIC ${TOVAK_APP_SOURCE_DIR} ${TOVAK_APP_SOURCE_DIR}/../platform)
target_link_libraries(tovak_records PUBLIC Qt6::Core nlohmann_json::nlohmann_json)
set_target_properties(tovak_records PROPERTIES AUTOMOC OFF)
