# cmake -DBUILD_DIR=... -DTARGET=... -DOBJECTS=... -P BuildAnew.cmake
# Builds TARGET of the build tree after removing its objects, so its files are compiled
# every time (an object left over from an earlier run would hide the compiler's verdict).
# Prints what the build printed and fails when the build failed.
file(REMOVE ${OBJECTS})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building ${TARGET} failed")
endif()
