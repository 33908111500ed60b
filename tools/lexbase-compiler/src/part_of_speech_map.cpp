/*
 * Maps a FreeDict part-of-speech tag, refined by its headword, to the module's numeric
 * part-of-speech code. Three headword checks run before the table and take precedence: the
 * determiners "a", "an" and "the" become articles, modal verbs tagged v become auxiliaries, and
 * all-capital nouns become abbreviations. Otherwise the tag is looked up by exact, case-sensitive
 * match, and an unknown tag gives code 0 marked not exact.
 */
#include "part_of_speech_map.h"

#include "engbul/engbul_tables.h"

namespace orvida::lexc {
namespace {

using engbul::PartOfSpeech;

std::uint8_t code(PartOfSpeech p) { return static_cast<std::uint8_t>(p); }

// ASCII only: any lower-case letter or non-ASCII byte rejects the word. Digits and punctuation
// pass, but at least two capitals are needed, so "BBC" and "TV-3" qualify while "A" does not.
bool isAllCapitals(std::string_view word)
{
    int letters = 0;
    for (char c : word) {
        if (c >= 'a' && c <= 'z') {
            return false;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
        letters += (c >= 'A' && c <= 'Z') ? 1 : 0;
    }
    return letters >= 2;
}

bool isModalVerb(std::string_view w)
{
    // Matched exactly, so only the lower-case forms count.
    constexpr std::string_view kModals[] = {"can", "could", "may", "might", "must", "shall",
                                            "should", "will", "would", "ought"};
    for (std::string_view m : kModals) {
        if (w == m) {
            return true;
        }
    }
    return false;
}

} // namespace

PosDecision mapPartOfSpeech(std::string_view tag, std::string_view headword)
{
    struct Entry {
        std::string_view tag;
        PartOfSpeech pos;
        bool exact;
    };
    static constexpr Entry kTable[] = {
        {"n", PartOfSpeech::Noun, true},
        {"adj", PartOfSpeech::Adjective, true},
        {"v", PartOfSpeech::Verb, true},
        {"pn", PartOfSpeech::ProperNoun, true},
        {"adv", PartOfSpeech::Adverb, true},
        {"phraseologicalUnit", PartOfSpeech::Phrase, true},
        {"interjection", PartOfSpeech::Interjection, true},
        {"preposition", PartOfSpeech::Preposition, true},
        {"pronoun", PartOfSpeech::Pronoun, true},
        {"conjunction", PartOfSpeech::Conjunction, true},
        {"", PartOfSpeech::Phrase, true}, // only multi-word phrases come without a tag
        {"numeral", PartOfSpeech::Numeral, true},
        {"proverb", PartOfSpeech::Idiom, true},
        {"prefix", PartOfSpeech::Prefix, true},
        {"particle", PartOfSpeech::Particle, true},
        {"postposition", PartOfSpeech::Preposition, false},
        {"determiner", PartOfSpeech::Pronoun, false},
        {"suffix", PartOfSpeech::Prefix, false}, // the nearest code: an affix
        {"symbol", PartOfSpeech::Noun, false},
    };
    if (tag == "determiner" && (headword == "a" || headword == "an" || headword == "the")) {
        return {code(PartOfSpeech::Article), true};
    }
    if (tag == "v" && isModalVerb(headword)) {
        return {code(PartOfSpeech::Auxiliary), true};
    }
    if ((tag == "n" || tag == "pn") && isAllCapitals(headword)) {
        return {code(PartOfSpeech::Abbreviation), true};
    }
    // Linear scan over the table. Each tag appears once, so order does not matter, and entries
    // marked false are reported as approximate.
    for (const Entry& e : kTable) {
        if (e.tag == tag) {
            return {code(e.pos), e.exact};
        }
    }
    return {0, false};
}

} // namespace orvida::lexc
