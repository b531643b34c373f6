# Fails on every #include whose path climbs with "..", naming each: a subsystem reaches the
# headers of another only through the libraries it links, never by a path beside its files
# (the compiler looks beside the including file first, so no include folder can stop that).
#   cmake -DROOT=<dir> "-DFOLDERS=core;tools" -P parent_includes.cmake
#   core/typelib/x.cpp with `#include "../lisp/lisp_names.h"` on its line 3
#       -> core/typelib/x.cpp:3: #include "../lisp/lisp_names.h" climbs out of its folder
set(include_with_dots "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*[/\\\\])?\\.\\.[/\\\\]")
set(found "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS ${ROOT}/${source} hits REGEX "${include_with_dots}")
    if(NOT hits)
      continue()
    endif()
    # Only a file with a hit is read line by line, for the line numbers. Its lines become a
    # list with the characters a list gives a meaning to replaced (a "[" keeps the ";"s after
    # it from splitting, a "\" escapes the next), which changes no include that matches.
    file(READ ${ROOT}/${source} text)
    string(REPLACE "\\" "/" text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "${include_with_dots}")
        string(STRIP "${line}" line)
        string(APPEND found "${source}:${number}: ${line} climbs out of its folder\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  # Printed as they are (a FATAL_ERROR's text is re-wrapped), then the failure.
  message("${found}")
  message(FATAL_ERROR "an #include climbs out of its folder")
endif()
message(STATUS "no #include climbs out of its folder in ${FOLDERS}")
