// The receiver's command-line parser on arbitrary arguments (the input split at NUL bytes),
// and the round trip of arbitrary code-page-1252 words through the caller and the receiver.
#include "common/codepage.h"
#include "common/related_software.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\0') {
            args.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    }
    if (const auto request = orvida::ParseRelatedCommandLine(args)) {
        if (request->word.empty() || request->word.size() > orvida::kRelatedWordMaxUnits) {
            __builtin_trap();
        }
    }

    const std::string bytes = input.substr(0, input.find('\0')).substr(0, orvida::kRelatedWordMaxBytes);
    if (!bytes.empty()) {
        const std::u16string word = orvida::codepage::toUtf16(bytes, 1252);
        const auto request = orvida::ParseRelatedCommandLine(orvida::relatedArguments(word, 12));
        if (!request || request->word != word || request->langId != 12) {
            __builtin_trap();
        }
    }
    return 0;
}
