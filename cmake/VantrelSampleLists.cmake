# vantrel_copy_sample_lists(<target>)
# Copies the sample lists of data/ beside <target>'s program whenever <target> is built, so
# that a build of that one target runs without --reference, as the Windows zip does. The copy
# runs at every build, before the program is linked, and takes whichever sample files exist.
function(vantrel_copy_sample_lists target)
  add_custom_target(${target}_sample_lists
    COMMAND ${CMAKE_COMMAND}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/data
      -DTARGET_DIR=$<TARGET_FILE_DIR:${target}>
      -P ${PROJECT_SOURCE_DIR}/app/copy_data.cmake
    COMMENT "Copying the reference files beside ${target}"
    VERBATIM)
  add_dependencies(${target} ${target}_sample_lists)
endfunction()
