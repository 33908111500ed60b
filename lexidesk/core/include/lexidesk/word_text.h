#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small text rules shared by the look-up, history and user-dictionary code. All functions are
// pure and thread-safe.
namespace lexidesk {

inline constexpr char16_t kRtlMark = u'\u200F';

// Removes every unit up to U+0020 and every U+200F from both ends of the word.
void trimWord(std::u16string& word);
[[nodiscard]] std::u16string trimmedWord(std::u16string_view word);

// True for the right-to-left languages the suite knows (Arabic 1025, Farsi 1065, Hebrew 1037).
[[nodiscard]] bool isRightToLeft(uint32_t language);

// Display form of right-to-left text: U+200F, the text with "(" and ")" exchanged, U+200F.
[[nodiscard]] std::u16string wrapRightToLeft(std::u16string_view text);
// The inverse: drops the marks and exchanges the parentheses back. Plain text stays plain
// (only marks present are removed), so unwrapping twice is harmless.
[[nodiscard]] std::u16string unwrapRightToLeft(std::u16string_view text);

// The text without the characters a typed key may carry around a headword: space ! ' ( ) , - .
// ? [ ] ` ¡ ¿ and U+3000.
[[nodiscard]] std::u16string withoutPunctuation(std::u16string_view text);

// UTF-16 of a NUL-terminated fixed buffer (at most `capacity` units are looked at).
[[nodiscard]] std::u16string fromBuffer(const char16_t* buffer, size_t capacity);
// Copies text into a fixed buffer of `capacity` units, cut so that a terminating zero fits.
void toBuffer(std::u16string_view text, char16_t* buffer, size_t capacity);

// UTF-8 for printing and logs.
[[nodiscard]] std::string toUtf8(std::u16string_view text);
[[nodiscard]] std::u16string fromUtf8(std::string_view text);

} // namespace lexidesk
