/*
 * Turns a compiled dictionary into encoded blobs. Each blob records an id, a role, an entry count
 * and the size the list would have as plain bytes, then holds the encoder's output. encodeBlobs
 * fills the six word and link blobs in a fixed order and stops at the first list the encoder
 * refuses. encodePosMaskBlobs must run after it, because it decodes link blobs 103 and 102 again
 * to derive the part-of-speech masks.
 */
#include "blob_writer.h"

#include "dict/dict_common.h"

namespace orvida::lexc {
namespace {

// Link lists are cut into blocks of this many records.
constexpr std::uint32_t kLinkBlockSize = 32;

// Each word counts its bytes plus one terminator, so {"ab", "c"} gives 3 + 2 = 5.
std::size_t rawWords(const std::vector<std::string>& words)
{
    std::size_t n = 0;
    for (const auto& w : words) n += w.size() + 1;
    return n;
}

// One byte per record, plus per link the decimal value, a separator, the decimal attribute and a
// separator. A record holding 12 with attribute 3 counts 1 + 2 + 1 + 1 + 1 = 6.
std::size_t rawLinks(const std::vector<dict::LinkRecordInput>& recs)
{
    std::size_t n = 0;
    for (const auto& r : recs) {
        n += 1;
        for (std::size_t i = 0; i < r.values.size(); ++i) {
            n += std::to_string(r.values[i]).size() + 1 + std::to_string(r.attributes[i]).size() + 1;
        }
    }
    return n;
}

// Fills the blob's id, role and sizes before encoding, so they are set even when encoding fails.
// The error names the list id and the encoder's status.
bool words(Blob& b, int id, const char* role, const std::vector<std::string>& list, std::string& error)
{
    b.id = id;
    b.role = role;
    b.entries = list.size();
    b.rawBytes = rawWords(list);
    dict::WordListOptions opt;
    opt.blockSize = 8;
    const dict::EncodeStatus s = dict::encodeWordList(std::span<const std::string>(list), opt, b.bytes);
    if (s != dict::EncodeStatus::Ok) {
        error = std::string("list ") + std::to_string(id) + ": " + dict::toString(s);
        return false;
    }
    return true;
}

// Same steps as words, but the raw size is measured as link text and the link encoder is used.
bool links(Blob& b, int id, const char* role, const std::vector<dict::LinkRecordInput>& list,
           std::string& error)
{
    b.id = id;
    b.role = role;
    b.entries = list.size();
    b.rawBytes = rawLinks(list);
    dict::LinkListOptions opt;
    // Smaller blocks than the usual 256: an article or a transcription is then reached by
    // decoding at most 32 records, for about 1% more data.
    opt.blockSize = kLinkBlockSize;
    const dict::EncodeStatus s = dict::encodeLinkList(list, opt, b.bytes);
    if (s != dict::EncodeStatus::Ok) {
        error = std::string("list ") + std::to_string(id) + ": " + dict::toString(s);
        return false;
    }
    return true;
}

} // namespace

// For example, blobFileName(105) gives "lexbase_105.bin".
std::string blobFileName(int id) { return "lexbase_" + std::to_string(id) + ".bin"; }

// The && chain stops at the first refusal: blobs after it keep their previous contents, and error
// names the failing list. The array slots follow the order 105, 104, 103, 102, 111, 110.
bool encodeBlobs(const CompiledDictionary& d, std::array<Blob, 6>& blobs, std::string& error)
{
    return words(blobs[0], 105, "English headwords", d.english, error) &&
           words(blobs[1], 104, "Bulgarian headwords", d.bulgarian, error) &&
           links(blobs[2], 103, "English translations", d.englishLinks, error) &&
           links(blobs[3], 102, "Bulgarian translations", d.bulgarianLinks, error) &&
           words(blobs[4], 111, "transcriptions", d.transcriptions, error) &&
           links(blobs[5], 110, "transcription links", d.transcriptionLinks, error);
}

// Reads blobs[2] and blobs[3] back, so it needs a successful encodeBlobs on the same dictionary
// first.
bool encodePosMaskBlobs(const CompiledDictionary& d, const std::array<Blob, 6>& blobs,
                        std::array<Blob, 2>& masks, std::string& error)
{
    struct Side {
        int id;
        const char* role;
        const Blob& links;
        std::size_t entries;
    };
    // One mask per headword of that side: the English masks come from the English translation
    // links (103), sized by the English list.
    const Side sides[2] = {{120, "English POS masks", blobs[2], d.english.size()},
                           {121, "Bulgarian POS masks", blobs[3], d.bulgarian.size()}};
    for (int i = 0; i < 2; ++i) {
        const Side& s = sides[i];
        dict::LinkListReader reader;
        // Decoding the blob just written, rather than the input records, makes the masks match
        // what the module itself decodes.
        if (reader.open(s.links.bytes, dict::kDictLinkList) != dict::OpenStatus::Ok) {
            error = "list " + std::to_string(s.links.id) + ": cannot be read back";
            return false;
        }
        const std::vector<std::uint32_t> m =
            dict::computePosMasks(reader, static_cast<std::int32_t>(s.entries));
        Blob& b = masks[static_cast<std::size_t>(i)];
        b.id = s.id;
        b.role = s.role;
        b.entries = m.size();
        b.bytes = dict::encodePosMasks(m);
        // Masks have no plain form, so the raw size is the encoded size.
        b.rawBytes = b.bytes.size();
    }
    return true;
}

} // namespace orvida::lexc
