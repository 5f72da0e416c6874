# The plan converter as a library of its own; the plan view's state and its
# QML, and the platform's SVG item, registered in the application's module.
include(${CMAKE_CURRENT_LIST_DIR}/converter.cmake)
target_link_libraries(app PUBLIC tovak_svg_converter)
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/svg_image_view_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svg_image_view_state.h
  ${PROJECT_SOURCE_DIR}/platform/svg/svg_picture.cpp
  ${PROJECT_SOURCE_DIR}/platform/svg/svg_picture.h
)
# The generated QML type registrations include these headers by file name.
target_include_directories(app PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/platform/svg)
qt_target_qml_sources(app QML_FILES services/converter_svg_to_png/SvgImageView.qml)
