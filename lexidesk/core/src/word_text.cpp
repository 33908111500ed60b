/*
 * Normalises dictionary words held as UTF-16. It trims words and strips punctuation, marks and
 * unmarks right-to-left text with kRtlMark while mirroring parentheses, and moves text between
 * std::u16string and fixed, zero-terminated char16_t buffers.
 */
#include "lexidesk/word_text.h"

#include "common/codepage.h"

#include <algorithm>

namespace lexidesk {

namespace {
// Every code unit up to and including the space counts, so control characters and zeros are
// trimmed too.
bool trimmable(char16_t c) { return c <= u' ' || c == kRtlMark; }
} // namespace

void trimWord(std::u16string& word)
{
    // The end is trimmed first so the forward scan stops at it; an all-trimmable word becomes
    // empty.
    size_t end = word.size();
    while (end > 0 && trimmable(word[end - 1])) --end;
    size_t begin = 0;
    while (begin < end && trimmable(word[begin])) ++begin;
    word = word.substr(begin, end - begin);
}

std::u16string trimmedWord(std::u16string_view word)
{
    std::u16string w(word);
    trimWord(w);
    return w;
}

bool isRightToLeft(uint32_t language)
{
    return language == 1025 || language == 1065 || language == 1037;
}

namespace {
char16_t swapParen(char16_t c)
{
    if (c == u'(') return u')';
    if (c == u')') return u'(';
    return c;
}
} // namespace

std::u16string wrapRightToLeft(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 2);
    out.push_back(kRtlMark);
    // Parentheses are swapped, so "(a)" becomes ")a(" between the two marks; unwrapRightToLeft
    // swaps them back.
    for (char16_t c : text) out.push_back(swapParen(c));
    out.push_back(kRtlMark);
    return out;
}

std::u16string unwrapRightToLeft(std::u16string_view text)
{
    // Only a mark at either end counts as wrapped; inner marks are still dropped, but parentheses
    // then stay as they are.
    const bool wrapped = !text.empty() && (text.front() == kRtlMark || text.back() == kRtlMark);
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == kRtlMark) continue;
        out.push_back(wrapped ? swapParen(c) : c);
    }
    return out;
}

std::u16string withoutPunctuation(std::u16string_view text)
{
    static constexpr std::u16string_view kDropped = u" !'(),-.?[]`\u00A1\u00BF\u3000";
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (kDropped.find(c) == std::u16string_view::npos) out.push_back(c);
    }
    return out;
}

std::u16string fromBuffer(const char16_t* buffer, size_t capacity)
{
    size_t n = 0;
    while (n < capacity && buffer[n] != 0) ++n;
    return std::u16string(buffer, n);
}

void toBuffer(std::u16string_view text, char16_t* buffer, size_t capacity)
{
    if (capacity == 0) return;
    // One unit is kept for the terminator, so with capacity 4 "hello" is stored as "hel" plus
    // zero; capacity 0 writes nothing.
    const size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
}

std::string toUtf8(std::u16string_view text) { return orvida::codepage::utf16ToUtf8(text); }
std::u16string fromUtf8(std::string_view text) { return orvida::codepage::utf8ToUtf16(text); }

} // namespace lexidesk
