/*
 * Compares a typed answer with the expected text, and builds lookup keys and upper-case forms,
 * working on UTF-8 strings decoded to code points. normalise trims surrounding whitespace, drops
 * the characters listed in isRemoved and upper-cases the rest. judgeSpelling first compares the
 * normalised texts with symbols also stripped, then accepts one substituted, inserted or missing
 * character as a single mistake. encode turns the code points back into UTF-8 through UTF-16.
 */
#include "recallo/spelling.h"

#include "common/codepage.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace recallo {
namespace {

using Text = std::vector<char32_t>;

Text decode(std::string_view utf8)
{
    const std::u16string u16 = orvida::codepage::utf8ToUtf16(utf8);
    Text out;
    out.reserve(u16.size());
    for (size_t i = 0; i < u16.size(); ++i) {
        char32_t c = u16[i];
        // Joins a valid surrogate pair into one code point; for example, 0xD83D 0xDE00 gives
        // 0x1F600. A lone surrogate is kept as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 && u16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

// Upper case for the scripts of the dictionaries' code pages; other characters unchanged.
char32_t upper(char32_t c)
{
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // Latin-1 lower-case letters 0xE0-0xFE move down by 0x20, except the division sign 0xF7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c == 0xB5) return 0x39C;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs upper/lower as even/odd, except in 0x139-0x148 and 0x179-0x17E
        // where the upper case letter is the odd one.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // These letters have no upper-case partner in this mapping and are returned unchanged.
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (oddUpper) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    // Final sigma 0x3C2 maps to capital sigma 0x3A3, the same as 0x3C3 does.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c == 0x491) return 0x490;
    return c;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || c == U'\r' || c == U'\n'; }

bool isRemoved(char32_t c)
{
    static constexpr std::u32string_view removed = U" (),!?:;.><-@#$%^&*_+=|'\"\\/";
    return removed.find(c) != std::u32string_view::npos;
}

// Punctuation and symbols that the comparison ignores besides the removed characters.
bool isSymbol(char32_t c)
{
    if (c < 0x80) return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                         (c >= 0x7B && c <= 0x7E) || c < 0x20;
    return (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x206F);
}

Text normalise(std::string_view utf8)
{
    Text t = decode(utf8);
    auto first = std::find_if_not(t.begin(), t.end(), isSpace);
    // base() turns the reverse iterator into one past the last non-space character. For all-space
    // input, first lies past last and the loop adds nothing.
    auto last = std::find_if_not(t.rbegin(), t.rend(), isSpace).base();
    Text out;
    for (auto it = first; it < last; ++it) {
        if (!isRemoved(*it)) out.push_back(upper(*it));
    }
    return out;
}

Text withoutSymbols(const Text& t)
{
    Text out;
    std::copy_if(t.begin(), t.end(), std::back_inserter(out), [](char32_t c) { return !isSymbol(c); });
    return out;
}

// True when `longer` is `shorter` with exactly one character inserted somewhere.
bool oneInsertion(const Text& longer, const Text& shorter)
{
    // For example, with longer ABXC and shorter ABC: A and B match, X is skipped as the single
    // mismatch, then C matches and j reaches the end.
    size_t i = 0, j = 0;
    int mismatches = 0;
    while (i < longer.size()) {
        if (j < shorter.size() && longer[i] == shorter[j]) {
            ++i;
            ++j;
            continue;
        }
        // Skip one character of the longer text and compare what follows with the same
        // character of the shorter one.
        if (++mismatches > 1) return false;
        ++i;
    }
    return j == shorter.size() && mismatches <= 1;
}

} // namespace

namespace {

std::string encode(const Text& t)
{
    std::u16string u16;
    for (char32_t c : t) {
        if (c >= 0x10000) {
            u16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            u16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            u16 += static_cast<char16_t>(c);
        }
    }
    return orvida::codepage::utf16ToUtf8(u16);
}

} // namespace

std::string spellingKey(std::string_view text) { return encode(normalise(text)); }

std::string upperCaseUtf8(std::string_view text)
{
    Text t = decode(text);
    for (char32_t& c : t) c = upper(c);
    return encode(t);
}

SpellingVerdict judgeSpelling(std::string_view typed, std::string_view expected)
{
    const Text a = normalise(typed);
    const Text b = normalise(expected);
    const Text plainA = withoutSymbols(a);
    // Texts that are equal once symbols are stripped count as correct.
    if (plainA == withoutSymbols(b)) return SpellingVerdict::Correct;
    // A typed text that is empty after stripping, and did not match, is judged wrong without
    // further checks.
    if (plainA.empty()) return SpellingVerdict::Wrong;
    // The one-mistake checks use the normalised texts with symbols kept, so a differing symbol
    // counts as a character. Equal lengths allow exactly one differing position.
    if (a.size() == b.size() && !a.empty()) {
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        return differing == 1 ? SpellingVerdict::OneMistake : SpellingVerdict::Wrong;
    }
    // A length difference of one must be a single extra or missing character, checked in either
    // direction.
    if (a.size() == b.size() + 1 && oneInsertion(a, b)) return SpellingVerdict::OneMistake;
    if (b.size() == a.size() + 1 && oneInsertion(b, a)) return SpellingVerdict::OneMistake;
    return SpellingVerdict::Wrong;
}

} // namespace recallo
