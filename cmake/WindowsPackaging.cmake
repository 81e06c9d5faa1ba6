# The Windows zip: contabilizar-contado.exe and dbexpint.dll side by side, the
# runtime linked in, and the README. Included from the top CMakeLists after
# every target is defined.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME LEEME.md)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME talvora-contado)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVT")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Contabilizacion de ventas de contado por NIT")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
