# Writes the bundle's .env: SOURCE as it stands, then VISIT_LOG and
# PLAN_STORE, paths that only the build knows.
file(READ ${SOURCE} text)
file(WRITE ${TARGET} "${text}# What visitors do, recorded for `tovakctl stats`.\nVISIT_LOG=${VISIT_LOG}\n"
                     "# The plans drawn ahead, kept in the build rather than the user's cache.\nPLAN_STORE=${PLAN_STORE}\n")
