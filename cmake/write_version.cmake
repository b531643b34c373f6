# Writes OUTPUT, the header of the version VERSION and the commit SOURCE_DIR is checked out
# at: "0.1.0 (commit 5ec01730e9ea)", or "0.1.0" when SOURCE_DIR is no git checkout of its
# own (an unpacked source archive, or git missing).
set(text "${VERSION}")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel --short=12 HEAD
    OUTPUT_VARIABLE lines RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0)
    string(REPLACE "\n" ";" lines "${lines}")
    list(GET lines 0 top)
    list(GET lines 1 commit)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    # A source folder inside some other repository is not a checkout of Vantrel.
    if(top STREQUAL source)
      set(text "${VERSION} (commit ${commit})")
    endif()
  endif()
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT [[
#pragma once
// Written by the build (cmake/write_version.cmake): what --version prints after the
// program's name, for instance "vantrel-check 0.1.0 (commit 5ec01730e9ea)".

namespace vantrel {

inline constexpr char kVersionText[] = "@text@";

}  // namespace vantrel
]] @ONLY)
