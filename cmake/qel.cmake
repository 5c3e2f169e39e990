# qel_test(NAME SOURCES ... LIBS ... [LABELS ...])
# One test program per folder of tests; each TEST() becomes its own ctest case.
function(qel_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  # Our own main: each test process gets default Documents of its own.
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # Helpers shared by test programs: #include "common/...".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The source tree by absolute path, for fixtures and the bundle: __FILE__ may be relative to the build
  # folder (a compiler cache with a base directory makes it so), and the tests run elsewhere.
  target_compile_definitions(${name} PRIVATE QEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Tests write only into the build folder, also when a program is run by hand from elsewhere.
  target_compile_definitions(${name} PRIVATE QEL_BUILD_DIR="${CMAKE_BINARY_DIR}")
  # An empty label list would vanish from the argument list and turn the next key into a label.
  set(props ENVIRONMENT "QEL_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # The programs run under ThreadSanitizer: the target tsan_tests builds them and nothing else.
  if("tsan" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY QEL_TSAN_PROGRAMS ${name})
  endif()
  # A loaded machine can take long to list an instrumented program's tests.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
endfunction()

# qel_whole_program_tests([PARTS <n>] <test programs>): runs each program also as one process, twice, in a
# random order (ctest "<name>.whole"). ctest runs each test in a process of its own, which hides state that one
# test leaves to the next. The runs have scratch folders of their own: they may run beside the single tests.
# PARTS splits a long program's run into n processes ("<name>.whole.<i>of<n>"), each run twice in a random
# order, so that each holds its bound on a busy machine: gtest's sharding deals the tests out in turn in their
# order of registration, so each part has tests of every fixture and table of n tests or more, and state that a
# kind of test leaves still meets every kind of test after it (two tests dealt to different parts never meet).
# A build of every area (QEL_AREAS) has every program: a name that is not one (a program renamed or
# removed) stops the configuration instead of losing its run. A build of fewer areas says what it skips.
function(qel_whole_program_tests)
  cmake_parse_arguments(W "" "PARTS" "" ${ARGN})
  if(NOT W_PARTS)
    set(W_PARTS 1)
  endif()
  set(every_area TRUE)
  foreach(area IN LISTS QEL_ALL_AREAS)
    if(NOT area IN_LIST QEL_AREAS)
      set(every_area FALSE)
    endif()
  endforeach()
  foreach(t ${W_UNPARSED_ARGUMENTS})
    if(NOT TARGET ${t})
      if(every_area)
        message(FATAL_ERROR "qel_whole_program_tests: there is no test program ${t}; name the programs as their "
                            "folders' CMakeLists.txt do")
      endif()
      message(STATUS "${t}.whole skipped: ${t} is not built with these areas")
      continue()
    endif()
    foreach(part RANGE 1 ${W_PARTS})
      set(name ${t}.whole)
      set(env "QEL_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp/whole")
      if(W_PARTS GREATER 1)
        set(name ${t}.whole.${part}of${W_PARTS})
        math(EXPR index "${part} - 1")
        list(APPEND env GTEST_TOTAL_SHARDS=${W_PARTS} GTEST_SHARD_INDEX=${index})
      endif()
      add_test(NAME ${name} COMMAND ${t} --gtest_repeat=2 --gtest_shuffle WORKING_DIRECTORY $<TARGET_FILE_DIR:${t}>)
      # Longer than a single test may take: the slowest program runs the application through the login twice.
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS whole TIMEOUT 900)
    endforeach()
  endforeach()
endfunction()

# qel_area_test(NAME GLOB <patterns> [EXCLUDE <patterns>] LIBS ... [NEEDS <areas>] [DEFINES ...] [LABELS ...]):
# a test program of the files of the calling folder that match GLOB and not EXCLUDE, built when the areas
# it needs are; none when no file matches.
function(qel_area_test name)
  cmake_parse_arguments(T "" "" "GLOB;EXCLUDE;LIBS;NEEDS;DEFINES;LABELS" ${ARGN})
  foreach(area ${T_NEEDS})
    if(NOT area IN_LIST QEL_AREAS)
      message(STATUS "${name} skipped: the ${area} area is not built")
      return()
    endif()
  endforeach()
  list(TRANSFORM T_GLOB PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  file(GLOB sources CONFIGURE_DEPENDS ${T_GLOB})
  if(T_EXCLUDE)
    list(TRANSFORM T_EXCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    file(GLOB excluded CONFIGURE_DEPENDS ${T_EXCLUDE})
    list(REMOVE_ITEM sources ${excluded} "")
  endif()
  if(NOT sources)
    return()
  endif()
  qel_test(${name} SOURCES ${sources} LIBS ${T_LIBS} LABELS ${T_LABELS})
  if(T_DEFINES)
    target_compile_definitions(${name} PRIVATE ${T_DEFINES})
  endif()
endfunction()

# qel_fuzz(NAME SOURCES ... LIBS ... [SEEDS <files or globs>]): a libFuzzer target, built only with QEL_FUZZ,
# and run by ctest (label "fuzz") for a few seconds from its seeds (cmake/run_fuzz.cmake): the files SEEDS
# names, copied at configuration, and those the build's seed writer makes for it (tests/fuzz/write_seeds.cpp).
function(qel_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(NOT QEL_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)  # "common/...", as the tests
  set(copied ${CMAKE_BINARY_DIR}/fuzz-seeds/copied/${name})
  file(REMOVE_RECURSE ${copied})
  file(MAKE_DIRECTORY ${copied})
  set(seeds)
  if(F_SEEDS)
    file(GLOB seeds CONFIGURE_DEPENDS ${F_SEEDS})
  endif()
  set(i 0)
  foreach(f IN LISTS seeds)  # numbered: files of one name may come from several folders
    get_filename_component(n ${f} NAME)
    file(COPY_FILE ${f} ${copied}/${i}_${n})
    math(EXPR i "${i} + 1")
  endforeach()
  set(dirs ${copied})
  if(QEL_FUZZ_SEED_WRITER)
    add_dependencies(${name} fuzz_seed_corpus)
    list(APPEND dirs ${CMAKE_BINARY_DIR}/fuzz-seeds/written/${name})
  endif()
  list(JOIN dirs "|" dirs)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> "-DSEEDS=${dirs}" -DSECONDS=5
                   -DWORK=${CMAKE_BINARY_DIR}/fuzz-runs/${name} -P ${PROJECT_SOURCE_DIR}/cmake/run_fuzz.cmake)
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# qel_bench(NAME SOURCES ... LIBS ...)
function(qel_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)  # "common/...", as the tests
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
