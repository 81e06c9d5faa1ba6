# Install layout and the Debian package. Included from the top CMakeLists after
# every target is defined.
#
#   bin/radurizarudidodizav, bin/contabilizar-contado
#   lib/<arch>/talvora/libdbexpint.so      (the programs' RUNPATH)
#   share/applications/radurizarudidodizav.desktop
#   share/icons/hicolor/48x48/apps/radurizarudidodizav.png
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvora-contado)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVT")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Contabilizacion de ventas de contado por NIT")
set(CPACK_PACKAGE_DESCRIPTION "Posts to accounting the daily cash sales of a point of sale \
invoiced to the cash customer's NIT, through the company database's posting procedure \
contado_tarsil_nit (Firebird 3): a window, radurizarudidodizav, and the command-line \
front end contabilizar-contado.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Talvora <talvora@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/talvora")
# Qt and the C++ runtime come from dpkg-shlibdeps; the Firebird client is opened
# with dlopen, so it and its embedded engine (the demo's plain-directory server
# entries) are named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2 (>= 3.0), firebird3.0-server-core (>= 3.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-utils")

include(CPack)
