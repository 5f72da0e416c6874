# The page about the project, and the district's name it ships with.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/about_project_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_project_text.h
)
# The generated QML type registrations include headers by file name.
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The name goes into the bundle after the asset generator, which empties the
# assets folder whenever it draws.
set(TOVAK_DISTRICT_NAME ${TOVAK_BUNDLE_DIR}/assets/text/district_name.txt)
add_custom_command(
  OUTPUT ${TOVAK_DISTRICT_NAME}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/text/district_name.txt ${TOVAK_DISTRICT_NAME}
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/text/district_name.txt ${CMAKE_BINARY_DIR}/tools/assets/bundle_assets.stamp)
add_custom_target(bundle_text ALL DEPENDS ${TOVAK_DISTRICT_NAME})
add_dependencies(bundle_text bundle_assets)
