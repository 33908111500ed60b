#pragma once

#include <cstdint>
#include <string_view>

// The module's part-of-speech code (1..17, 0 = none) for a FreeDict tag and headword.
namespace orvida::lexc {

struct PosDecision {
    std::uint8_t code = 0;
    bool exact = true; // false when the tag has no code of its own and a neighbour was taken
};

// Maps the tag (without angle brackets) of an article. The headword refines it: all-capital
// headwords are abbreviations, the articles "a", "an", "the" articles, modal verbs
// auxiliaries. Unknown tags give code 0 with exact == false.
[[nodiscard]] PosDecision mapPartOfSpeech(std::string_view tag, std::string_view headword);

} // namespace orvida::lexc
