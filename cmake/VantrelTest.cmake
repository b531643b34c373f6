include(GoogleTest)

# vantrel_add_test(<name> SOURCES <files...> [LIBS <targets...>]
#                  [LABELS <label>] [ENVIRONMENT <VAR=value>])
# Builds one GoogleTest executable and registers each of its tests with CTest (on Windows,
# under Wine, the program as one test).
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
  if(CMAKE_CROSSCOMPILING)
    # Under Wine a process start costs about half a second, more than most tests take, and
    # listing a program's tests would cost one more: the Windows build runs each program's
    # tests in one process, whose output names every test and every skip with its reason,
    # under one time limit for the whole program.
    add_test(NAME ${name} COMMAND ${name})
    set(environment VANTREL_WINE_TIMEOUT=1200 ${ARG_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES TIMEOUT 1500 ENVIRONMENT "${environment}")
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()
