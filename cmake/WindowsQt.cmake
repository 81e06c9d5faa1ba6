# Qt for Windows: a static qtbase cross-built with the same mingw-w64 (see
# scripts/build-qt-windows.sh), given as the prefix it was unpacked to. Its
# moc, rcc and uic are the host's (qt6-base-dev-tools, the same Qt version).
# Without it the window is left out and the rest of the build goes on.
set(TALVORA_QT_WINDOWS "$ENV{TALVORA_QT_WINDOWS}" CACHE PATH "Unpacked static Qt for Windows (qt6.4.2-mingw-i686-static)")
set(TALVORA_QT_HOST_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
    "CMake folder of the host's Qt, whose tools the cross build runs")

if(TALVORA_QT_WINDOWS STREQUAL "")
  message(NOTICE "Qt for Windows not given (-DTALVORA_QT_WINDOWS=<prefix> or the environment "
                 "variable of that name; README, Windows): radurizarudidodizav.exe is left out "
                 "of this build, the command line and the driver module are built.")
  return()
endif()
if(NOT EXISTS "${TALVORA_QT_WINDOWS}/lib/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR "TALVORA_QT_WINDOWS=${TALVORA_QT_WINDOWS} holds no Qt 6 (lib/cmake/Qt6 missing)")
endif()

list(APPEND CMAKE_FIND_ROOT_PATH "${TALVORA_QT_WINDOWS}")
list(APPEND CMAKE_PREFIX_PATH "${TALVORA_QT_WINDOWS}")
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR "${TALVORA_QT_HOST_CMAKE_DIR}")
find_package(Qt6 REQUIRED COMPONENTS Widgets)
if(TALVORA_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
message(STATUS "Qt for Windows: ${TALVORA_QT_WINDOWS} (Qt ${Qt6_VERSION})")
