# The plan converter as a library of its own; the plan view's state and its
# QML, and the platform's SVG item, registered in the application's module.
include(${CMAKE_CURRENT_LIST_DIR}/converter.cmake)
target_link_libraries(app PUBLIC tovak_svg_converter tovak_plan_drawing)
tovak_app_sources(
  SOURCES
    svg_image_view_state.cpp
    svg_image_view_state.h
    ../../../platform/svg/svg_picture.cpp
    ../../../platform/svg/svg_picture.h
  QML_FILES SvgImageView.qml)
# The generated QML type registrations include the SVG item's header by file name.
target_include_directories(app PRIVATE ${PROJECT_SOURCE_DIR}/platform/svg)
