# The apartment search state: the apartment and facet holders.
tovak_app_sources(SOURCES apartment_info_bloc.cpp filter_data_bloc.cpp)
