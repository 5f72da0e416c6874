# The lighting link to the scale model and the holders screens switch lamps through.
tovak_app_sources(
  SOURCES
    bind_port.cpp
    color_light_cubit.cpp
    com_port_commands.cpp
    delayed_lamps.cpp
    libserialport_backend.cpp
    line_writer.cpp
    lit_lamps.cpp
    model_mirror.cpp
    serial_port_error.cpp
    socket_backend.cpp
    write_port_command_cubit.cpp
  LAYOUT
    lamp_numbers.cpp)
