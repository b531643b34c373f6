# vantrel::version: the header vantrel/version.h, with the project's version and, when the
# source is a git checkout, its commit. The header is written again at every build but only
# touched when its text changes, so a new commit recompiles the four mains that print it.
set(VANTREL_VERSION_DIR ${PROJECT_BINARY_DIR}/generated)
add_custom_target(vantrel_version_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
    -DOUTPUT=${VANTREL_VERSION_DIR}/vantrel/version.h -P ${PROJECT_SOURCE_DIR}/cmake/write_version.cmake
  BYPRODUCTS ${VANTREL_VERSION_DIR}/vantrel/version.h
  COMMENT "Writing vantrel/version.h"
  VERBATIM
)
add_library(vantrel_version INTERFACE)
add_library(vantrel::version ALIAS vantrel_version)
target_include_directories(vantrel_version INTERFACE ${VANTREL_VERSION_DIR})
add_dependencies(vantrel_version vantrel_version_header)
