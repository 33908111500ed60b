// Feeds arbitrary bytes to the working-file reader. A file that loads is rewritten the way
// Recallo edits a dictionary (entries copied unchanged) and must read back identically.
#include "common/flashcard/working_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace orvida::flashcard;

// Returns 0 for every input it gets through; any broken promise aborts, so the fuzzer records the
// input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WorkingFileReader reader;
    if (reader.load(bytes) != FlashcardStatus::Ok) {
        return 0;
    }
    WorkingFileWriter writer(reader.name(), reader.language1(), reader.language2(), reader.flags());
    std::vector<std::string> entries;
    // Looping through entryCount inclusive also probes the index one past the last entry, where
    // both accessors must still agree on the status.
    for (size_t i = 0; i <= reader.entryCount(); ++i) {
        std::string_view raw;
        CWordPair pair;
        const FlashcardStatus status = reader.rawEntry(i, raw);
        // An entry whose raw bytes are found but do not decode, or the reverse, aborts: locating
        // and decoding must accept exactly the same indexes.
        if (status != reader.readEntry(i, pair)) {
            std::abort();
        }
        if (status != FlashcardStatus::Ok) {
            continue;
        }
        if (writer.addEncoded(raw) != FlashcardStatus::Ok) {
            std::abort();
        }
        // entries keeps its own copy of each accepted entry's bytes for the comparison after the
        // rebuild.
        entries.emplace_back(raw);
    }
    std::string rebuilt;
    WorkingFileReader again;
    // The rebuilt file must load and keep only the accepted entries, with the same name and flags;
    // the languages are not compared here.
    if (writer.build(rebuilt) != FlashcardStatus::Ok || again.load(rebuilt) != FlashcardStatus::Ok ||
        again.entryCount() != entries.size() || again.name() != reader.name() ||
        again.flags() != reader.flags()) {
        std::abort();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string_view raw;
        if (again.rawEntry(i, raw) != FlashcardStatus::Ok || raw != entries[i]) {
            std::abort();
        }
    }
    return 0;
}
