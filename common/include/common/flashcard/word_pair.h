#pragma once

#include "common/flashcard/flashcard_status.h"
#include "common/flashcard/part_of_speech.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One flash card and its scrambled on-disk form, shared by both file forms.
namespace orvida::flashcard {

// A word pair. Texts are narrow bytes in the ANSI code page of their language (word and
// comment1: language 1; translation and comment2: language 2), at most 255 bytes each when
// written. Plain value type; the caller owns it.
struct CWordPair {
    std::string word;
    std::string comment1;
    std::string translation;
    std::string comment2;
    uint8_t partOfSpeech = kPartOfSpeechNoun;

    friend bool operator==(const CWordPair&, const CWordPair&) = default;
};

// The key every text of an entry is scrambled with: its length byte with kScrambleKey[0], text
// byte j with kScrambleKey[(j + 1) % 13].
inline constexpr std::string_view kScrambleKey = "RltxnnAufhoob";

inline constexpr size_t kMaxTextBytes = 255;                   // one length byte per text
inline constexpr size_t kMaxEntryBytes = 5 + 4 * kMaxTextBytes; // 1025: the largest encodable entry
inline constexpr size_t kMaxExchangeEntryBytes = 999;          // exchange readers refuse 1000 and more

// Size of the encoded entry: 5 + the four text lengths.
[[nodiscard]] size_t encodedEntrySize(const CWordPair& pair);

// Appends the encoded entry to `out`. TextTooLong (and `out` unchanged) when a text is longer
// than 255 bytes.
[[nodiscard]] FlashcardStatus encodeEntry(const CWordPair& pair, std::string& out);

// Decodes an entry of any size; never fails and never reads past `entry`. A length byte larger
// than what is left is clipped; texts missing at the end are empty; a missing part-of-speech
// byte gives 8 (Noun). Bytes after the part-of-speech byte are ignored.
[[nodiscard]] CWordPair decodeEntry(std::string_view entry);

// UTF-16 text to the bytes of an entry text in `codePage`, cut to at most 255 bytes (for
// UTF-8 without splitting a character). Sets *clipped when the text was cut. Characters the
// page lacks become "?".
[[nodiscard]] std::string entryTextFromUtf16(std::u16string_view text, unsigned codePage,
                                             bool* clipped = nullptr);

// The bytes of an entry text in `codePage` as UTF-16.
[[nodiscard]] std::u16string entryTextToUtf16(std::string_view bytes, unsigned codePage);

} // namespace orvida::flashcard
