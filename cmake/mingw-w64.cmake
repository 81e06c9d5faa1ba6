# Cross build for 32-bit Windows, the users' platform: the program loads the
# client library their machines have, a 32-bit GDS32.DLL. The programs it
# builds run under 32-bit Wine: see cmake/Windows.cmake.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALVORA_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
