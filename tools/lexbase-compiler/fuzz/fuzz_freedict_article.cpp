// Fuzzes the reading of one FreeDict article and the cleaning of its translation lines.
#include "bulgarian_text.h"
#include "freedict_source.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The raw fuzzer bytes are read as the text of one article, without copying.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orvida::lexc::SourceArticle article;
    orvida::lexc::SourceStats stats;
    // Only a successfully parsed article passes its translation lines to the splitter and the
    // headword converter. The converted items and the counts are discarded.
    if (orvida::lexc::parseArticle(text, article, stats)) {
        orvida::lexc::BulgarianStats bs;
        for (const auto& sense : article.senses) {
            for (const auto& item : orvida::lexc::splitTranslationLine(sense.translations)) {
                (void)orvida::lexc::toBulgarianHeadword(item, bs);
            }
        }
    }
    std::uint64_t v = 0;
    (void)orvida::lexc::decodeDictNumber(text.substr(0, 12), v);
    return 0;
}
