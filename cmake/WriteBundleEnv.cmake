# Writes the bundle's .env: SOURCE as it stands, then VISIT_LOG, a path that
# only the build knows.
file(READ ${SOURCE} text)
file(WRITE ${TARGET} "${text}# What visitors do, recorded for `tovakctl stats`.\nVISIT_LOG=${VISIT_LOG}\n")
