# Copies the reference files that exist in SOURCE_DIR into TARGET_DIR, only when changed.
foreach(name IN ITEMS BcadAtomsFamily.txt NcadFuncList.txt Vantrel.txt)
  if(EXISTS "${SOURCE_DIR}/${name}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different
      "${SOURCE_DIR}/${name}" "${TARGET_DIR}/${name}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
