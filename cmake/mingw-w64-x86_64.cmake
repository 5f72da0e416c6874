# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOVAK_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TOVAK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVAK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVAK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOVAK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The C++ and threads runtimes go into each binary, so nothing but system DLLs
# (and the engine) needs to lie beside tovak.exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
