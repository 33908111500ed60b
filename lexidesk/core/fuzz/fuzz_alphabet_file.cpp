// Fuzzes the reader of "Lang1.alp" / "Lang2.alp" and the letter look-ups over what it read:
// positions stay inside the index, characters outside it are 0.
#include "lexidesk/merged_dict.h"

#include "fake_dict.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using lexidesk::AlphabetIndex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static lexidesk::test::FakeDict order(lexidesk::test::sampleEnglish(), lexidesk::test::sampleBulgarian());
    static const bool opened = order.Open();
    if (!opened) std::abort();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AlphabetIndex index;
    if (!index.loadFromBytes(bytes)) {
        if (index.size() != 0) std::abort(); // a refused file changes nothing
        return 0;
    }
    if (size_t(index.size()) * 2 != size || index.size() > int(AlphabetIndex::kMaxChars)) std::abort();
    if (index.at(-1) != 0 || index.at(index.size()) != 0) std::abort();
    for (int i = 0; i < index.size(); i += 1 + index.size() / 64) {
        const char16_t c = index.at(i);
        if (c != index.chars()[size_t(i)]) std::abort();
        const int p = index.position(c, order);
        if (p < -1 || p >= index.size()) std::abort();
    }
    for (char16_t c : {u'a', u'Z', u'я', u'\0', u'\xFFFF'}) {
        const int p = index.position(c, order);
        if (p < -1 || p >= index.size()) std::abort();
    }
    return 0;
}
