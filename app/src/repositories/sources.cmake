# The two repositories, the screens' only way to the sales server.
tovak_app_sources(SOURCES flats_repository.cpp house_repository.cpp)
