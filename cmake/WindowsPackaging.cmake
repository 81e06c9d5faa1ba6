# The Windows zip: the programs and dbexpint.dll side by side, the runtime
# (and Qt) linked in, and the README. Its name says 32 or 64 bits, which
# must match the client library the machine has. Included from the top CMakeLists after
# every target is defined.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME LEEME.md)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME talvora-contado)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVT")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Contabilizacion de ventas de contado por NIT")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_SYSTEM_NAME win64)
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
