/*
 * Maps a one-byte part-of-speech code to its display name, and a dictionary abbreviation back to
 * its code, through one table whose index is the code.
 */
#include "common/flashcard/part_of_speech.h"

#include <array>

namespace orvida::flashcard {
namespace {

// Indexed by code; the abbreviations are those of the dictionary module for the same code.
struct PartOfSpeech {
    std::string_view name;
    std::string_view abbreviation;
};

constexpr std::array<PartOfSpeech, kPartOfSpeechCount> kPartsOfSpeech{{
    {"Adjective", "A"},
    {"Abbreviation", "ABBR"},
    {"Adverb", "ADV"},
    {"Article", "ART"},
    {"Auxiliary", "AUX"},
    {"Conjunction", "CONJ"},
    {"Idiom", "ID"},
    {"Interjection", "INTRJ"},
    {"Noun", "N"},
    {"Proper Noun", "NPR"},
    {"Numeral", "NUM"},
    {"Particle", "PART"},
    {"Phrase", "PHR"},
    {"Prefix", "PREF"},
    {"Preposition", "PREP"},
    {"Pronoun", "PRON"},
    {"Suffix", "SUFF"},
    {"Verb", "V"},
}};

} // namespace

std::string_view partOfSpeechName(uint8_t code)
{
    // A code past the end of the table yields an empty view rather than reading out of range.
    return code < kPartsOfSpeech.size() ? kPartsOfSpeech[code].name : std::string_view();
}

uint8_t partOfSpeechFromAbbreviation(std::string_view abbreviation)
{
    // A linear, case-sensitive search: "ADV" gives 2, while "adv" or an unknown text gives
    // kPartOfSpeechNone.
    for (size_t code = 0; code < kPartsOfSpeech.size(); ++code) {
        if (kPartsOfSpeech[code].abbreviation == abbreviation) {
            return uint8_t(code);
        }
    }
    return kPartOfSpeechNone;
}

} // namespace orvida::flashcard
