#pragma once

#include <array>
#include <cstdint>

namespace orvida::dict {

// How the headwords of one language are ordered.
enum class WordOrder {
    // Byte order after upper-casing, bytes taken as signed; "#" (after the first byte) and "["
    // end a word, so "bank#2" and "bank [fin.]" order as "bank".
    CaseFolded,
    // Collation weights per byte; separator bytes are skipped.
    Collated,
};

// The constant character data of one language of a dictionary: everything that comparing,
// folding and the letter operations need, one 256-entry table per question so that every
// operation is a table look-up per byte.
struct LanguageTables {
    unsigned codePage = 1252;
    WordOrder order = WordOrder::CaseFolded;
    std::array<std::uint8_t, 256> upper{};
    std::array<std::uint8_t, 256> lower{};
    // Collation weight of each byte, upper-casing and bracket folding already applied.
    std::array<std::uint8_t, 256> weight{};
    // Bytes the collated comparison skips.
    std::array<bool, 256> skip{};
    // Bytes removed from keys and words before they are compared in a look-up.
    std::array<bool, 256> normalizerSet{};
    // Bytes trimmed from the ends of text.
    std::array<bool, 256> separatorSet{};
    // The alphabet of the letter operations, in code-page bytes.
    std::array<std::uint8_t, 32> alphabet{};
    int alphabetLength = 0;
    // Stored transcription bytes that stand for another character (0: the byte stands for
    // itself). Only the language whose words carry transcriptions fills it.
    std::array<char32_t, 256> phonetic{};
};

} // namespace orvida::dict
