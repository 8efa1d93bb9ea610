# The Win32 half of the host on its own (scripts/test-win32).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-common.cmake)

# Self-contained executables: Wine (and a user's machine) needs no mingw runtime DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
