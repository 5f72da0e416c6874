# tovak_svg_converter: fetching and restyling layout plans, and the holder
# that runs one conversion per request. Tests, the benchmark and tovakctl link
# it without the rest of the application; svg_restyling.cpp needs only
# pugixml, so the fuzz build (tests/fuzz) compiles it alone.
if(NOT TARGET pugixml::pugixml)
  find_package(pugixml REQUIRED)
endif()

add_library(tovak_svg_converter STATIC
  ${CMAKE_CURRENT_LIST_DIR}/converter_svg_to_png.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_svg_bloc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svg_restyling.cpp
)
target_include_directories(tovak_svg_converter PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(tovak_svg_converter PUBLIC tovak_platform pugixml::pugixml QCoro6::Core)
set_target_properties(tovak_svg_converter PROPERTIES AUTOMOC OFF)
