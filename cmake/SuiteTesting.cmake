include(GoogleTest)

# suite_add_test(NAME SOURCES a.cpp ... LIBS lib ... [LABELS l ...])
# One GoogleTest program; every test case becomes a CTest test.
function(suite_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  suite_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# suite_add_benchmark(NAME SOURCES a.cpp ... LIBS lib ...)
function(suite_add_benchmark name)
  if(NOT SUITE_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  suite_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# suite_add_fuzzer(NAME SOURCE f.cpp LIBS lib ... CORPUS dir)
# The source defines LLVMFuzzerTestOneInput. With SUITE_FUZZ it is a libFuzzer program run
# for a short time as a test; otherwise a plain program that replays the corpus (every file
# of it, including the crashes found earlier), so the regressions run in every build.
function(suite_add_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  if(SUITE_FUZZ)
    add_executable(${name} ${F_SOURCE})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${F_SOURCE} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
  endif()
  suite_warnings(${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(fuzz_all ${name})
  if(SUITE_FUZZ)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              $<TARGET_FILE:${name}> -max_total_time=${SUITE_FUZZ_SECONDS}
              -rss_limit_mb=2048 -timeout=10 ${work} ${F_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
    file(MAKE_DIRECTORY ${work})
  else()
    add_test(NAME ${name} COMMAND ${name} ${F_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz-replay)
  endif()
endfunction()

set(SUITE_FUZZ_SECONDS 10 CACHE STRING "How long each fuzz target runs as a test")
# Builds every fuzz target and only them (the fuzz build needs nothing else).
add_custom_target(fuzz_all)
