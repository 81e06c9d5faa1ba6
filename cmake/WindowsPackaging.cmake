# The Windows zip and installer: the programs and dbexpint.dll side by side,
# the runtime (and Qt) linked in, and the users' guide LEEME.txt. The zip's
# name says 32 or 64 bits, which must match the client library the machine
# has. Included from the top CMakeLists after every target is defined.

# The guide is kept with LF line ends; Windows gets it with CR LF and a
# byte-order mark.
set(TALVORA_GUIDE ${CMAKE_BINARY_DIR}/LEEME.txt)
add_custom_command(OUTPUT ${TALVORA_GUIDE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/cmake/LEEME.txt -DOUTPUT=${TALVORA_GUIDE}
          -P ${PROJECT_SOURCE_DIR}/cmake/WindowsText.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/LEEME.txt ${PROJECT_SOURCE_DIR}/cmake/WindowsText.cmake
  COMMENT "LEEME.txt as Windows text")
add_custom_target(guide ALL DEPENDS ${TALVORA_GUIDE})
install(FILES ${TALVORA_GUIDE} DESTINATION .)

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

# The installer, for the 32-bit build that the users' 32-bit client library
# needs: `cmake --build --preset windows --target msi`, made with wixl
# (msitools) from the stripped files, as the zip holds them.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  find_program(TALVORA_WIXL wixl)
  set(msi_stage ${CMAKE_BINARY_DIR}/msi)
  set(msi_files $<TARGET_FILE:contabilizar-contado> $<TARGET_FILE:dbexpint>)
  set(msi_window no)
  if(TARGET radurizarudidodizav)
    list(APPEND msi_files $<TARGET_FILE:radurizarudidodizav>)
    set(msi_window yes)
  endif()
  set(msi_binaries ${msi_files})
  list(TRANSFORM msi_binaries REPLACE "^\\$<TARGET_FILE:(.*)>$" "$<TARGET_FILE_NAME:\\1>")
  list(TRANSFORM msi_binaries PREPEND ${msi_stage}/)
  # Windows Installer compares three fields: a rebuild of this version must
  # replace the installed one too.
  math(EXPR next_patch "${PROJECT_VERSION_PATCH} + 1")
  set(upgrade_maximum ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${next_patch})
  set(TALVORA_MSI ${CMAKE_BINARY_DIR}/talvora-contado-${PROJECT_VERSION}-win32.msi)
  add_custom_command(OUTPUT ${TALVORA_MSI}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${msi_stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${msi_stage}
    COMMAND ${CMAKE_COMMAND} -E copy ${msi_files} ${TALVORA_GUIDE}
            ${PROJECT_SOURCE_DIR}/cmake/talvora-contado.wxs ${msi_stage}
    COMMAND ${CMAKE_STRIP} ${msi_binaries}
    COMMAND ${CMAKE_COMMAND} -E chdir ${msi_stage} ${TALVORA_WIXL} -a x86 -D Version=${PROJECT_VERSION} -D UpgradeMaximum=${upgrade_maximum}
            -D Window=${msi_window} -o ${TALVORA_MSI} talvora-contado.wxs
    DEPENDS ${msi_files} ${TALVORA_GUIDE} ${PROJECT_SOURCE_DIR}/cmake/talvora-contado.wxs
    COMMENT "Windows Installer package ${TALVORA_MSI}"
    VERBATIM)
  add_custom_target(msi DEPENDS ${TALVORA_MSI})
endif()
