# A program's help, written once as a UTF-8 text file, compiled in as a
# string for the platform being built (and so also the source of its manual
# page, which help2man makes from --help).
#
# talvora_help_text(<target> <text file> <C++ name>) adds to <target> the
# header <C++ name>.h in the build tree, declaring
#     inline constexpr char <C++ name>[]
# In the text file:
#     @windows ... @end    lines only on Windows
#     @linux ... @end      lines only elsewhere
#     @include <file>      the text of common/help/<file>: what both
#                          programs say alike
# each on a line of its own; a block holds no other @ line.
function(talvora_help_text target source name)
  set(shared "${PROJECT_SOURCE_DIR}/common/help")
  set(source "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
  file(READ "${source}" text)
  set(depends "${source}")
  while(text MATCHES "@include ([^\n]+)\n")
    set(included "${shared}/${CMAKE_MATCH_1}")
    file(READ "${included}" part)
    string(REPLACE "@include ${CMAKE_MATCH_1}\n" "${part}" text "${text}")
    list(APPEND depends "${included}")
  endwhile()
  if(WIN32)
    set(kept windows)
    set(dropped linux)
  else()
    set(kept linux)
    set(dropped windows)
  endif()
  string(REGEX REPLACE "@${dropped}\n[^@]*@end\n" "" text "${text}")
  string(REGEX REPLACE "@${kept}\n([^@]*)@end\n" "\\1" text "${text}")
  if(text MATCHES "(^|\n)@")
    message(FATAL_ERROR "${source}: an @ line that is not @windows, @linux, @end or @include")
  endif()
  if(text MATCHES "\\)help\"")
    message(FATAL_ERROR "${source}: the text may not hold )help\"")
  endif()
  set(header "${CMAKE_CURRENT_BINARY_DIR}/help/${name}.h")
  string(CONCAT content
    "// Made by cmake/HelpText.cmake from ${source}: edit that file.\n"
    "#pragma once\n\ninline constexpr char ${name}[] = R\"help(" "${text}" ")help\";\n")
  set(old "")
  if(EXISTS "${header}")
    file(READ "${header}" old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE "${header}" "${content}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/help")
endfunction()
