# Platform layer: code pages, files, registry store, folders, libraries, processes, Base64.
target_sources(common PRIVATE
  src/atomic_file.cpp
  src/codepage.cpp
  src/folders.cpp
  src/registry.cpp
  src/registry_text.cpp
)

suite_add_test(common_platform_tests
  SOURCES
    tests/test_atomic_file.cpp
    tests/test_codepage.cpp
    tests/test_registry.cpp
  LIBS common)
