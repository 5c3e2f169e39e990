# The whole-program runs (qel_whole_program_tests in cmake/qel.cmake) on a project of two areas: with every
# area built, a program name that is no program stops the configuration; with fewer areas, the programs of
# the areas left out are skipped, and said to be.
# Usage: cmake -DQEL_CMAKE=<cmake/qel.cmake> -DWORK=<scratch folder> -P whole_programs_test.cmake
function(configure name areas named)
  set(build ${WORK}/${name})
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/whole_programs -B ${build}
                          -DQEL_CMAKE=${QEL_CMAKE} "-DWHOLE_AREAS=${areas}" "-DNAMED=${named}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(tests "" PARENT_SCOPE)
  if(rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY ${build} OUTPUT_VARIABLE tests)
    set(tests "${tests}" PARENT_SCOPE)
  endif()
endfunction()

configure(all "area_a;area_b" "")
if(NOT rc EQUAL 0 OR NOT tests MATCHES "test_of_a\\.whole" OR NOT tests MATCHES "test_of_b\\.whole")
  message(FATAL_ERROR "every program present: expected both runs\n${out}\n${tests}")
endif()

configure(renamed "area_a;area_b" "test_of_gone")
if(rc EQUAL 0)
  message(FATAL_ERROR "a program that does not exist was skipped without a word:\n${out}\n${tests}")
endif()
if(NOT out MATCHES "there is no test program test_of_gone")
  message(FATAL_ERROR "the failure does not name the program:\n${out}")
endif()

configure(narrowed "area_a" "")
if(NOT rc EQUAL 0 OR NOT tests MATCHES "test_of_a\\.whole" OR tests MATCHES "test_of_b\\.whole")
  message(FATAL_ERROR "fewer areas: expected the run of test_of_a alone\n${out}\n${tests}")
endif()
if(NOT out MATCHES "test_of_b\\.whole skipped")
  message(FATAL_ERROR "fewer areas: the skipped run is not named\n${out}")
endif()
