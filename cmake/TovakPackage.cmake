# Installation under one prefix and the Debian package (./scripts/package).
#
# /opt/tovak holds the runnable layout of build/dist without its .env: the
# installed kiosk and tovakctl read /etc/tovak/.env, a conffile that upgrades
# keep. The session's autostart entry starts the systemd user unit, which
# runs the kiosk full screen and restarts it.

set(TOVAK_INSTALL_PREFIX /opt/tovak)
set(CMAKE_INSTALL_PREFIX ${TOVAK_INSTALL_PREFIX} CACHE PATH "Where the kiosk is installed" FORCE)
set(TOVAK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging/linux)

# The host finds the engine beside itself; tovakctl links the application library in data/.
set_target_properties(tovakctl PROPERTIES INSTALL_RPATH "$ORIGIN/data")
install(TARGETS tovak tovakctl tovak-model tovak-demo-server tovak_engine
  RUNTIME DESTINATION .
  LIBRARY DESTINATION .)
install(TARGETS app LIBRARY DESTINATION data)
# The plans' renderer, where the kiosk and tovakctl look for it: beside the application.
install(TARGETS tovak-plan-renderer RUNTIME DESTINATION data)
# The bundle is written by the build (pictures, fonts, clip); its .env stays out.
install(DIRECTORY ${TOVAK_BUNDLE_DIR}/ DESTINATION data/bundle
  PATTERN .env EXCLUDE
  PATTERN .drawn-by-tovak-assets EXCLUDE)

string(REGEX REPLACE "/[^/]*$" "" TOVAK_SYSTEM_ENV_DIR "${TOVAK_SYSTEM_ENV_PATH}")
install(FILES ${TOVAK_PACKAGING_DIR}/tovak.env DESTINATION ${TOVAK_SYSTEM_ENV_DIR} RENAME .env)
install(FILES ${TOVAK_PACKAGING_DIR}/tovak.service DESTINATION /usr/lib/systemd/user)
# The fleet's collector, for the head office's machine: a system unit, not enabled.
install(FILES ${TOVAK_PACKAGING_DIR}/tovak-collector.service DESTINATION /usr/lib/systemd/system)
install(FILES ${TOVAK_PACKAGING_DIR}/collector.env DESTINATION ${TOVAK_SYSTEM_ENV_DIR})
install(FILES ${TOVAK_PACKAGING_DIR}/tovak-kiosk.desktop DESTINATION /etc/xdg/autostart)
# The fleet's example broker configuration, its ACL and the certificates' script.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/fleet/mosquitto.conf ${PROJECT_SOURCE_DIR}/packaging/fleet/acl
  DESTINATION /usr/share/doc/tovak/examples/fleet)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/fleet/tovak-fleet-cert DESTINATION /usr/share/doc/tovak/examples/fleet)

# The staff's tools on the PATH; they still find their own folder through /proc/self/exe.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package-links)
foreach(tool tovakctl tovak-model tovak-demo-server)
  file(CREATE_LINK ${TOVAK_INSTALL_PREFIX}/${tool} ${CMAKE_BINARY_DIR}/package-links/${tool} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/package-links/${tool} DESTINATION /usr/bin)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovak)
set(CPACK_PACKAGE_VENDOR "Дом на Товак")
set(CPACK_PACKAGE_CONTACT "tovak kiosk team <kiosk@tovak.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Touch-screen sales kiosk of the «Дом на Товак» project")
set(CPACK_PACKAGE_DESCRIPTION
  "The kiosk, its engine and application libraries and asset bundle under /opt/tovak, the tools tovakctl, tovak-model and tovak-demo-server, a systemd user unit that runs the kiosk full screen, and its configuration in /etc/tovak/.env.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${TOVAK_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
# Libraries from the binaries themselves; dpkg-shlibdeps follows their
# $ORIGIN run paths to the engine and app.so inside the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no binary links but the kiosk loads at run time: the QML modules its
# screens import, Qt's X11 platform plug-in and libmpv (opened by the video page).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libmpv2, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${TOVAK_PACKAGING_DIR}/conffiles)
include(CPack)
