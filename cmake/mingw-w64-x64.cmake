# Cross build for 64-bit Windows, for a machine with a 64-bit client library.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALVORA_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
