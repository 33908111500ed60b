#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turning FreeDict translation lines into Bulgarian headwords of code page 1251.
namespace orvida::lexc {

struct BulgarianStats {
    std::size_t items = 0;        // items kept
    std::size_t unconvertible = 0; // items dropped: a character code page 1251 lacks
    std::size_t lookAlikes = 0;   // Latin look-alike letters replaced inside Cyrillic words
    std::size_t typingSlips = 0;  // stray Latin letters, apostrophes and zeros in Cyrillic words
};

// Splits a translation line into its items (UTF-8): wiki links "[[lemma|form]]" become their
// form, parenthesised notes are dropped, items are separated by "," and ";", trimmed and
// their inner spaces collapsed. Empty items are left out.
[[nodiscard]] std::vector<std::string> splitTranslationLine(std::string_view line);

// One item as a code-page-1251 headword: stress marks (U+0301, U+0300) removed, U+2011 as "-",
// ѝ as "и`" (kept apart from the conjunction и), Latin look-alike letters inside words that
// also hold Cyrillic made Cyrillic, and the source's typing slips mended (a stray Latin
// letter, an apostrophe or a zero inside a Cyrillic word, a word on the wrong keyboard layout). Nothing when a character is not in code page 1251 or the
// result is empty or longer than 255 bytes.
[[nodiscard]] std::optional<std::string> toBulgarianHeadword(std::string_view item,
                                                             BulgarianStats& stats);

} // namespace orvida::lexc
