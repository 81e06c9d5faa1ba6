# The Windows build: the command-line front end, the driver module and the
# layers under them, no Qt. Cross-built, its programs run under Wine.

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

# The zip holds the programs and the module side by side, as the loader
# looks for the module beside the program.
set(CMAKE_INSTALL_BINDIR .)
set(TALVORA_MODULE_DIR .)

# Nothing to ship beside the programs but the driver module: the C++ and
# threads runtimes are linked in.
add_link_options(-static -static-libgcc -static-libstdc++)

if(CMAKE_CROSSCOMPILING)
  find_program(TALVORA_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(TALVORA_WINE NAMES wine64 wine)
  find_program(TALVORA_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(TALVORA_WINESERVER NAMES wineserver)
  if(TALVORA_WINE AND TALVORA_WINESERVER)
    set(TALVORA_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                   GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")
  elseif(TALVORA_BUILD_TESTS)
    message(FATAL_ERROR "The Windows tests run under Wine: wine64 and wineserver not found")
  endif()
endif()
