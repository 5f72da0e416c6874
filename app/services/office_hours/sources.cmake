# OPEN_HOURS: the sales office's week, and the kiosk asleep while it is closed.
tovak_app_sources(SOURCES open_hours.cpp open_hours.h office_hours.cpp office_hours.h)
