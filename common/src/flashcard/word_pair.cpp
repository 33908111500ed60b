/*
 * Turns a word pair into its stored entry form and back, and converts entry texts between UTF-16
 * and a code page. An entry holds four texts in the order word, comment1, translation, comment2,
 * followed by one part-of-speech byte. Each text is a length byte XORed with kScrambleKey[0], then
 * its bytes XORed with the key from position 1 onward, cycling through the 13 key bytes.
 */
#include "common/flashcard/word_pair.h"

#include "common/codepage.h"

#include <algorithm>
#include <array>

namespace orvida::flashcard {
namespace {

constexpr size_t kKeyLength = kScrambleKey.size();
static_assert(kKeyLength == 13);

std::array<const std::string*, 4> textsOf(const CWordPair& pair)
{
    return {&pair.word, &pair.comment1, &pair.translation, &pair.comment2};
}

} // namespace

size_t encodedEntrySize(const CWordPair& pair)
{
    // One length byte per text plus the part-of-speech byte; a word "ab" with the other texts
    // empty gives 5 + 2 = 7 bytes.
    size_t size = 5;
    for (const std::string* text : textsOf(pair)) {
        size += text->size();
    }
    return size;
}

FlashcardStatus encodeEntry(const CWordPair& pair, std::string& out)
{
    const auto texts = textsOf(pair);
    // All lengths are checked before anything is appended, so on TextTooLong `out` is left
    // unchanged.
    for (const std::string* text : texts) {
        if (text->size() > kMaxTextBytes) {
            return FlashcardStatus::TextTooLong;
        }
    }
    out.reserve(out.size() + encodedEntrySize(pair));
    for (const std::string* text : texts) {
        out.push_back(char(uint8_t(text->size()) ^ uint8_t(kScrambleKey[0])));
        for (size_t j = 0; j < text->size(); ++j) {
            out.push_back(char(uint8_t((*text)[j]) ^ uint8_t(kScrambleKey[(j + 1) % kKeyLength])));
        }
    }
    out.push_back(char(pair.partOfSpeech));
    return FlashcardStatus::Ok;
}

CWordPair decodeEntry(std::string_view entry)
{
    CWordPair pair;
    size_t pos = 0;
    for (std::string* text : {&pair.word, &pair.comment1, &pair.translation, &pair.comment2}) {
        if (pos == entry.size()) {
            break; // the remaining texts are empty
        }
        size_t length = uint8_t(entry[pos]) ^ uint8_t(kScrambleKey[0]);
        ++pos;
        // A length byte larger than what is left is clipped, so decoding stays inside the entry.
        length = std::min(length, entry.size() - pos);
        text->resize(length);
        for (size_t j = 0; j < length; ++j) {
            (*text)[j] = char(uint8_t(entry[pos + j]) ^ uint8_t(kScrambleKey[(j + 1) % kKeyLength]));
        }
        pos += length;
    }
    // Without a byte after the texts, partOfSpeech keeps the value a default CWordPair has.
    if (pos < entry.size()) {
        pair.partOfSpeech = uint8_t(entry[pos]);
    }
    return pair;
}

std::string entryTextFromUtf16(std::u16string_view text, unsigned codePage, bool* clipped)
{
    std::string bytes = codepage::fromUtf16(text, codePage);
    const bool tooLong = bytes.size() > kMaxTextBytes;
    if (tooLong) {
        size_t cut = kMaxTextBytes;
        // Only for UTF-8 is the cut moved back off continuation bytes, so a multi-byte character
        // is dropped whole; other code pages are cut at kMaxTextBytes as is.
        if (codepage::resolve(codePage) == codepage::kUtf8) {
            // Back up to the first byte of the character the cut falls into.
            while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80) {
                --cut;
            }
        }
        bytes.resize(cut);
    }
    if (clipped) {
        *clipped = tooLong;
    }
    return bytes;
}

std::u16string entryTextToUtf16(std::string_view bytes, unsigned codePage)
{
    return codepage::toUtf16(bytes, codePage);
}

} // namespace orvida::flashcard
