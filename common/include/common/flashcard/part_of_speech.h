#pragma once

#include <cstdint>
#include <string_view>

// Part-of-speech codes of flash-card entries: 0-17 name a part of speech, 255 means none.
namespace orvida::flashcard {

inline constexpr uint8_t kPartOfSpeechCount = 18;   // codes 0..17 have a name
inline constexpr uint8_t kPartOfSpeechNoun = 8;     // default of a new or short entry
inline constexpr uint8_t kPartOfSpeechNone = 255;   // written when nothing maps

// The English name of a code ("Adjective" for 0 ... "Verb" for 17); empty above 17.
[[nodiscard]] std::string_view partOfSpeechName(uint8_t code);

// Maps a dictionary module's abbreviation ("A", "ABBR", ... "V") to its flash-card code; the
// comparison is exact and case-sensitive, and anything else (including "" and "NONE") is 255.
[[nodiscard]] uint8_t partOfSpeechFromAbbreviation(std::string_view abbreviation);

} // namespace orvida::flashcard
