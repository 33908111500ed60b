// Fuzzes the interface-language file parser: never more than 256 entries, keys unique.
#include "recallo/translator.h"

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto entries = recallo::Translator::parse(bytes);
    if (entries.size() > recallo::Translator::kMaxEntries) std::abort();
    std::set<uint32_t> keys;
    for (const auto& [key, value] : entries) {
        // insert() reports a key already seen through .second, so a duplicate key aborts; a value
        // longer than the whole input aborts too.
        if (!keys.insert(key).second || value.size() > size) std::abort();
    }
    // The same bytes then go through loadText and a lookup, whose results are ignored; only a
    // crash there counts.
    recallo::Translator translator;
    translator.loadText(bytes, 1251);
    (void)translator.translate("OK_D13");
    return 0;
}
