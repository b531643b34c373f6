# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# VANTREL_QT_PREFIX (or the environment variable of the same name) names a Qt built for this
# target by scripts/windows-qt.sh; the Windows test programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

if(NOT VANTREL_QT_PREFIX AND DEFINED ENV{VANTREL_QT_PREFIX})
  set(VANTREL_QT_PREFIX "$ENV{VANTREL_QT_PREFIX}")
endif()
set(VANTREL_QT_PREFIX "${VANTREL_QT_PREFIX}" CACHE PATH "Qt built for Windows (scripts/windows-qt.sh)")

set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${VANTREL_QT_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(VANTREL_QT_PREFIX)
  list(APPEND CMAKE_PREFIX_PATH "${VANTREL_QT_PREFIX}")
endif()

# One executable with no DLL beside it: the C++ runtime, winpthread and libgcc linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest runs every Windows test program through Wine, each run time-limited.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh)
