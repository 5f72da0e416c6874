# The floor plan: apartment pictures over the plan, and the tables that place them.
tovak_app_sources(
  SOURCES
    model_poligon.cpp
    poligons_model.cpp
    select_flat_state.cpp
  QML_FILES SelectFlatScreen.qml
  LAYOUT
    poligon_tables.cpp
    poligons_16floor_position1.cpp
    poligons_16floor_position2.cpp
    poligons_2floor_position1.cpp
    poligons_2floor_position2.cpp
    poligons_position1.cpp
    poligons_position2.cpp)
