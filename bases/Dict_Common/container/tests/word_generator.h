/*
 * Builds a sorted list of exactly `count` test headwords from a std::mt19937 seeded with `seed`,
 * so one seed yields one list with a given standard library. Each word joins one to five
 * syllables, may then be capitalised, extended or marked, and is sometimes duplicated.
 */
#pragma once

// Realistic-looking test data for the container tests and benchmarks: sorted headword lists
// built from syllables (so they share prefixes and substrings as dictionary words do), with
// homographs, phrases and the occasional very long entry.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orvida::dict::testing {

inline std::vector<std::string> generateWords(std::size_t count, std::uint32_t seed)
{
    static const char* const kSyllables[] = {
        "a",   "an",  "ab",  "ac",   "al",  "ar",  "be",  "bi",   "ble", "bo",   "ca",  "ce",
        "ci",  "co",  "con", "de",   "di",  "dis", "e",   "en",   "er",  "ex",   "fa",  "fi",
        "for", "ga",  "ge",  "ha",   "he",  "i",   "in",  "ing",  "ion", "is",   "ka",  "la",
        "le",  "li",  "lo",  "ly",   "ma",  "me",  "mi",  "ment", "mo",  "na",  "ne",  "ni",
        "no",  "o",   "or",  "ous",  "pa",  "pe",  "per", "pre",  "pro", "ra",  "re",  "ri",
        "ro",  "sa",  "se",  "si",   "so",  "sta", "sub", "ta",   "te",  "ter", "ti",  "tion",
        "to",  "tra", "tu",  "u",    "un",  "ure", "va",  "ve",   "vi",  "y"};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> syllable(0, int(std::size(kSyllables)) - 1);
    std::uniform_int_distribution<int> parts(1, 5);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<std::string> words;
    words.reserve(count);
    while (words.size() < count) {
        std::string w;
        const int n = parts(rng);
        for (int i = 0; i < n; ++i)
            w += kSyllables[syllable(rng)];
        // One draw picks the variant: 0–4 capitalise the first letter, 5–9 append a two-syllable
        // phrase, 10–11 a hyphenated syllable, 12 a "#1".."#4" suffix, and 13–99 keep the word.
        const int kind = percent(rng);
        if (kind < 5)
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
        else if (kind < 10)
            w += " " + std::string(kSyllables[syllable(rng)]) + kSyllables[syllable(rng)];
        else if (kind < 12)
            w += "-" + std::string(kSyllables[syllable(rng)]);
        else if (kind < 13)
            w += "#" + std::to_string(percent(rng) % 4 + 1);
        words.push_back(std::move(w));
        // A duplicate is added only while room remains, so the result never exceeds count. It
        // starts next to its original and stays there after sorting.
        if (percent(rng) < 3 && words.size() < count)
            words.push_back(words.back()); // homograph
    }
    // Plain byte order, so capitalised words sort before every lower-case word.
    std::stable_sort(words.begin(), words.end());
    return words;
}

} // namespace orvida::dict::testing
