# The whole-program runs (qel_whole_program_tests in cmake/qel.cmake) on a project of two areas: with every
# area built, a program name that is no program stops the configuration; with fewer areas, the programs of
# the areas left out are skipped, and said to be; a program run in parts runs every part once, twice and
# shuffled, and no run of it whole besides.
# Usage: cmake -DQEL_CMAKE=<cmake/qel.cmake> -DWORK=<scratch folder> -P whole_programs_test.cmake
function(configure name areas named)
  set(build ${WORK}/${name})
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/whole_programs -B ${build}
                          -DQEL_CMAKE=${QEL_CMAKE} "-DWHOLE_AREAS=${areas}" "-DNAMED=${named}" "-DPARTS=${PARTS}"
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

# What each run of the programs said it ran, in the order of the programs and their parts.
function(run_whole name)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -V WORKING_DIRECTORY ${WORK}/${name} OUTPUT_VARIABLE out
                  RESULT_VARIABLE rc)
  string(REGEX MATCHALL "test_of_[ab] ran part [^\n]*" ran "${out}")
  list(SORT ran)
  set(ran "${ran}" PARENT_SCOPE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the runs failed:\n${out}")
  endif()
endfunction()

run_whole(all)
set(expected "test_of_a ran part none of none with --gtest_repeat=2 --gtest_shuffle"
             "test_of_b ran part none of none with --gtest_repeat=2 --gtest_shuffle")
if(NOT ran STREQUAL expected)
  message(FATAL_ERROR "one part each: expected\n${expected}\nran\n${ran}")
endif()

set(PARTS 3)
configure(parts "area_a;area_b" "")
if(NOT rc EQUAL 0 OR NOT tests MATCHES "test_of_a\\.whole\\.3of3" OR tests MATCHES "test_of_a\\.whole\n")
  message(FATAL_ERROR "three parts: expected the parts' runs alone\n${out}\n${tests}")
endif()
run_whole(parts)
set(expected)
foreach(program test_of_a test_of_b)
  foreach(index 0 1 2)
    list(APPEND expected "${program} ran part ${index} of 3 with --gtest_repeat=2 --gtest_shuffle")
  endforeach()
endforeach()
if(NOT ran STREQUAL expected)
  message(FATAL_ERROR "three parts: every part once, expected\n${expected}\nran\n${ran}")
endif()
