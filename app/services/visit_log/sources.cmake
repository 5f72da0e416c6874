# The visit log (VISIT_LOG): what visitors do, written to SQLite off the UI thread.
tovak_app_sources(
  SOURCES visit_log.cpp visit_log.h visit_log_writer.cpp visit_log_writer.h visit_row.cpp visit_row.h visit_table.cpp
          visit_table.h)
target_link_libraries(app PUBLIC tovak_sqlite)
