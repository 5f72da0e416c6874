include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)
target_link_libraries(app PUBLIC tovak_records)
