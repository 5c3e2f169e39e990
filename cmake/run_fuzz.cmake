# Runs one libFuzzer target for a few seconds from its seed corpus (ctest, label "fuzz"), and checks that
# the seeds take it further than an empty input does: a fuzzer without seeds, or parsing through code built
# without coverage, never gets past its first input. Prints the coverage (libFuzzer's cov: and ft:) of an
# empty input, of the seeds, and after the run.
#
# cmake -DFUZZER=<program> -DSEEDS=<folders, "|" between> -DWORK=<scratch folder> -DSECONDS=<n> -P run_fuzz.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" given "${SEEDS}")
set(seed_dirs "")
foreach(dir IN LISTS given)  # a fuzzer may have seeds of one kind only
  if(IS_DIRECTORY ${dir})
    list(APPEND seed_dirs ${dir})
  endif()
endforeach()
get_filename_component(name ${FUZZER} NAME)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty ${WORK}/corpus)

# cov and ft of libFuzzer's last status line of that kind (INITED or DONE)
function(coverage text kind out)
  string(REGEX MATCHALL "${kind} +cov: [0-9]+ ft: [0-9]+" lines "${text}")
  if(NOT lines)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  list(GET lines -1 line)
  string(REGEX REPLACE ".*cov: ([0-9]+) ft: ([0-9]+)" "\\1;\\2" pair "${line}")
  set(${out} ${pair} PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${FUZZER} -runs=0 ${WORK}/empty RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
coverage("${out}" INITED empty)
if(NOT rc EQUAL 0 OR NOT empty)
  message(FATAL_ERROR "${name} fails on an empty input:\n${out}")
endif()

set(seed_files 0)
foreach(dir IN LISTS seed_dirs)
  file(GLOB files ${dir}/*)
  list(LENGTH files n)
  math(EXPR seed_files "${seed_files} + ${n}")
endforeach()
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                        -artifact_prefix=${WORK}/
                        ${WORK}/corpus ${seed_dirs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} failed:\n${out}")
endif()
coverage("${out}" INITED seeded)
coverage("${out}" DONE done)
if(NOT seeded OR NOT done)
  message(FATAL_ERROR "${name}: no coverage figures in its output:\n${out}")
endif()
list(GET empty 0 cov0)
list(GET empty 1 ft0)
list(GET seeded 0 cov1)
list(GET seeded 1 ft1)
list(GET done 0 cov2)
list(GET done 1 ft2)
string(REGEX MATCH "stat::number_of_executed_units: [0-9]+" runs "${out}")
string(REGEX REPLACE ".*: " "" runs "${runs}")
message(STATUS "${name}: cov/ft ${cov0}/${ft0} from an empty input, ${cov1}/${ft1} from ${seed_files} seeds, "
               "${cov2}/${ft2} after ${SECONDS} s (${runs} runs)")
if(NOT cov1 GREATER cov0)
  message(FATAL_ERROR "${name}: its ${seed_files} seeds reach no further than an empty input (cov ${cov1} against "
                      "${cov0}): seeds missing, or the code it parses is built without coverage")
endif()
