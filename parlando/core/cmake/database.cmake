# The phrase database reader and writer, on the shared container codec.
target_sources(parlando_core PRIVATE
  src/phrase_catalog.cpp
  src/phrase_database.cpp
  src/phrase_database_writer.cpp
)
target_link_libraries(parlando_core PUBLIC dict_container)

suite_add_test(parlando_core_database_tests
  SOURCES
    tests/test_phrase_database.cpp
  LIBS parlando_core)
target_compile_definitions(parlando_core_database_tests PRIVATE
  PARLANDO_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/test_tmp")

suite_add_fuzzer(parlando_fuzz_phrase_database SOURCE fuzz/fuzz_phrase_database.cpp
  LIBS parlando_core CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/phrase_database)
