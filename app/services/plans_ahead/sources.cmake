# The plans a visitor may open, drawn ahead into the store while the kiosk
# stands idle (PLANS_AHEAD); tovakctl plans warm walks them at once.
tovak_app_sources(SOURCES plan_walk.cpp plan_walk.h plans_ahead.cpp plans_ahead.h)
