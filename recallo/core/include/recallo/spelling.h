#pragma once

#include <string>
#include <string_view>

// Judging a typed answer in "Spell It Right".
namespace recallo {

enum class SpellingVerdict {
    Correct,     // the same text once case, spaces and punctuation are ignored
    OneMistake,  // one wrong letter, or one letter too many or too few
    Wrong,
};

// Compares the learner's `typed` text with the `expected` answer, both UTF-8. Both are
// upper-cased (Latin, Greek and Cyrillic letters) and trimmed, and the characters
// space ( ) , ! ? : ; . > < - @ # $ % ^ & * _ + = | ' " \ / are removed; then equal texts are
// correct, texts of equal length differing in one position or differing by one inserted or
// missing letter are one mistake, anything else is wrong. Pure and thread-safe.
[[nodiscard]] SpellingVerdict judgeSpelling(std::string_view typed, std::string_view expected);

// `text` (UTF-8) with Latin, Greek and Cyrillic letters in upper case.
[[nodiscard]] std::string upperCaseUtf8(std::string_view text);

// The normalised form judgeSpelling compares, as UTF-8 (for tests and messages).
[[nodiscard]] std::string spellingKey(std::string_view text);

} // namespace recallo
