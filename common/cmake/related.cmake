# Related software: product ids, finding and starting sister programs, their command line.
target_sources(common PRIVATE
  src/product_id.cpp
  src/related_software.cpp
)

suite_add_test(common_related_tests
  SOURCES
    tests/test_product_id.cpp
    tests/test_related_software.cpp
  LIBS common)

suite_add_fuzzer(common_product_id_fuzzer
  SOURCE fuzz/fuzz_product_id.cpp
  LIBS common
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/product_id)

suite_add_fuzzer(common_related_command_line_fuzzer
  SOURCE fuzz/fuzz_related_command_line.cpp
  LIBS common
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/related_command_line)
