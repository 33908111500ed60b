// The code-page conversions on arbitrary bytes: every byte string survives a trip through
// UTF-16 in each single-byte page; valid UTF-8 survives exactly, invalid UTF-8 becomes valid
// text; UTF-16 without lone surrogates survives a trip through UTF-8.
#include "common/codepage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace cp = orvida::codepage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    for (unsigned page = 1250; page <= 1258; ++page) {
        bool usedDefault = true;
        if (cp::fromUtf16(cp::toUtf16(bytes, page), page, &usedDefault) != bytes || usedDefault) {
            std::abort();
        }
    }

    bool hadErrors = true;
    const std::u16string text = cp::utf8ToUtf16(bytes, &hadErrors);
    bool reencodeErrors = true;
    const std::string utf8 = cp::utf16ToUtf8(text, &reencodeErrors);
    if (reencodeErrors || (!hadErrors && utf8 != bytes)) {
        std::abort();
    }
    bool again = true;
    if (cp::utf8ToUtf16(utf8, &again) != text || again) {
        std::abort();
    }

    // The same bytes read as UTF-16LE units.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    }
    bool lone = true;
    const std::string fromUnits = cp::utf16ToUtf8(units, &lone);
    if (!lone && cp::utf8ToUtf16(fromUnits) != units) {
        std::abort();
    }
    return 0;
}
