#pragma once

#include "dict/language_tables.h"

#include <cstddef>

// Ordering and normalising of code-page words. Words are zero-terminated byte strings; all
// functions are pure and thread-safe.
namespace orvida::dict {

// Longest prefix the comparisons look at.
inline constexpr int kMaxComparedBytes = 32767;

// Orders a and b by the language's word order: negative, 0 or positive.
[[nodiscard]] int compareWords(const LanguageTables& tables, const char* a, const char* b);

// The case-folded order (see WordOrder::CaseFolded) through the given upper-case table.
[[nodiscard]] int compareCaseFolded(const std::uint8_t* upper, const char* a, const char* b);

// The collated order (see WordOrder::Collated) through the given weight and skip tables.
[[nodiscard]] int compareCollated(const std::uint8_t* weight, const bool* skip, const char* a,
                                  const char* b);

// Removes every byte of the normaliser set from the zero-terminated text in place; returns the
// new length.
std::size_t normalizeWord(const LanguageTables& tables, char* text);

} // namespace orvida::dict
