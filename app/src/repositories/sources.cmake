target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/flats_repository.cpp
  ${CMAKE_CURRENT_LIST_DIR}/house_repository.cpp
)
