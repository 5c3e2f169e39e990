# A compile-fail check: the target FAILS must not compile, with a message that matches SAYS, while its twin PASSES
# (the same source without the fault) compiles, so that a failure for any other reason (a header moved, a flag)
# is told as such rather than taken for the refusal.
#
# Usage: cmake -DBUILD=<build folder> -DFAILS=<target> -DPASSES=<target> -DSAYS=<regex> -P expect_compile_error.cmake
foreach(v BUILD FAILS PASSES SAYS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "expect_compile_error: ${v} is not set")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${PASSES}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PASSES}, which must compile, does not: the check proves nothing\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${FAILS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "${FAILS} compiles: the build does not refuse it")
endif()
if(NOT out MATCHES "${SAYS}")
  message(FATAL_ERROR "${FAILS} does not compile, but not for the reason checked (${SAYS}):\n${out}")
endif()
message(STATUS "${FAILS} is refused (${SAYS}); ${PASSES} compiles")
