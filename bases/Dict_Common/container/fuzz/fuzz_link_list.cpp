// Fuzz target for the link-list reader, both block-index variants. Input: one selector byte
// (bit 0: packed index) and the container; the tag is forced to the expected one.
#include <cstdint>
#include <cstring>
#include <vector>

#include "container/link_list_reader.h"

using namespace orvida::dict;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const ContainerFormat& format = (data[0] & 1) ? kPhraseVariants : kDictLinkList;
    std::vector<std::uint8_t> blob(data + 1, data + size);
    if (blob.size() >= 4)
        std::memcpy(blob.data(), format.tag.data(), 4);

    LinkListReader reader;
    if (reader.open(blob, format) != OpenStatus::Ok)
        return 0;
    const auto count = static_cast<std::int32_t>(reader.entryCount());
    std::int32_t steps = 0;
    DecodeStatus status = reader.read(0);
    while (status == DecodeStatus::Ok && ++steps < 2000) {
        if (reader.attributes().size() != reader.values().size())
            __builtin_trap();
        status = reader.next();
    }
    for (std::size_t i = 1; i + 1 < size && i < 64; i += 2) {
        const std::int32_t index = ((data[i] << 8) | data[i + 1]) % (count + 1);
        (void)reader.read(index);
    }
    return 0;
}
