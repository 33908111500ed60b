/*
 * Checks the code page converters against glibc iconv: every byte of each single-byte Windows page
 * must map like iconv's and back to itself. Code page 0 must behave as 1252, characters a page
 * cannot hold must become "?" and raise the flag, and malformed UTF-8 or lone surrogates must
 * become U+FFFD and raise the error flag.
 */
#include "common/codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

using namespace orvida::codepage;

namespace {

// What glibc makes of one byte in a code page, or nothing when it rejects the byte.
std::optional<char16_t> iconvByte(unsigned codePage, uint8_t byte)
{
    // glibc names these pages "CP" followed by the number, as in "CP1251".
    const std::string from = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-16LE", from.c_str());
    EXPECT_NE(cd, iconv_t(-1));
    char in[1] = {char(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Flush: 1258 holds a base letter back in case a combining mark follows.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    iconv_close(cd);
    // A rejected byte, or output that is not exactly one UTF-16 unit, counts as undefined.
    if (result == size_t(-1) || sizeof out - outLeft != 2) {
        return std::nullopt;
    }
    return char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
}

} // namespace

// Runs the byte table test once for each page in the list below.
class CodePageTable : public ::testing::TestWithParam<unsigned> {};

TEST_P(CodePageTable, EveryByteMatchesIconvBothWays)
{
    const unsigned cp = GetParam();
    for (unsigned b = 0; b < 256; ++b) {
        const auto expected = iconvByte(cp, uint8_t(b));
        const char16_t got = byteToUtf16(uint8_t(b), cp);
        if (expected) {
            EXPECT_EQ(got, *expected) << "cp " << cp << " byte " << b;
        } else {
            // Bytes the page leaves undefined keep their value, as C1 controls.
            EXPECT_EQ(got, char16_t(b)) << "cp " << cp << " byte " << b;
        }
        // Every byte, even one the page leaves undefined, must convert back to itself, so the
        // table is a one-to-one mapping.
        const auto back = utf16ToByte(got, cp);
        ASSERT_TRUE(back.has_value()) << "cp " << cp << " byte " << b;
        EXPECT_EQ(*back, b) << "cp " << cp;
    }
}

INSTANTIATE_TEST_SUITE_P(AllSingleBytePages, CodePageTable,
                         ::testing::Values(1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u));

TEST(CodePage, ZeroMeansWindowsLatin)
{
    EXPECT_EQ(resolve(0), 1252u);
    EXPECT_EQ(toUtf16("\x80\xE9", 0), u"\u20AC\u00E9");
    EXPECT_EQ(fromUtf16(u"caf\u00E9", 0), "caf\xE9");
}

TEST(CodePage, UnconvertibleCharactersBecomeTheDefaultCharacter)
{
    struct Case {
        std::u16string text;
        unsigned cp;
        std::string expected;
        bool usedDefault;
    };
    const Case cases[] = {
        {u"\u0416\u0438\u0432\u043E", 1251, "\xC6\xE8\xE2\xEE", false},
        {u"\u0416a", 1252, "?a", true},
        {u"Gda\u0144sk", 1252, "Gda?sk", true},
        {u"Gda\u0144sk", 1250, "Gda\xF1sk", false},
        {u"\U0001F600!", 1251, "?!", true}, // a surrogate pair is one character
        {u"", 1251, "", false},
    };
    for (const Case& c : cases) {
        // Starting the flag at the opposite of the expected value proves fromUtf16 writes it.
        bool used = !c.usedDefault;
        EXPECT_EQ(fromUtf16(c.text, c.cp, &used), c.expected);
        EXPECT_EQ(used, c.usedDefault);
    }
}

TEST(CodePage, Utf8RoundTripsAndRejectsMalformedSequences)
{
    const std::u16string text = u"\u0431\u044A\u043B\u0433\u0430\u0440\u0441\u043A\u0438 caf\u00E9 \U0001D11E";
    bool errors = true;
    EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(text), &errors), text);
    EXPECT_FALSE(errors);
    EXPECT_EQ(toUtf16(fromUtf16(text, kUtf8), kUtf8), text);

    struct Bad {
        std::string bytes;
        std::u16string expected;
    };
    const Bad bad[] = {
        {"\xC0\xAF", u"\uFFFD"},         // overlong "/"
        {"\xED\xA0\x80", u"\uFFFD"},     // encoded surrogate
        {"a\xE2\x82", u"a\uFFFD"},       // truncated at the end
        {"\xFF" "b", u"\uFFFD" "b"},     // never a lead byte
        {"\xF4\x90\x80\x80", u"\uFFFD"}, // beyond U+10FFFF
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(utf8ToUtf16(b.bytes, &errors), b.expected) << b.bytes;
        EXPECT_TRUE(errors);
    }
    // A lone high surrogate is written as the UTF-8 bytes of U+FFFD.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800)), &errors), "\xEF\xBF\xBD");
    EXPECT_TRUE(errors);
}
