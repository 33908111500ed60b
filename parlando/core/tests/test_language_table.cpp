/*
 * Checks LanguageTable's static lookups against fixed expected values. The tests cover row lookup
 * by product code and language number, database and sound file names, effective numbers and code
 * pages.
 */
#include "parlando/language_table.h"

#include <gtest/gtest.h>

using orvida::parlando::LanguageTable;

TEST(LanguageTable, HasFiftySixRowsWithTheProductsLanguages)
{
    ASSERT_EQ(LanguageTable::rows().size(), 56u);
    const int en = LanguageTable::findByProductCode("EN");
    const int bg = LanguageTable::findByProductCode("BG");
    // Row indexes differ from language numbers: the EN row is 14 but has language number 9.
    EXPECT_EQ(en, 14);
    EXPECT_EQ(bg, 6);
    EXPECT_EQ(LanguageTable::languageNumber(en), 9);
    EXPECT_EQ(LanguageTable::languageNumber(bg), 2);
    // The name joins the parts taken from the source row and the target row.
    EXPECT_EQ(LanguageTable::databaseFileName(en, bg), "ENGBUL.pv2");
    EXPECT_EQ(LanguageTable::databaseFileName(en, 2), ""); // Armenian has no data
    // There are 56 rows, so row 56 is past the end and gives an empty name.
    EXPECT_EQ(LanguageTable::databaseFileName(en, 56), "");
    // Product codes match case-sensitively.
    EXPECT_EQ(LanguageTable::findByProductCode("en"), -1);
    EXPECT_EQ(LanguageTable::findByLanguageNumber(17), 26); // first match wins
    EXPECT_EQ(LanguageTable::findByLanguageNumber(0), -1);
}

TEST(LanguageTable, EffectiveNumberPrefersTheScriptVariant)
{
    EXPECT_EQ(LanguageTable::effectiveNumber(28), 248); // Japanese (Romaji)
    EXPECT_EQ(LanguageTable::effectiveNumber(55), 241);
    EXPECT_EQ(LanguageTable::effectiveNumber(6), 2);
    // A negative row gives 0.
    EXPECT_EQ(LanguageTable::effectiveNumber(-1), 0);
}

TEST(LanguageTable, CodePagesOfLanguageNumbers)
{
    const struct {
        uint32_t number;
        unsigned codePage;
    } cases[] = {{1, 1256}, {41, 1256}, {2, 1251}, {25, 1251}, {9, 1252},   {29, 1252},
                 {13, 1255}, {21, 1250}, {24, 1250}, {31, 1254}, {42, 1258}, {17, 0},
                 {4, 0},     {0x402, 1251} /* masked with 0x3FF */,           {0x409, 1252}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageTable::codePage(c.number), c.codePage) << c.number;
}

TEST(LanguageTable, SoundFileNamesUseAtLeastTwoDigits)
{
    // Numbers are zero-padded to two digits; three-digit numbers are kept whole.
    EXPECT_EQ(LanguageTable::soundFileName(9), "phr_09.snd");
    EXPECT_EQ(LanguageTable::soundFileName(2), "phr_02.snd");
    EXPECT_EQ(LanguageTable::soundFileName(241), "phr_241.snd");
}
