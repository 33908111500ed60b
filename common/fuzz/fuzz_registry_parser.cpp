// Parses arbitrary text as a registry file; whatever parses must serialise to text that parses
// to the same tree (serialise(parse(serialise(t))) is a fixed point).
#include "common/registry.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvida::RegistryTree tree;
    std::string error;
    if (!tree.parse(std::string_view(reinterpret_cast<const char*>(data), size), &error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string text = tree.serialize();
    orvida::RegistryTree again;
    if (!again.parse(text, &error) || again.serialize() != text) {
        std::abort();
    }
    return 0;
}
