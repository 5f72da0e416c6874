# The lighting link to the scale model and the holders screens switch lamps through.
target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bind_port.cpp
  ${CMAKE_CURRENT_LIST_DIR}/color_light_cubit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com_port_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/libserialport_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serial_port_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/socket_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_port_command_cubit.cpp
)
