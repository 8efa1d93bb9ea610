# Cross-compiles for Windows x86-64 with mingw-w64 (POSIX threads variant) and runs the
# resulting programs under Wine, so CTest can drive Windows tests on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CASCALUX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CASCALUX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CASCALUX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${CASCALUX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CASCALUX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: Wine (and a user's machine) needs no mingw runtime DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(CASCALUX_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CASCALUX_WINE})
