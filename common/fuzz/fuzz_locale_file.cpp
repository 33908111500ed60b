// Feeds arbitrary bytes to the locale file reader: the header, then (from the start again) the
// strings section, as LocaleTable reads a file.
#include "common/locale_file.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input is skipped before any stream is opened on it.
    if (size == 0) {
        return 0;
    }
    // fmemopen takes a writable buffer, so the input is copied; bytes must outlive the stream
    // until fclose.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    orvida::LocaleLineReader headerReader(file);
    const auto header = orvida::readLocaleHeader(headerReader, "fuzz");
    // A header that does not parse falls back to code page 1252, so the strings are still read.
    const unsigned codePage = header ? header->codePage : 1252u;
    // The header reader has consumed lines, so the stream is rewound before the strings are read.
    std::rewind(file);
    orvida::LocaleLineReader reader(file);
    std::string line;
    while (reader.next(line)) {
        // The line reader must never hand back a line that fills its whole buffer.
        if (line.size() >= orvida::kLocaleLineBufferBytes) {
            __builtin_trap();
        }
        if (const auto parsed = orvida::parseLocaleStringLine(line)) {
            const std::u16string key =
                orvida::localeTextToUtf16(parsed->key, codePage, orvida::kLocaleMaxTextUnits);
            const std::u16string text =
                orvida::localeTextToUtf16(parsed->text, codePage, orvida::kLocaleMaxTextUnits);
            // Both conversions were given kLocaleMaxTextUnits as a cap, so a longer result means
            // the cap was not kept.
            if (key.size() > orvida::kLocaleMaxTextUnits || text.size() > orvida::kLocaleMaxTextUnits) {
                __builtin_trap();
            }
            (void)orvida::localeKeyHash(key);
        }
    }
    std::fclose(file);
    return 0;
}
