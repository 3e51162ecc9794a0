# Builds one layer probe. A refused probe passes only when the build fails because its header
# is not found; a built one only when it builds.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "built")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build:\n${output}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, but ${HEADER} should not be found from its layer")
endif()
string(FIND "${output}" "${HEADER}: No such file or directory" not_found)
if(not_found EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed, but not because ${HEADER} was not found:\n${output}")
endif()
