# Flash-card dictionary files: the word-pair record, its scrambled entry encoding, the language
# table and the exchange (".pdb") and working (".wfc") forms shared by Recallo, Lexidesk and
# Parlando.
target_sources(common PRIVATE
  src/flashcard/exchange_file.cpp
  src/flashcard/file_bytes.cpp
  src/flashcard/flashcard_file.cpp
  src/flashcard/flashcard_status.cpp
  src/flashcard/language.cpp
  src/flashcard/part_of_speech.cpp
  src/flashcard/word_pair.cpp
  src/flashcard/working_file.cpp
)

suite_add_test(common_flashcard_tests
  SOURCES
    tests/test_flashcard_entry.cpp
    tests/test_flashcard_files.cpp
  LIBS common)

suite_add_fuzzer(common_flashcard_exchange_fuzzer
  SOURCE fuzz/fuzz_flashcard_exchange.cpp
  LIBS common
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/flashcard_exchange)

suite_add_fuzzer(common_flashcard_working_fuzzer
  SOURCE fuzz/fuzz_flashcard_working.cpp
  LIBS common
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/flashcard_working)

# Writes the fuzzers' seed files (see fuzz/corpus/flashcard_seeds.md); not part of any program.
if(NOT SUITE_FUZZ)
  add_executable(common_flashcard_make_seeds fuzz/make_flashcard_seeds.cpp)
  suite_warnings(common_flashcard_make_seeds)
  target_link_libraries(common_flashcard_make_seeds PRIVATE common)
endif()
