# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64).
# The -posix compilers are the ones whose C++ runtime has std::thread and the
# other pieces that GoogleTest needs. Everything is linked statically so that
# Tornquil.exe is one file that runs without any DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TORNQUIL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TORNQUIL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORNQUIL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TORNQUIL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TORNQUIL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets CTest (and test discovery) run the Windows binaries on this machine.
find_program(TORNQUIL_WINE wine)
if(TORNQUIL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TORNQUIL_WINE})
endif()
