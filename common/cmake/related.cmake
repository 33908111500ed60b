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
