# The sales server's answers kept and fetched before the visitor's next step
# (ANSWERS_AHEAD).
tovak_app_sources(SOURCES answers_ahead.cpp answers_ahead.h answers_from_env.cpp answers_from_env.h)
