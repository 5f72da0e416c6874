# The page about the project.
tovak_app_sources(
  SOURCES about_project_text.cpp about_project_text.h
  QML_FILES AboutProjectScreen.qml)
