// Fuzzes the dictionary object over damaged word data: the first input byte picks one of the
// six blobs (a valid tiny dictionary is built once), the rest of the input replaces it. Open
// must fail cleanly or every operation must stay inside its buffers. Seeds: the six blobs that
// lexbase-compiler writes for tools/lexbase-compiler/tests/data/tiny.*, each behind its byte.
#include "container/container_encoder.h"
#include "engbul/pair_dict.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Valid {
    std::vector<std::uint8_t> blobs[6];
    Valid()
    {
        using namespace orvida::dict;
        const std::vector<std::string> en = {"#x", "apple", "go", "go:go on", "house"};
        const std::vector<std::string> bg = {"=house", "\xE4\xEE\xEC", "\xF5\xEE\xE4\xFF"};
        (void)encodeWordList(std::span<const std::string>(en), {}, blobs[0]);
        (void)encodeWordList(std::span<const std::string>(bg), {}, blobs[1]);
        std::vector<LinkRecordInput> l0(en.size()), l1(bg.size()), t(en.size());
        for (std::size_t i = 0; i < en.size(); ++i) l0[i] = {{5, 3}, {std::int32_t(i % 3), 0}};
        for (std::size_t i = 0; i < bg.size(); ++i) l1[i] = {{5}, {std::int32_t(i)}};
        t[1] = {{0}, {0}};
        (void)encodeLinkList(l0, {}, blobs[2]);
        (void)encodeLinkList(l1, {}, blobs[3]);
        const std::vector<std::string> tr = {"\x96\xE6pl"};
        (void)encodeWordList(std::span<const std::string>(tr), {}, blobs[4]);
        (void)encodeLinkList(t, {}, blobs[5]);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Valid valid;
    if (size < 1) return 0;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    std::span<const std::uint8_t> b[6];
    for (int i = 0; i < 6; ++i) b[i] = valid.blobs[i];
    b[data[0] % 6] = input;
    orvida::dict::DictBlobs blobs;
    blobs.words[0] = b[0];
    blobs.words[1] = b[1];
    blobs.links[0] = b[2];
    blobs.links[1] = b[3];
    blobs.transcriptions = b[4];
    blobs.transcriptionLinks = b[5];
    orvida::engbul::PairDict d(blobs);
    if (!d.Open()) return 0;
    for (orvida::LanguageId lang : {orvida::kLangEnglish, orvida::kLangBulgarian}) {
        d.SetDirection(lang);
        char16_t display[64];
        for (const char16_t* key : {u"apple", u"zz", u"", u"go", u"\u0434\u043E\u043C"}) {
            d.Search(key, display, 64);
        }
        orvida::WordRecord r;
        int n = 0;
        for (int e = d.Seek(0); e >= 0 && n < 64; e = d.Next(), ++n) {
            d.GetWord(e, &r);
            int count = 0;
            orvida::freeTranslations(d.GetTranslations(e, &count));
        }
        d.GetVisibleCount();
    }
    return 0;
}
