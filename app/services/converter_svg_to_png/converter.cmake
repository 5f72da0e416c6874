# tovak_svg_converter: fetching and restyling layout plans, the holder that
# runs one conversion per request, and the settings of the plans' drawing. Tests, the benchmark and tovakctl link
# it without the rest of the application; svg_restyling.cpp and
# style_sheet.cpp need only pugixml, so the fuzz build (tests/fuzz) compiles them alone.
if(NOT TARGET pugixml::pugixml)
  find_package(pugixml REQUIRED)
endif()

add_library(tovak_svg_converter STATIC
  ${CMAKE_CURRENT_LIST_DIR}/converter_svg_to_png.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_svg_bloc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svg_restyling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/style_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plan_drawing_options.cpp
)
target_include_directories(tovak_svg_converter PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(tovak_svg_converter PUBLIC tovak_platform tovak_plan_drawing pugixml::pugixml QCoro6::Core
                      PRIVATE Qt6::Concurrent)
set_target_properties(tovak_svg_converter PROPERTIES AUTOMOC OFF)
