/*
 * Orders stored words in two ways and prepares them for comparing. One ordering is case-folded
 * through an uppercase table, with '[' and a non-initial '#' ending a word. The other is collated
 * through byte weights with skipped bytes. compareWords picks one by the tables' order.
 * normalizeWord first removes normaliser bytes in place, so keys and stored words compare in the
 * same form.
 */
#include "dict/word_compare.h"

namespace orvida::dict {

int compareCaseFolded(const std::uint8_t* upper, const char* a, const char* b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    for (int i = 0; i < kMaxComparedBytes; ++i) {
        const unsigned char ca = pa[i];
        const unsigned char cb = pb[i];
        // A leading '#' is an ordinary byte, while a later one ends the word: "ab#x" and "ab[1]"
        // both compare equal to "ab".
        const bool aEnded = ca == 0 || ca == '[' || (ca == '#' && i > 0);
        const bool bEnded = cb == 0 || cb == '[' || (cb == '#' && i > 0);
        if (aEnded) {
            if (cb == 0 || cb == '#' || cb == '[') {
                return 0;
            }
            return -static_cast<signed char>(cb);
        }
        if (bEnded) {
            if (ca == '#' || ca == '[') {
                return 0;
            }
            return static_cast<signed char>(ca);
        }
        // Signed bytes: everything above 0x7F sorts before ASCII, as the stored lists do.
        const int d = static_cast<signed char>(upper[ca]) - static_cast<signed char>(upper[cb]);
        if (d != 0) {
            return d;
        }
    }
    // Words equal over the first kMaxComparedBytes bytes compare equal.
    return 0;
}

int compareCollated(const std::uint8_t* weight, const bool* skip, const char* a, const char* b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    int steps = 0;
    while (*pa != 0 && *pb != 0 && steps++ < kMaxComparedBytes) {
        // Skip bytes are ignored on both sides, wherever they occur.
        while (*pa != 0 && skip[*pa]) {
            ++pa;
        }
        while (*pb != 0 && skip[*pb]) {
            ++pb;
        }
        if (*pa == 0 || *pb == 0) {
            break;
        }
        const int d = int(weight[*pa]) - int(weight[*pb]);
        if (d != 0) {
            return d;
        }
        ++pa;
        ++pb;
    }
    if (*pa == 0 && *pb == 0) {
        return 0;
    }
    // When one word runs out of significant bytes first, the longer one sorts after.
    return *pa != 0 ? 1 : -1;
}

int compareWords(const LanguageTables& tables, const char* a, const char* b)
{
    if (tables.order == WordOrder::Collated) {
        return compareCollated(tables.weight.data(), tables.skip.data(), a, b);
    }
    return compareCaseFolded(tables.upper.data(), a, b);
}

std::size_t normalizeWord(const LanguageTables& tables, char* text)
{
    char* out = text;
    // Compacts in place and returns the new length; the text never grows.
    for (const char* in = text; *in != 0; ++in) {
        if (!tables.normalizerSet[static_cast<unsigned char>(*in)]) {
            *out++ = *in;
        }
    }
    *out = 0;
    return static_cast<std::size_t>(out - text);
}

} // namespace orvida::dict
