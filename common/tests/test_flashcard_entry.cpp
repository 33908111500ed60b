/*
 * Tests the codec for a single flashcard entry and the lookup tables beside it. An entry is four
 * texts, each a length byte followed by its bytes, all XORed with a repeating key, and then a
 * plain part-of-speech byte. encodeEntry appends an entry, and decodeEntry reads one back while
 * tolerating short or damaged input. The conversions between UTF-16 and a language's code page,
 * the part-of-speech names and the language table are checked against fixed values.
 */
#include "common/flashcard/language.h"
#include "common/flashcard/part_of_speech.h"
#include "common/flashcard/word_pair.h"
#include "flashcard_test_util.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvida::flashcard;

using flashcard_test::ExactBuffer;
using flashcard_test::scrambled;

namespace {

// Returns `count` bytes counting up from `first` and wrapping after 255, so the texts cover every
// byte value: allBytes(255, 128) runs 128..255 and then 0..126.
std::string allBytes(size_t count, int first)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text.push_back(char((first + int(i)) & 0xFF));
    }
    return text;
}

} // namespace

TEST(FlashcardEntry, EncodesTheScrambledLayoutByteForByte)
{
    // "a" scrambles with key[1] = 'l'; the empty comment is its length byte 0 ^ 'R' alone, and
    // the next text starts again at key[0].
    CWordPair pair{"a", "", "xyz", "", 17};
    std::string out;
    ASSERT_EQ(encodeEntry(pair, out), FlashcardStatus::Ok);
    // Each length byte is XORed with key[0] ('R') and text byte j with key[j + 1], so the key
    // restarts with every text; the trailing 17 is the part of speech, stored unscrambled.
    const std::string expected = {char(1 ^ 'R'), char('a' ^ 'l'), char(0 ^ 'R'),
                                  char(3 ^ 'R'), char('x' ^ 'l'), char('y' ^ 't'), char('z' ^ 'x'),
                                  char(0 ^ 'R'), char(17)};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(encodedEntrySize(pair), expected.size());

    // A text longer than the key wraps: byte 12 uses key[0] again.
    CWordPair wrap{"abcdefghijklmnop", "", "", "", 8};
    out.clear();
    ASSERT_EQ(encodeEntry(wrap, out), FlashcardStatus::Ok);
    // Text byte 12 comes after the length byte at out[0], hence index 1 + 12, and 'm' is the
    // thirteenth letter; the key therefore repeats every 13 positions counting the length byte.
    EXPECT_EQ(uint8_t(out[1 + 12]), uint8_t('m' ^ 'R'));
    EXPECT_EQ(out, scrambled(wrap.word) + scrambled("") + scrambled("") + scrambled("") + char(8));
}

TEST(FlashcardEntry, RoundTripsEveryByteAndLength)
{
    const CWordPair cases[] = {
        {"", "", "", "", 0},
        {"cat", "pet", "\xEA\xEE\xF8\xEA\xE0", "", 8},
        {allBytes(255, 0), allBytes(255, 1), allBytes(255, 128), allBytes(255, 255), 255},
        {std::string(1, '\0'), "", std::string(3, '\0'), "", 17},
    };
    for (const CWordPair& pair : cases) {
        // A non-empty start shows that encodeEntry appends rather than replaces; decoding then
        // starts past the six prefix bytes.
        std::string out = "prefix";
        ASSERT_EQ(encodeEntry(pair, out), FlashcardStatus::Ok);
        ASSERT_EQ(out.substr(0, 6), "prefix"); // appends
        EXPECT_EQ(decodeEntry(std::string_view(out).substr(6)), pair) << pair.word;
    }
}

TEST(FlashcardEntry, RefusesATextOfMoreThan255Bytes)
{
    for (int field = 0; field < 4; ++field) {
        CWordPair pair;
        std::string* texts[] = {&pair.word, &pair.comment1, &pair.translation, &pair.comment2};
        *texts[field] = std::string(256, 'x');
        std::string out = "kept";
        // A 256-byte text in any of the four fields fails before anything is appended, so `out`
        // keeps its earlier contents.
        EXPECT_EQ(encodeEntry(pair, out), FlashcardStatus::TextTooLong) << field;
        EXPECT_EQ(out, "kept");
    }
}

TEST(FlashcardEntry, DecodesShortAndDamagedEntriesWithinTheirBytes)
{
    struct Case {
        const char* what;
        std::string entry;
        CWordPair expected;
    };
    // Missing texts decode as empty and a missing part of speech as 8, the code named Noun. A
    // length byte that promises more than is left takes only the bytes that remain, and those are
    // still descrambled, so the raw "ab" reads back as 'a' ^ 'l' and 'b' ^ 't'.
    const Case cases[] = {
        {"empty entry", "", {"", "", "", "", 8}},
        {"ends after the four texts", scrambled("dog") + scrambled("") + scrambled("Hund") + scrambled(""),
         {"dog", "", "Hund", "", 8}},
        {"ends after the first text", scrambled("dog"), {"dog", "", "", "", 8}},
        {"length byte larger than what is left", std::string(1, char(200 ^ 'R')) + "ab",
         {std::string{char('a' ^ 'l'), char('b' ^ 't')}, "", "", "", 8}},
        {"bytes after the part of speech are ignored",
         scrambled("a") + scrambled("") + scrambled("b") + scrambled("") + char(3) + "junk",
         {"a", "", "b", "", 3}},
    };
    for (const Case& c : cases) {
        // ExactBuffer holds just the entry's bytes, so decodeEntry is given nothing beyond them.
        const ExactBuffer exact(c.entry);
        EXPECT_EQ(decodeEntry(exact.view()), c.expected) << c.what;
    }
}

TEST(FlashcardEntry, ConvertsTextsToTheirCodePageAndCutsAt255Bytes)
{
    bool clipped = true;
    // Each Cyrillic letter becomes one byte in code page 1251, and clipped is set back to false
    // when nothing is cut.
    EXPECT_EQ(entryTextFromUtf16(u"\u043a\u043e\u0442", 1251, &clipped), "\xEA\xEE\xF2");
    EXPECT_FALSE(clipped);
    EXPECT_EQ(entryTextToUtf16("\xEA\xEE\xF2", 1251), u"\u043a\u043e\u0442");

    // 300 one-byte characters in 1252 are cut to the 255 bytes a length byte can count.
    EXPECT_EQ(entryTextFromUtf16(std::u16string(300, u'x'), 1252, &clipped).size(), 255u);
    EXPECT_TRUE(clipped);

    // In UTF-8 the cut never splits a character: 128 two-byte letters become 127.
    const std::string utf8 = entryTextFromUtf16(std::u16string(128, u'\u0436'), 65001, &clipped);
    EXPECT_TRUE(clipped);
    // 256 bytes would fit into 255 only by splitting the last letter, so the cut stops at 254.
    EXPECT_EQ(utf8.size(), 254u);
    EXPECT_EQ(entryTextToUtf16(utf8, 65001), std::u16string(127, u'\u0436'));
}

TEST(FlashcardPartOfSpeech, NamesAndAbbreviationsAgree)
{
    // Codes 0 to 17 have names, and 18 and above give an empty name.
    EXPECT_EQ(partOfSpeechName(0), "Adjective");
    EXPECT_EQ(partOfSpeechName(8), "Noun");
    EXPECT_EQ(partOfSpeechName(9), "Proper Noun");
    EXPECT_EQ(partOfSpeechName(17), "Verb");
    EXPECT_EQ(partOfSpeechName(18), "");
    EXPECT_EQ(partOfSpeechName(255), "");

    const struct {
        const char* abbreviation;
        uint8_t code;
    } cases[] = {{"A", 0}, {"ABBR", 1}, {"INTRJ", 7}, {"N", 8}, {"NPR", 9}, {"PHR", 12},
                 {"V", 17}, {"n", 255}, {"", 255}, {"NONE", 255}, {"ADVERB", 255}};
    // Abbreviations must match exactly, including case: lowercase "n", the empty text and unknown
    // words all give 255.
    for (const auto& c : cases) {
        EXPECT_EQ(partOfSpeechFromAbbreviation(c.abbreviation), c.code) << c.abbreviation;
    }
}

TEST(FlashcardLanguage, TableOrderCodesAndUnknownIdentifiers)
{
    // The table holds 29 languages; the first 26 are offered and the last three are listed but not
    // offered, and every entry is found again by its own id.
    ASSERT_EQ(languages().size(), 29u);
    ASSERT_EQ(offeredLanguages().size(), 26u);
    EXPECT_EQ(languages()[0].name, "Russian");
    EXPECT_EQ(languages()[1].name, "English");
    EXPECT_EQ(offeredLanguages()[25].name, "Ukrainian");
    EXPECT_EQ(languages()[28].name, "Hebrew");
    for (size_t i = 0; i < languages().size(); ++i) {
        EXPECT_EQ(languages()[i].offered, i < 26) << languages()[i].name;
        EXPECT_EQ(findLanguage(languages()[i].id), &languages()[i]);
    }

    const struct {
        uint16_t id;
        const char* name;
        const char* code3;
        const char* code2;
        unsigned codePage;
    } cases[] = {
        {25, "Russian", "Rus", "Ru", 1251},
        {0x0409, "English", "Eng", "En", 1252},  // only the low 10 bits count
        {0x081A, "Serbian", "Scc", "Sr", 1251},
        {254, "Bosnian", "Bos", "Bs", 1250},
        {41, "Farsi", "Per", "Fa", 1256},
        {0, "Unknown", "Unknown", "Unknown", 1252},
        {42, "Unknown", "Unknown", "Unknown", 1252},
    };
    // The identifier is reduced to its low 10 bits, so 0x0409 gives 9 (English) and 0x081A gives
    // 0x1A, which is 26 (Serbian); 0 and an id not in the table give Unknown with code page 1252.
    for (const auto& c : cases) {
        EXPECT_EQ(languageName(c.id), c.name) << c.id;
        EXPECT_EQ(languageCode3(c.id), c.code3) << c.id;
        EXPECT_EQ(languageCode2(c.id), c.code2) << c.id;
        EXPECT_EQ(languageCodePage(c.id), c.codePage) << c.id;
    }
}
