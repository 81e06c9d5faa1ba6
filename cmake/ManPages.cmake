# Section 1 manual pages of both programs, made by help2man from their own
# help at build time, so a page never says other than --help does.
#
# The help is Spanish: help2man must read it with its Spanish catalogue, which
# gives the section names (NOMBRE, SINOPSIS, OPCIONES, ENTORNO, FICHEROS) and
# the headings it recognises in the help ("Modo de empleo:", "Opciones:",
# "Entorno:", "Ficheros:"). The catalogue needs a Spanish locale; one is
# compiled into the build tree, so the build machine needs none installed.

# The programs must run on the build machine.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

find_program(HELP2MAN help2man)
find_program(LOCALEDEF localedef)
if(NOT HELP2MAN OR NOT LOCALEDEF)
  message(WARNING "help2man or localedef not found: no manual pages "
                  "(scripts/install-deps.sh installs help2man and locales)")
  return()
endif()

set(TALVORA_MAN_DIR "${CMAKE_BINARY_DIR}/man")
set(talvora_man_locales "${TALVORA_MAN_DIR}/locale")
set(talvora_man_locale_stamp "${talvora_man_locales}/es_CO.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES")
add_custom_command(
  OUTPUT "${talvora_man_locale_stamp}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${talvora_man_locales}"
  COMMAND ${LOCALEDEF} --no-archive -i es_CO -f UTF-8 "${talvora_man_locales}/es_CO.UTF-8"
  COMMENT "Compiling the es_CO.UTF-8 locale for help2man"
  VERBATIM)

# talvora_man_page(<program target> <help option>): the page's one-line summary
# and its cross-references come from man/<program>.h2m (help2man would garble
# non-ASCII text given on its command line).
function(talvora_man_page program help_option)
  set(page "${TALVORA_MAN_DIR}/${program}.1")
  set(include "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/man/${program}.h2m")
  add_custom_command(
    OUTPUT "${page}.gz"
    # Only the help is wanted from a sanitized build, not its leak report.
    COMMAND ${CMAKE_COMMAND} -E env "LOCPATH=${talvora_man_locales}" ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --locale=es_CO.UTF-8 --no-info --section=1
            "--version-string=${PROJECT_VERSION}" "--help-option=${help_option}"
            "--include=${include}" "--output=${page}" "$<TARGET_FILE:${program}>"
    COMMAND gzip -9nf "${page}"
    DEPENDS ${program} "${include}" "${talvora_man_locale_stamp}"
    COMMENT "Manual page ${program}(1) from ${program} ${help_option}"
    VERBATIM)
  add_custom_target(${program}_man_page ALL DEPENDS "${page}.gz")
  install(FILES "${page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

talvora_man_page(contabilizar-contado --ayuda)
talvora_man_page(radurizarudidodizav --help)
