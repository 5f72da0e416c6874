# A feature folder of the app lists its own files in its sources.cmake, by
# names relative to that folder:
#
#   tovak_app_sources(SOURCES a.cpp a.h QML_FILES A.qml LAYOUT places.cpp)
#
# SOURCES go into the app, QML_FILES into its QML module, LAYOUT into
# tovak_layout, the places and tables the screens share with the asset
# generator. A folder with C++ sources is on the app's include path, because
# the generated QML type registrations include headers by file name.
function(tovak_app_sources)
  cmake_parse_arguments(ARG "" "" "SOURCES;QML_FILES;LAYOUT" ${ARGN})
  set(folder ${CMAKE_CURRENT_LIST_DIR})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${folder}/)
    target_sources(app PRIVATE ${ARG_SOURCES})
    target_include_directories(app PRIVATE ${folder})
  endif()
  if(ARG_LAYOUT)
    list(TRANSFORM ARG_LAYOUT PREPEND ${folder}/)
    target_sources(tovak_layout PRIVATE ${ARG_LAYOUT})
  endif()
  if(ARG_QML_FILES)
    # The QML module takes paths relative to the app's own folder.
    file(RELATIVE_PATH prefix ${CMAKE_CURRENT_SOURCE_DIR} ${folder})
    list(TRANSFORM ARG_QML_FILES PREPEND ${prefix}/)
    qt_target_qml_sources(app QML_FILES ${ARG_QML_FILES})
  endif()
endfunction()
