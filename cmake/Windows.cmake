# The Windows build: the command-line front end, the driver module and the
# layers under them, and the window where Qt for Windows is given
# (cmake/WindowsQt.cmake). Cross-built, its programs run under Wine.

enable_language(RC)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

# The zip holds the programs and the module side by side, as the loader
# looks for the module beside the program.
set(CMAKE_INSTALL_BINDIR .)
set(TALVORA_MODULE_DIR .)

# Nothing to ship beside the programs but the driver module: the C++ and
# threads runtimes are linked in.
add_link_options(-static -static-libgcc -static-libstdc++)

if(CMAKE_CROSSCOMPILING)
  # 32-bit programs in a 32-bit prefix, run by Wine's 32-bit loader (wine32).
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(TALVORA_WINE_LOADER wine)
    set(TALVORA_WINEARCH win32)
  else()
    set(TALVORA_WINE_LOADER wine64)
    set(TALVORA_WINEARCH win64)
  endif()
  find_program(TALVORA_WINE NAMES ${TALVORA_WINE_LOADER} PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(TALVORA_WINE NAMES ${TALVORA_WINE_LOADER})
  find_program(TALVORA_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(TALVORA_WINESERVER NAMES wineserver)
  if(TALVORA_WINE AND TALVORA_WINESERVER)
    set(TALVORA_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                   GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")
  elseif(TALVORA_BUILD_TESTS)
    message(FATAL_ERROR "The Windows tests run under Wine: ${TALVORA_WINE_LOADER} and wineserver not found")
  endif()
endif()
