# cmake -DBUILD_DIR=... -DTARGETS=... -DOBJECTS=... -DCONTROL=... -DFORBIDDEN=... -P
# Builds TARGETS of the build tree anew (their objects removed first, so an object left
# from an earlier run cannot hide the compiler's verdict), going on past failures. Passes
# when the CONTROL object was built and the build stopped at the guard's message for
# every FORBIDDEN header.
file(REMOVE ${OBJECTS})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGETS} -- -k 0
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(faults)
if(NOT EXISTS ${CONTROL})
  list(APPEND faults "the control file did not compile")
endif()
foreach(header IN LISTS FORBIDDEN)
  string(FIND "${output}" "game code cannot include <${header}>" at)
  if(at EQUAL -1)
    list(APPEND faults "a game file that includes <${header}> did not stop at the guard")
  endif()
endforeach()
if(faults)
  message("${output}")
  list(JOIN faults "; " text)
  message(FATAL_ERROR "${text}")
endif()
message("every forbidden include stopped at the guard; the control compiled")
