// Feeds arbitrary bytes to the exchange-file reader and to the two-form open logic. Every
// entry that reads must survive a round trip through the writer.
#include "common/flashcard/exchange_file.h"
#include "common/flashcard/flashcard_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace orvida::flashcard;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    FlashcardFile file;
    if (file.load(bytes) == FlashcardStatus::Ok) {
        CWordPair pair;
        for (size_t i = 0; i <= file.entryCount(); ++i) {
            (void)file.readEntry(i, pair);
        }
    }

    ExchangeFileReader reader;
    if (reader.load(bytes) != FlashcardStatus::Ok) {
        return 0;
    }
    ExchangeFileWriter writer(reader.name().substr(0, kExchangeNameBytes - 1), reader.language1(),
                              reader.language2());
    std::vector<CWordPair> pairs;
    for (size_t i = 0; i < reader.entryCount(); ++i) {
        CWordPair pair;
        if (reader.readEntry(i, pair) != FlashcardStatus::Ok) {
            continue;
        }
        // Decoded texts never exceed 255 bytes; only an entry of 999 bytes that lacks its
        // part-of-speech byte grows past the exchange limit when written again.
        const FlashcardStatus added = writer.add(pair);
        if (added == FlashcardStatus::EntryTooLarge && encodedEntrySize(pair) > kMaxExchangeEntryBytes) {
            continue;
        }
        if (added != FlashcardStatus::Ok) {
            std::abort();
        }
        pairs.push_back(pair);
    }
    if (pairs.empty()) {
        return 0;
    }
    std::string rebuilt;
    ExchangeFileReader again;
    if (writer.build(rebuilt) != FlashcardStatus::Ok || again.load(rebuilt) != FlashcardStatus::Ok ||
        again.entryCount() != pairs.size()) {
        std::abort();
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        CWordPair pair;
        if (again.readEntry(i, pair) != FlashcardStatus::Ok || !(pair == pairs[i])) {
            std::abort();
        }
    }
    return 0;
}
