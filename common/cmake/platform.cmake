# Platform layer: code pages, files, registry store, folders, libraries, processes, Base64.
target_sources(common PRIVATE
  src/atomic_file.cpp
  src/codepage.cpp
)

suite_add_test(common_platform_tests
  SOURCES
    tests/test_atomic_file.cpp
    tests/test_codepage.cpp
  LIBS common)
