/*
 * Checks the product-identifier code tables and the parser that splits an identifier such as
 * "LX-WIND-ENBG-T-3130" into type, platform, language codes, voice, edition and version. The table
 * test checks row counts and that no language code repeats. The parsing tests show what the parser
 * does with each field: a field that does not fit one kind is tried as the next kind, and an empty
 * or partly wrong identifier still gives a result with the remaining fields left at their
 * Unrecognised or None values.
 */
#include "common/product_id.h"

#include <gtest/gtest.h>

#include <set>

using namespace orvida;

TEST(ProductId, CodeTablesHaveTheirRowsAndUniqueCodes)
{
    EXPECT_EQ(productTypeCodes().size(), 17u);
    EXPECT_EQ(productPlatformCodes().size(), 16u);
    EXPECT_EQ(productVoiceCodes().size(), 4u);
    EXPECT_EQ(productEditionCodes().size(), 8u);
    // ASSERT stops the test here, before the duplicate scan below runs over a language table of
    // the wrong size.
    ASSERT_EQ(productLanguageCodes().size(), 59u);
    std::set<std::string_view> languages;
    for (const auto& row : productLanguageCodes()) {
        // insert().second is false for a code already in the set, so a repeated language code
        // fails and prints that code.
        EXPECT_TRUE(languages.insert(row.code).second) << row.code;
    }
    EXPECT_EQ(productTypeCode(ProductType::FlashCards), "RC");
    // Type codes are not all two letters, which is why the parser cannot split fields by width.
    EXPECT_EQ(productTypeCode(ProductType::Reserved10), "RPR10");
}

TEST(ProductId, TheDictionaryProgramsId)
{
    const ProductId id = parseProductId("LX-WIND-ENBG-T-3130");
    EXPECT_EQ(id.type, ProductType::Dictionary);
    EXPECT_EQ(id.platform, ProductPlatform::Windows);
    // The concatenated "ENBG" is split into two two-letter codes, and each language also carries a
    // display name.
    EXPECT_EQ(id.languageCodes(), (std::vector<std::string_view>{"EN", "BG"}));
    EXPECT_EQ(id.languages[1].name, "Bulgarian");
    EXPECT_EQ(id.voice, ProductVoice::Talking);
    EXPECT_EQ(id.edition, ProductEdition::None);
    EXPECT_EQ(id.major, 3);
    EXPECT_EQ(id.minor, 1);
    // The four version digits 3130 give major 3, minor 1 and build 30, while versionValue keeps
    // the whole number.
    EXPECT_EQ(id.build, 30);
    EXPECT_EQ(id.versionValue, 3130);
}

TEST(ProductId, FieldsThatDoNotFitAreTriedAsTheNextKind)
{
    struct Case {
        const char* text;
        ProductType type;
        ProductPlatform platform;
        std::vector<std::string_view> languages;
        ProductVoice voice;
        ProductEdition edition;
        int version;
    };
    using T = ProductType;
    using P = ProductPlatform;
    using V = ProductVoice;
    using E = ProductEdition;
    // In "RC-ENBG-3010" there is no platform field, so ENBG fails as a platform and is taken as
    // languages. In "WIND-ENBG" the type is missing. "ENBGX" keeps EN and BG and drops the
    // trailing X. Newlines separate fields just as dashes do. A three-digit version gives 0. Text
    // after a complete identifier is ignored. Lowercase codes match nothing.
    const Case cases[] = {
        {"PV-WIND-ZHMSMEN", T::PhraseBook, P::Windows, {"ZHMSM", "EN"}, V::None, E::None, 0},
        {"PV-WIND-ENEXRU-NT-B-2105", T::PhraseBook, P::Windows, {"ENEX", "RU"}, V::NotTalking, E::B, 2105},
        {"RC-ENBG-3010", T::FlashCards, P::Unrecognised, {"EN", "BG"}, V::None, E::None, 3010},
        {"WIND-ENBG", T::Unrecognised, P::Windows, {"EN", "BG"}, V::None, E::None, 0},
        {"LX\nLNX\nDEFR\nF\n0999", T::Dictionary, P::Linux, {"DE", "FR"}, V::None, E::F, 999},
        {"RC-WIND-ENBGX-T-3010", T::FlashCards, P::Windows, {"EN", "BG"}, V::Talking, E::None, 3010},
        {"RC-WIND-RSF1-RSF1", T::FlashCards, P::Windows, {}, V::Reserved1, E::Reserved1, 0},
        // An unknown field stops the parse there, since no later kind can take it.
        {"LX-XYZ-ENBG-T-3130", T::Dictionary, P::Unrecognised, {}, V::None, E::None, 0},
        {"LX-WIND-ENBG-T-313", T::Dictionary, P::Windows, {"EN", "BG"}, V::Talking, E::None, 0},
        {"LX-WIND-ENBG-T-3130-extra", T::Dictionary, P::Windows, {"EN", "BG"}, V::Talking, E::None, 3130},
        {"lx-wind-enbg-t-3130", T::Unrecognised, P::Unrecognised, {}, V::None, E::None, 0},
        {"", T::Unrecognised, P::Unrecognised, {}, V::None, E::None, 0},
        {"---", T::Unrecognised, P::Unrecognised, {}, V::None, E::None, 0},
    };
    // Each field is compared on its own, and the input text is streamed with the failure so the
    // failing row can be identified.
    for (const Case& c : cases) {
        const ProductId id = parseProductId(c.text);
        EXPECT_EQ(id.type, c.type) << c.text;
        EXPECT_EQ(id.platform, c.platform) << c.text;
        EXPECT_EQ(id.languageCodes(), c.languages) << c.text;
        EXPECT_EQ(id.voice, c.voice) << c.text;
        EXPECT_EQ(id.edition, c.edition) << c.text;
        EXPECT_EQ(id.versionValue, c.version) << c.text;
    }
}
