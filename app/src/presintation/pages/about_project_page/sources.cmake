# The page about the project.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/about_project_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_project_text.h
)
# The generated QML type registrations include headers by file name.
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR})

