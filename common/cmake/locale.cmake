# Locale table: the "*.loc" string files of Lexidesk and Parlando.
target_sources(common PRIVATE
  src/locale_file.cpp
  src/locale_table.cpp
)

suite_add_test(common_locale_tests
  SOURCES
    tests/test_locale_table.cpp
  LIBS common)

suite_add_fuzzer(common_locale_file_fuzzer
  SOURCE fuzz/fuzz_locale_file.cpp
  LIBS common
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/locale_file)
