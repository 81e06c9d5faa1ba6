# Install layout and the Debian package. Included from the top CMakeLists after
# every target is defined.
#
#   bin/radurizarudidodizav, bin/contabilizar-contado
#   lib/<arch>/talvora/libdbexpint.so      (the programs' RUNPATH)
#   share/applications/radurizarudidodizav.desktop
#   share/icons/hicolor/48x48/apps/radurizarudidodizav.png
#   share/man/man1/radurizarudidodizav.1.gz, share/man/man1/contabilizar-contado.1.gz
#   share/doc/talvora-contado/copyright, share/doc/talvora-contado/changelog.gz
#   share/doc/talvora-contado/examples/talvora-contado.{service,timer}
#
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for the Debian layout: GNUInstallDirs
# then gives lib/<arch>, and the RUNPATH is fixed at configure time.

# The driver module sits beside nothing of its own: the Firebird client it
# opens is a system library, so it needs no RUNPATH once installed.
set_target_properties(dbexpint PROPERTIES INSTALL_RPATH "")

install(FILES ${CMAKE_CURRENT_LIST_DIR}/radurizarudidodizav.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(TALVORA_ICON_48 "${PROJECT_SOURCE_DIR}/vadezozeviziriduz/resources/program.png")
if(EXISTS "${TALVORA_ICON_48}")
  install(FILES "${TALVORA_ICON_48}"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
          RENAME radurizarudidodizav.png)
else()
  message(WARNING "Program icon ${TALVORA_ICON_48} not found: the menu entry gets no icon")
endif()

# The plain strip of a packaged install leaves the compiler's .comment and the
# .note sections, which no installed program needs.
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(file bin/radurizarudidodizav bin/contabilizar-contado
                   ${TALVORA_MODULE_DIR}/$<TARGET_FILE_NAME:dbexpint>)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# Lintian's remarks that stay, each with its reason. Debian 13's lintian does
# not make the one remark there is, and an override it does not use is a remark
# of its own: the package built there carries none.
set(talvora_os_version "")
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release talvora_os_version REGEX "^VERSION_ID=")
endif()
if(NOT talvora_os_version MATCHES "\"13\"")
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME talvora-contado)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)

# Whoever builds the package for others sets the maintainer; the default is
# only a well-formed placeholder.
set(TALVORA_PACKAGE_MAINTAINER "Talvora <talvora@example.com>"
    CACHE STRING "Maintainer field of the Debian package and its changelog: Name <address>")

# The changelog is written from the git history at every build, so it always
# holds the current version and every change in it; a file kept by hand would
# have to be edited with every commit.
set(TALVORA_DOC_DIR "${CMAKE_BINARY_DIR}/doc")
find_package(Git QUIET)
add_custom_target(debian_changelog ALL
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.sh "${GIT_EXECUTABLE}"
          "${PROJECT_SOURCE_DIR}" talvora-contado "${PROJECT_VERSION}"
          "${TALVORA_PACKAGE_MAINTAINER}" "${TALVORA_DOC_DIR}"
  BYPRODUCTS "${TALVORA_DOC_DIR}/changelog.gz"
  COMMENT "Debian changelog from the git history"
  VERBATIM)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright "${TALVORA_DOC_DIR}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvora-contado)
# A nightly run under systemd, its password as a credential: examples to copy
# and adapt, so nothing runs until the administrator says so.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/examples/talvora-contado.service
              ${CMAKE_CURRENT_LIST_DIR}/examples/talvora-contado.timer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvora-contado/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvora-contado)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVT")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Contabilización de ventas de contado por NIT")
# One line of the package's extended description per line here, each under 80
# columns; no double quotes, which CPack would split the text at.
set(CPACK_PACKAGE_DESCRIPTION [[
Contabiliza las ventas diarias de un punto de venta facturadas con el NIT del
cliente de contado: llama al procedimiento contado_tarsil_nit de la base de
datos Firebird 3 de la compañía, que hace la contabilización.

Trae la ventana radurizarudidodizav, que el menú muestra como Contabilización
ventas contado por NIT, y la orden contabilizar-contado, que hace la misma
contabilización sin ventana, por ejemplo en tareas programadas.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALVORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/talvora")
# Qt and the C++ runtime come from dpkg-shlibdeps; the Firebird client is opened
# with dlopen, so it and its embedded engine (the demo's plain-directory server
# entries) are named by hand: Debian 12 ships Firebird 3, Debian 13 Firebird 4.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own translations give the boxes' buttons the user's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfbclient2 (>= 3.0), firebird4.0-server-core | firebird3.0-server-core (>= 3.0), qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird4.0-utils | firebird3.0-utils")

include(CPack)
