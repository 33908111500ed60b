// Parses arbitrary text as a product id and checks what every parse promises.
#include "common/product_id.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const orvida::ProductId id = orvida::parseProductId(text);
    if (id.versionValue < 0 || id.versionValue > 9999 ||
        id.versionValue != id.major * 1000 + id.minor * 100 + id.build) {
        __builtin_trap();
    }
    size_t codeBytes = 0;
    for (const auto& language : id.languages) {
        codeBytes += language.code.size();
    }
    if (codeBytes > size) {
        __builtin_trap();
    }
    return 0;
}
