# The plan converter as a library of its own.
include(${CMAKE_CURRENT_LIST_DIR}/converter.cmake)
target_link_libraries(app PUBLIC tovak_svg_converter)
