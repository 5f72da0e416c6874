# The sales server requests and how their failures are reported.
tovak_app_sources(SOURCES data_api_flats_source.cpp house_api_data_source.cpp request_failures.cpp)
