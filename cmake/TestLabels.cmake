# CTest labels: what a test needs, so that a run can pick by need
# (ctest -L server) instead of by name.
#   unit     nothing outside the process
#   server   a Firebird server or the embedded engine
#   window   Qt widgets on the offscreen platform
#   display  an X display of its own (Xvfb)
#   wine     runs under Wine
#   slow     a single test that takes more than about ten seconds
# talvora_test_labels(<test or gtest_discover_tests target> <label>...) sets
# them after discovery; the labels also reach the test as TALVORA_TEST_LABELS,
# so that the test support can refuse, under CI=true, a test that reaches the
# server without the server label.
function(talvora_test_labels target)
  list(JOIN ARGN "," joined)
  if(TEST ${target})
    set_tests_properties(${target} PROPERTIES LABELS "${ARGN}"
      ENVIRONMENT_MODIFICATION "TALVORA_TEST_LABELS=set:${joined}")
    return()
  endif()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  file(WRITE "${file}"
    "set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${ARGN}\"\n"
    "  ENVIRONMENT_MODIFICATION \"TALVORA_TEST_LABELS=set:${joined}\")\n")
  # after the include file of gtest_discover_tests, which defines ${target}_TESTS
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
