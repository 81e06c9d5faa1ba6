# CTest labels: what a test needs, so that a run can pick by need
# (ctest -L server) instead of by name.
#   unit     nothing outside the process
#   server   a Firebird server or the embedded engine
#   window   Qt widgets on the offscreen platform
#   display  an X display of its own (Xvfb)
#   wine     runs under Wine
#   slow     a single test that takes more than about ten seconds
# talvora_test_labels(<test or gtest_discover_tests target> <label>...
#                     [SLOW_MATCHING <regex>])
# sets them after discovery; the discovered tests whose names match the
# regular expression are labelled slow as well. The labels also reach the
# test as TALVORA_TEST_LABELS, so that the test support can refuse, under
# CI=true, a test that reaches the server without the server label.
function(talvora_test_labels target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SLOW_MATCHING" "")
  set(labels ${arg_UNPARSED_ARGUMENTS})
  list(JOIN labels "," joined)
  if(TEST ${target})
    set_tests_properties(${target} PROPERTIES LABELS "${labels}"
      ENVIRONMENT_MODIFICATION "TALVORA_TEST_LABELS=set:${joined}")
    return()
  endif()
  set(slow_check "FALSE")
  if(arg_SLOW_MATCHING)
    set(slow_check "test MATCHES [==[${arg_SLOW_MATCHING}]==]")
  endif()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  file(WRITE "${file}"
    "foreach(test IN LISTS ${target}_TESTS)\n"
    "  if(${slow_check})\n"
    "    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels};slow\"\n"
    "      ENVIRONMENT_MODIFICATION \"TALVORA_TEST_LABELS=set:${joined},slow\")\n"
    "  else()\n"
    "    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\"\n"
    "      ENVIRONMENT_MODIFICATION \"TALVORA_TEST_LABELS=set:${joined}\")\n"
    "  endif()\n"
    "endforeach()\n")
  # after the include file of gtest_discover_tests, which defines ${target}_TESTS
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
