include(GoogleTest)

# Off: each test of a program is a CTest test of its own, run in a process of its own. On:
# each program is one CTest test that runs all its tests in one process, which saves a
# start and an exit per test; that matters under the sanitizers, where a start and the leak
# check at exit cost a third of a second, and under Wine, where a process start costs half a
# second (on by default there).
if(CMAKE_CROSSCOMPILING)
  set(whole_programs_default ON)
else()
  set(whole_programs_default OFF)
endif()
option(VANTREL_TEST_WHOLE_PROGRAMS "Run each test program's tests in one process, as one CTest test"
  ${whole_programs_default})

# vantrel_add_test(<name> SOURCES <files...> [LIBS <targets...>]
#                  [LABELS <label>] [ENVIRONMENT <VAR=value>])
# Builds one GoogleTest executable and registers each of its tests with CTest.
function(vantrel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main vantrel::options)
  # gtest_discover_tests passes PROPERTIES on as name/value pairs and splits a value that
  # holds several list items into separate arguments, so each of these takes one item.
  foreach(property LABELS ENVIRONMENT)
    list(LENGTH ARG_${property} count)
    if(count GREATER 1)
      message(FATAL_ERROR "vantrel_add_test(${name}): ${property} takes one value, not ${ARG_${property}}")
    endif()
  endforeach()
  if(VANTREL_TEST_WHOLE_PROGRAMS)
    add_test(NAME ${name} COMMAND ${name})
    set(environment ${ARG_ENVIRONMENT})
    if(CMAKE_CROSSCOMPILING)
      # Wine's time limit (scripts/wine-run.sh) for the whole program rather than one test.
      list(APPEND environment VANTREL_WINE_TIMEOUT=1200)
      set_tests_properties(${name} PROPERTIES TIMEOUT 1500)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${environment}")
    return()
  endif()
  # Listing the tests of a Windows program goes through Wine, which may take a while to start.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()
