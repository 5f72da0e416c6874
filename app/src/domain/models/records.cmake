# tovak_records: the records built from the sales server's answers, the JSON
# kinds and errors they rest on, and the building's sections. Needs only Qt
# Core and nlohmann::json, so the fuzz build (tests/fuzz) compiles it alone.
get_filename_component(TOVAK_APP_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

add_library(tovak_records STATIC
  ${CMAKE_CURRENT_LIST_DIR}/article.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_data_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flat_new_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flat_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/floorinfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/info_apartment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/info_house.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_house_polygon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/newflatinfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/realty_class.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_view.cpp
)
target_include_directories(tovak_records PUBLIC ${TOVAK_APP_SOURCE_DIR})
target_link_libraries(tovak_records PUBLIC Qt6::Core nlohmann_json::nlohmann_json)
set_target_properties(tovak_records PROPERTIES AUTOMOC OFF)
