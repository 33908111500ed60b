# Platform layer: code pages, files, registry store, folders, libraries, processes, Base64,
# JSON text for the command-line tools.
target_sources(common PRIVATE
  src/atomic_file.cpp
  src/base64.cpp
  src/codepage.cpp
  src/dynamic_library.cpp
  src/folders.cpp
  src/json_text.cpp
  src/process.cpp
  src/registry.cpp
  src/registry_text.cpp
)

# A tiny loadable library for the DynamicLibrary tests.
add_library(common_test_module MODULE tests/test_module.cpp)

suite_add_test(common_platform_tests
  SOURCES
    tests/test_atomic_file.cpp
    tests/test_base64.cpp
    tests/test_codepage.cpp
    tests/test_dynamic_library.cpp
    tests/test_folders.cpp
    tests/test_json_text.cpp
    tests/test_process.cpp
    tests/test_registry.cpp
  LIBS common)
add_dependencies(common_platform_tests common_test_module)
target_compile_definitions(common_platform_tests PRIVATE
  ORVIDA_TEST_MODULE="$<TARGET_FILE:common_test_module>")

suite_add_fuzzer(fuzz_registry_parser SOURCE fuzz/fuzz_registry_parser.cpp LIBS common
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/registry_parser)
suite_add_fuzzer(fuzz_base64 SOURCE fuzz/fuzz_base64.cpp LIBS common
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/base64)
suite_add_fuzzer(fuzz_codepage SOURCE fuzz/fuzz_codepage.cpp LIBS common
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/codepage)
suite_add_fuzzer(fuzz_user_dirs SOURCE fuzz/fuzz_user_dirs.cpp LIBS common
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/user_dirs)
