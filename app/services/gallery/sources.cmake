# GALLERY: the project's renderings, two series reached from the menu.
tovak_app_sources(SOURCES gallery.cpp gallery.h)
