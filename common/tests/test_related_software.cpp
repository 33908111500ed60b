#include "common/related_software.h"

#include "common/atomic_file.h"
#include "common/codepage.h"
#include "common/folders.h"
#include "common/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace orvida;

namespace {

// A registry store in a temporary folder whose read-only system layer holds the entries, as
// the installer leaves them.
class RelatedRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.valid()) << m_folder.error();
        m_paths.user = m_folder.path() / "config" / "registry.reg";
        m_paths.system = m_folder.path() / "share" / "registry.reg";
        ASSERT_TRUE(createFolders(m_paths.system.parent_path()));
    }

    void writeSystem(const std::string& body)
    {
        ASSERT_TRUE(writeFileAtomically(m_paths.system,
                                        "Windows Registry Editor Version 5.00\n\n" + body));
    }

    static std::string entry(const std::string& id, const std::string& values)
    {
        return "[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software\\" + id + "]\n" + values + "\n";
    }

    TemporaryFolder m_folder{"related-test-"};
    Registry::Paths m_paths;
};

} // namespace

TEST_F(RelatedRegistry, TheNewestMatchingProductWins)
{
    writeSystem(entry("RC-WIND-ENBG-T-2100", "\"Location\"=\"/opt/rc21\"\n\"Executable\"=\"/opt/rc21/recallo\"\n") +
                entry("RC-WIND-ENBG-T-3010",
                      "\"Location\"=\"/opt/rc30\"\n\"Executable\"=\"/opt/rc30/recallo\"\n"
                      "\"Lang1\"=\"EN\"\n\"Lang2\"=hex:42,47\n") +
                entry("rc-wind-enbg-t-9999", "\"Executable\"=\"/opt/lower\"\n") +
                entry("PV-WIND-ENBG-T-9000", "\"Executable\"=\"/opt/pv\"\n") +
                entry("RC-WIND-ENRU-T-9000", "\"Executable\"=\"/opt/enru\"\n"));
    Registry registry(m_paths);
    const auto found = FindRelatedProduct(registry, relatedProductPrefix(RelatedKind::FlashCards, "ENBG"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "RC-WIND-ENBG-T-3010");
    EXPECT_EQ(found->id.versionValue, 3010);
    EXPECT_EQ(found->id.languageCodes(), (std::vector<std::string_view>{"EN", "BG"}));
    EXPECT_EQ(found->location, "/opt/rc30");
    EXPECT_EQ(found->executable, "/opt/rc30/recallo");
    EXPECT_EQ(found->lang1, "EN");
    EXPECT_EQ(found->lang2, "BG");
    EXPECT_EQ(found->dataLocation, "");

    const auto phraseBook = FindRelatedProduct(registry, relatedProductPrefix(RelatedKind::PhraseBook, "ENBG"));
    ASSERT_TRUE(phraseBook.has_value());
    EXPECT_EQ(phraseBook->executable, "/opt/pv");
    EXPECT_FALSE(FindRelatedProduct(registry, "LX-WIND-ENBG").has_value());
}

TEST_F(RelatedRegistry, LongerNamesCountAndTiesKeepTheFirstEnumerated)
{
    writeSystem(entry("RC-WIND-ENBG-T-3010", "\"Executable\"=\"/opt/t\"\n") +
                entry("RC-WIND-ENBG-NT-3010", "\"Executable\"=\"/opt/nt\"\n") +
                entry("RC-WIND-ENBGRU-T-1000", "\"Executable\"=\"/opt/ru\"\n"));
    Registry registry(m_paths);
    // Enumeration is in name order: "-NT-" before "-T-".
    const auto tie = FindRelatedProduct(registry, "RC-WIND-ENBG");
    ASSERT_TRUE(tie.has_value());
    EXPECT_EQ(tie->executable, "/opt/nt");

    const auto longer = FindRelatedProduct(registry, "RC-WIND-ENBGRU");
    ASSERT_TRUE(longer.has_value());
    EXPECT_EQ(longer->id.languageCodes(), (std::vector<std::string_view>{"EN", "BG", "RU"}));
    EXPECT_EQ(longer->id.versionValue, 1000);
}

TEST_F(RelatedRegistry, ValuesThatCannotBeReadAreEmpty)
{
    writeSystem(entry("LX-WIND-ENBG-T-3130",
                      "\"Location\"=\"/" + std::string(511, 'a') + "\"\n"
                      "\"Executable\"=dword:00000001\n"
                      "\"Lang1\"=\"ENGL\"\n"
                      "\"data_location\"=\"/" + std::string(509, 'd') + "\"\n"));
    Registry registry(m_paths);
    const auto found = FindRelatedProduct(registry, "LX-WIND-ENBG");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->location, "");    // 512 characters do not fit
    EXPECT_EQ(found->executable, "");  // not a text
    EXPECT_EQ(found->lang1, "");       // four bytes do not fit
    EXPECT_EQ(found->dataLocation.size(), 510u);
}

TEST_F(RelatedRegistry, NoEntriesMeansNotFound)
{
    Registry empty(m_paths);
    EXPECT_FALSE(FindRelatedProduct(empty, "RC-WIND-ENBG").has_value());
    writeSystem("[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software]\n");
    Registry keyOnly(m_paths);
    EXPECT_FALSE(FindRelatedProduct(keyOnly, "RC-WIND-ENBG").has_value());
}

TEST_F(RelatedRegistry, TheProcessWideStoreFollowsTheEnvironment)
{
    writeSystem(entry("PV-WIND-ENBG-T-1000", "\"Executable\"=\"/opt/pv\"\n"));
    ::setenv("ORVIDA_REGISTRY", m_paths.user.c_str(), 1);
    ::setenv("ORVIDA_SYSTEM_REGISTRY", m_paths.system.c_str(), 1);
    const auto found = FindRelatedProduct("PV-WIND-ENBG");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->executable, "/opt/pv");
}

TEST(RelatedTables, CommandLineCodesAndCodePages)
{
    ASSERT_EQ(commandLineLanguages().size(), 35u);
    std::set<int> ids;
    std::set<std::string_view> codes;
    for (const auto& row : commandLineLanguages()) {
        EXPECT_TRUE(ids.insert(row.langId).second) << row.langId;
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
        EXPECT_EQ(languageFromCommandLineCode(row.code), row.langId) << row.code;
    }
    EXPECT_EQ(commandLineLanguageCode(9), "ENG");
    EXPECT_EQ(commandLineLanguageCode(1033), "ENG");
    EXPECT_EQ(commandLineLanguageCode(2), "BUL");
    EXPECT_EQ(commandLineLanguageCode(246), "CHICSM");
    EXPECT_EQ(commandLineLanguageCode(3), "Unknown");
    EXPECT_EQ(languageFromCommandLineCode("fre"), 12);
    EXPECT_EQ(languageFromCommandLineCode("JpnKn"), 250);
    EXPECT_FALSE(languageFromCommandLineCode("FREN").has_value());
    EXPECT_FALSE(languageFromCommandLineCode("Unknown").has_value());
    EXPECT_FALSE(languageFromCommandLineCode("").has_value());

    const std::pair<int, unsigned> pages[] = {
        {2, 1251}, {25, 1251}, {1026, 1251}, {9, 1252}, {12, 1252}, {7, 1252}, {5, 1250},
        {31, 1254}, {13, 1255}, {1, 1256}, {37, 1257}, {42, 1258}, {254, 1250}, {18, 65001},
        {250, 65001}, {241, 65001}, {999, 1252},
    };
    for (const auto& [lang, page] : pages) {
        EXPECT_EQ(ansiCodePageForLanguage(lang), page) << lang;
    }
    // Every command-line language has a page the conversion module can write.
    for (const auto& row : commandLineLanguages()) {
        EXPECT_TRUE(codepage::isSupported(ansiCodePageForLanguage(row.langId))) << row.code;
    }
}

TEST(RelatedTables, SisterPrograms)
{
    EXPECT_EQ(relatedProductPrefix(RelatedKind::FlashCards, "ENBG"), "RC-WIND-ENBG");
    EXPECT_EQ(relatedProductPrefix(RelatedKind::PhraseBook, "ENBG"), "PV-WIND-ENBG");
    EXPECT_EQ(relatedProductPrefix(RelatedKind::Dictionary, "ENRU"), "LX-WIND-ENRU");
    EXPECT_EQ(relatedProgram(RelatedKind::FlashCards).displayName, "Recallo");
    EXPECT_EQ(relatedProgram(RelatedKind::FlashCards).pageAddress, "https://www.orvida.example/recallo");
    EXPECT_EQ(relatedProgram(RelatedKind::PhraseBook).displayName, "Parlando");
}
