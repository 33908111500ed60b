// Decodes arbitrary text strictly, and checks that whatever is accepted is canonical and that
// encoding any bytes decodes back to them.
#include "common/base64.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string decoded;
    if (orvida::base64::decode(input, decoded) == orvida::base64::DecodeError::None &&
        orvida::base64::encode(decoded) != input) {
        std::abort();
    }
    std::string back;
    if (orvida::base64::decode(orvida::base64::encode(input), back) != orvida::base64::DecodeError::None ||
        back != input) {
        std::abort();
    }
    return 0;
}
