# The whole client for Windows x86-64, against the libraries scripts/build-windows puts in
# build/windows-deps/prefix. Qt and the libraries are DLLs, so every module (host, app
# library, Qt, plugins) shares one C++ runtime: libstdc++-6.dll and friends ship beside them.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-common.cmake)

get_filename_component(CASCALUX_WINDOWS_PREFIX
                       ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix ABSOLUTE)
list(PREPEND CMAKE_FIND_ROOT_PATH ${CASCALUX_WINDOWS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH /)

# pkg-config must see only the Windows prefix, never the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} ${CASCALUX_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
