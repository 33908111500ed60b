/*
 * Checks how related products are found in a layered registry store, how a word and its language
 * travel between programs on the command line, and how such a product is launched. The fixture
 * writes only the read-only system layer of a store in a temporary folder. FindRelatedProduct then
 * picks one entry under the Related Software key by name prefix and version. relatedArguments
 * encodes a word as base64 of its code-page bytes plus a command-line language code, and
 * ParseRelatedCommandLine reverses this. LaunchRelated starts a found product with those
 * arguments.
 */
#include "common/related_software.h"

#include "common/atomic_file.h"
#include "common/base64.h"
#include "common/codepage.h"
#include "common/folders.h"
#include "common/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <set>

using namespace orvida;

namespace {

// A registry store in a temporary folder whose read-only system layer holds the entries, as
// the installer leaves them.
class RelatedRegistry : public ::testing::Test {
protected:
    // Only the system layer's folder is created, so the user file stays absent and every value
    // comes from the system layer.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.valid()) << m_folder.error();
        m_paths.user = m_folder.path() / "config" / "registry.reg";
        m_paths.system = m_folder.path() / "share" / "registry.reg";
        ASSERT_TRUE(createFolders(m_paths.system.parent_path()));
    }

    // The header line and blank line form the registry-export preamble the store expects. Each
    // test constructs its Registry only after the file is written.
    void writeSystem(const std::string& body)
    {
        ASSERT_TRUE(writeFileAtomically(m_paths.system,
                                        "Windows Registry Editor Version 5.00\n\n" + body));
    }

    // Builds one key section named by the product id. The trailing newline keeps concatenated
    // sections apart.
    static std::string entry(const std::string& id, const std::string& values)
    {
        return "[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software\\" + id + "]\n" + values + "\n";
    }

    // Each test gets its own folder with this prefix, so stores from different tests never mix.
    TemporaryFolder m_folder{"related-test-"};
    Registry::Paths m_paths;
};

} // namespace

// The lower-case entry has the highest version but is not chosen, so prefix matching is
// case-sensitive. The PV and ENRU entries fall outside the first prefix, and 3010 beats 2100.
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
    // relatedProductPrefix(FlashCards, "ENBG") is "RC-WIND-ENBG", so only the two RC-WIND-ENBG-T
    // entries compete here.
    const auto found = FindRelatedProduct(registry, relatedProductPrefix(RelatedKind::FlashCards, "ENBG"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "RC-WIND-ENBG-T-3010");
    // The version is read as a number from the last dash-separated part of the name, here 3010.
    EXPECT_EQ(found->id.versionValue, 3010);
    // The language field "ENBG" splits into two-letter codes, EN and BG.
    EXPECT_EQ(found->id.languageCodes(), (std::vector<std::string_view>{"EN", "BG"}));
    EXPECT_EQ(found->location, "/opt/rc30");
    EXPECT_EQ(found->executable, "/opt/rc30/recallo");
    EXPECT_EQ(found->lang1, "EN");
    // Lang2 is stored as binary, yet it comes back as the text the expectation shows.
    EXPECT_EQ(found->lang2, "BG");
    // The entry has no data_location value, and a missing value reads as empty.
    EXPECT_EQ(found->dataLocation, "");

    const auto phraseBook = FindRelatedProduct(registry, relatedProductPrefix(RelatedKind::PhraseBook, "ENBG"));
    ASSERT_TRUE(phraseBook.has_value());
    EXPECT_EQ(phraseBook->executable, "/opt/pv");
    // No entry starts with LX-WIND-ENBG, so nothing is found.
    EXPECT_FALSE(FindRelatedProduct(registry, "LX-WIND-ENBG").has_value());
}

// Both -T- and -NT- entries carry version 3010, so only enumeration order decides between them.
// The ENBGRU entry also starts with "RC-WIND-ENBG" but, at 1000, cannot win that lookup.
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

    // Only the ENBGRU entry matches this longer prefix, and its language field yields three codes.
    const auto longer = FindRelatedProduct(registry, "RC-WIND-ENBGRU");
    ASSERT_TRUE(longer.has_value());
    EXPECT_EQ(longer->id.languageCodes(), (std::vector<std::string_view>{"EN", "BG", "RU"}));
    EXPECT_EQ(longer->id.versionValue, 1000);
}

TEST_F(RelatedRegistry, ValuesThatCannotBeReadAreEmpty)
{
    // The slash plus the padding makes 512 characters for Location and 510 for data_location,
    // which brackets the length limit from both sides.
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
    // 1 slash + 509 letters = 510, so this value is read whole.
    EXPECT_EQ(found->dataLocation.size(), 510u);
}

TEST_F(RelatedRegistry, NoEntriesMeansNotFound)
{
    // This Registry is built before any system file exists, so it has no keys at all.
    Registry empty(m_paths);
    EXPECT_FALSE(FindRelatedProduct(empty, "RC-WIND-ENBG").has_value());
    // The parent key with no product subkeys must also give no result.
    writeSystem("[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software]\n");
    Registry keyOnly(m_paths);
    EXPECT_FALSE(FindRelatedProduct(keyOnly, "RC-WIND-ENBG").has_value());
}

// The overload without a Registry reads the process-wide store found through these two variables.
// setenv with 1 overwrites earlier values, and they stay set for the rest of the test process.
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
    // The table has 35 rows. The loop below proves that ids and codes are unique and that each
    // code maps back to its id.
    ASSERT_EQ(commandLineLanguages().size(), 35u);
    std::set<int> ids;
    std::set<std::string_view> codes;
    for (const auto& row : commandLineLanguages()) {
        EXPECT_TRUE(ids.insert(row.langId).second) << row.langId;
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
        EXPECT_EQ(languageFromCommandLineCode(row.code), row.langId) << row.code;
    }
    EXPECT_EQ(commandLineLanguageCode(9), "ENG");
    // 1033 & 0x3FF = 9, so a full identifier gives the same code as its primary language.
    EXPECT_EQ(commandLineLanguageCode(1033), "ENG");
    EXPECT_EQ(commandLineLanguageCode(2), "BUL");
    EXPECT_EQ(commandLineLanguageCode(246), "CHICSM");
    // An id missing from the table gives the text "Unknown", which is never accepted back as a
    // code.
    EXPECT_EQ(commandLineLanguageCode(3), "Unknown");
    // Codes are matched without regard to case, but only at their exact length, so "FREN" fails.
    EXPECT_EQ(languageFromCommandLineCode("fre"), 12);
    EXPECT_EQ(languageFromCommandLineCode("JpnKn"), 250);
    EXPECT_FALSE(languageFromCommandLineCode("FREN").has_value());
    EXPECT_FALSE(languageFromCommandLineCode("Unknown").has_value());
    EXPECT_FALSE(languageFromCommandLineCode("").has_value());

    // Each pair is a language identifier and its expected ANSI code page. 1026 & 0x3FF = 2 shares
    // 2's page, and the unlisted 999 falls back to 1252.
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
    // The prefix is the kind's two-letter code, then "-WIND-", then the language pair.
    EXPECT_EQ(relatedProductPrefix(RelatedKind::FlashCards, "ENBG"), "RC-WIND-ENBG");
    EXPECT_EQ(relatedProductPrefix(RelatedKind::PhraseBook, "ENBG"), "PV-WIND-ENBG");
    EXPECT_EQ(relatedProductPrefix(RelatedKind::Dictionary, "ENRU"), "LX-WIND-ENRU");
    EXPECT_EQ(relatedProgram(RelatedKind::FlashCards).displayName, "Recallo");
    EXPECT_EQ(relatedProgram(RelatedKind::FlashCards).pageAddress, "https://www.orvida.example/recallo");
    EXPECT_EQ(relatedProgram(RelatedKind::PhraseBook).displayName, "Parlando");
}

namespace {

// Builds the arguments in the only order the parser accepts: -W first, then -L.
std::vector<std::string> lookUpArgs(const std::string& word, const std::string& code)
{
    return {"-W", word, "-L", code};
}

} // namespace

TEST(RelatedCommandLine, AnAccentedFrenchWordTravelsAsItsCodePageBytes)
{
    // The word is converted to the code page of language 12 and then base64-encoded. -L carries
    // the table's code for 12.
    const std::vector<std::string> args = relatedArguments(u"caf\u00e9", 12);
    // Reference: printf 'caf\xe9' | base64
    EXPECT_EQ(args, (std::vector<std::string>{"-W", "Y2Fm6Q==", "-L", "FRE"}));
    const auto request = ParseRelatedCommandLine(args);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->word, u"caf\u00e9");
    EXPECT_EQ(request->langId, 12);
}

// Single-byte pages and UTF-8 pages must both round-trip. The emoji is a surrogate pair that must
// survive the UTF-8 path.
TEST(RelatedCommandLine, WordsRoundTripInTheirLanguagesPages)
{
    const std::pair<std::u16string, int> words[] = {
        {u"\u0434\u0443\u043c\u0430", 2},                // Bulgarian, 1251
        {u"\u0441\u043b\u043e\u0432\u043e", 1049},       // Russian as a full identifier
        {u"G\u00fc\u00e7l\u00fc", 31},                   // Turkish, 1254
        {u"\u3072\u3089\u304c\u306a", 250},              // Japanese kana, as UTF-8
        {u"n\u01d0 h\u01ceo \U0001F600", 241},           // romanisation with tone marks
        {u"two words", 9},
    };
    for (const auto& [word, lang] : words) {
        const auto args = relatedArguments(word, lang);
        ASSERT_EQ(args.size(), 4u);
        EXPECT_EQ(args[3], commandLineLanguageCode(lang));
        const auto request = ParseRelatedCommandLine(args);
        ASSERT_TRUE(request.has_value()) << args[1];
        EXPECT_TRUE(request->word == word) << args[1];
        // The parser returns the masked identifier, for example 1049 & 0x3FF = 25.
        EXPECT_EQ(request->langId, lang & 0x3FF);
    }
}

TEST(RelatedCommandLine, TheCallerCutsAndReplacesWhatDoesNotFit)
{
    // An empty word yields no arguments at all, not a -W with an empty value.
    EXPECT_TRUE(relatedArguments(u"", 9).empty());

    std::string bytes;
    // The Greek letter has no byte in language 12's page, so it becomes '?'.
    ASSERT_EQ(base64::decode(relatedArguments(u"\u03a9mega", 12)[1], bytes), base64::DecodeError::None);
    EXPECT_EQ(bytes, "?mega");

    ASSERT_EQ(base64::decode(relatedArguments(std::u16string(300, u'x'), 9)[1], bytes),
              base64::DecodeError::None);
    // 300 units are cut to 255 bytes before encoding.
    EXPECT_EQ(bytes, std::string(255, 'x'));
    // The longest word the caller sends arrives whole (a 256-byte word lost its last letter).
    const auto longest = ParseRelatedCommandLine(relatedArguments(std::u16string(300, u'\u00e9'), 12));
    ASSERT_TRUE(longest.has_value());
    EXPECT_EQ(longest->word, std::u16string(255, u'\u00e9'));

    // 200 two-byte UTF-8 characters: the cut falls inside the 128th, which is left out whole.
    const auto args = relatedArguments(std::u16string(200, u'\u01ce'), 241);
    ASSERT_EQ(base64::decode(args[1], bytes), base64::DecodeError::None);
    // Language 241 uses UTF-8, so each character takes two bytes. 127 × 2 = 254 bytes, because a
    // 128th character would need bytes 255 and 256.
    EXPECT_EQ(bytes.size(), 254u);
    const auto request = ParseRelatedCommandLine(args);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->word, std::u16string(127, u'\u01ce'));
}

TEST(RelatedCommandLine, TheReceiverRefusesWhatItCannotUse)
{
    // 257 decoded bytes exceed what the receiver takes. The 256 bytes below are still accepted.
    const std::string tooLong = base64::encode(std::string(257, 'a'));
    // Each case must be refused: missing or reordered flags, wrong flag spelling, unknown language
    // codes, malformed base64, too long or empty words, and bytes that do not decode in the
    // language's page.
    const std::vector<std::string> refused[] = {
        {},
        {"-W", "Y2Fm6Q=="},
        {"-W", "Y2Fm6Q==", "-L"},
        {"-L", "FRE", "-W", "Y2Fm6Q=="},
        {"-w", "Y2Fm6Q==", "-L", "FRE"},
        {"--W", "Y2Fm6Q==", "-L", "FRE"},
        lookUpArgs("Y2Fm6Q==", "FR"),
        lookUpArgs("Y2Fm6Q==", "FRENCH"),
        lookUpArgs("Y2Fm6Q==", "Unknown"),
        lookUpArgs("Y2Fm6Q", "FRE"),    // no fill
        lookUpArgs("Y2Fm 6Q==", "FRE"), // white space
        lookUpArgs("Y2Fm6Q=a", "FRE"),
        lookUpArgs(tooLong, "ENG"),
        lookUpArgs("", "ENG"),
        lookUpArgs("AA==", "ENG"),      // a NUL byte: the word is empty
        lookUpArgs("/w==", "JPNKN"),    // 0xFF is no UTF-8
    };
    for (const auto& args : refused) {
        EXPECT_FALSE(ParseRelatedCommandLine(args).has_value())
            << (args.size() > 1 ? args[1] : "") << " " << (args.size() > 3 ? args[3] : "");
    }

    // 256 bytes are accepted but cut to 255 units. The code is matched case-insensitively, and an
    // extra argument after the four is ignored.
    const auto request = ParseRelatedCommandLine(
        std::vector<std::string>{"-W", base64::encode(std::string(256, 'a')), "-L", "eng", "ignored"});
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->word, std::u16string(255, u'a'));
    EXPECT_EQ(request->langId, 9);

    // A NUL byte ends the word, so only the bytes before it are kept.
    const auto cut = ParseRelatedCommandLine(lookUpArgs(base64::encode(std::string("ab\0cd", 5)), "CHICSM"));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->word, u"ab");
    EXPECT_EQ(cut->langId, 246);
}

namespace {

// Waits for a file the started program writes when it is done (it is not our child).
bool waitForFile(const std::filesystem::path& path)
{
    // Polls 500 times at 10 ms, giving up after about five seconds.
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path)) {
            return true;
        }
        ::usleep(10 * 1000);
    }
    return false;
}

} // namespace

TEST_F(RelatedRegistry, LaunchingStartsTheEntrysProgramWithTheWord)
{
    const std::filesystem::path home = m_folder.path() / "Parlando";
    ASSERT_TRUE(createFolders(home));
    const std::filesystem::path program = home / "parlando";
    // The stand-in program records its working folder and arguments, one per line.
    ASSERT_TRUE(writeFileAtomically(program,
                                    "#!/bin/sh\n"
                                    "out=\"$(dirname \"$0\")/call\"\n"
                                    "pwd > \"$out.tmp\"\n"
                                    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                                    "mv \"$out.tmp\" \"$out\"\n"));
    // The script must be executable by its owner for the launch to start it.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // The entry's Location is the script's folder and its Executable is the script itself.
    writeSystem(entry("PV-WIND-ENBG-T-1000",
                      "\"Location\"=\"" + home.string() + "\"\n\"Executable\"=\"" + program.string() + "\"\n"));
    Registry registry(m_paths);
    const auto product = FindRelatedProduct(registry, relatedProductPrefix(RelatedKind::PhraseBook, "ENBG"));

    std::string message;
    // Started means the process was begun, not that it has finished. The script writes to a
    // temporary name and renames it, so the file appears complete.
    ASSERT_EQ(LaunchRelated(product, u"d\u00e9j\u00e0 vu", 12, &message), LaunchResult::Started) << message;
    ASSERT_TRUE(waitForFile(home / "call"));
    std::string recorded;
    ASSERT_TRUE(readFileCapped(home / "call", 4096, recorded));
    std::vector<std::string> lines;
    // Splits on newlines; each recorded line ends with one, so no trailing empty piece is added.
    for (size_t start = 0, end; (end = recorded.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(recorded.substr(start, end - start));
    }
    // Five lines: the working folder, then the four arguments.
    ASSERT_EQ(lines.size(), 5u) << recorded;
    // The program must run in the entry's Location. home is resolved with canonical, since the
    // recorded folder may be the resolved form.
    EXPECT_EQ(std::filesystem::path(lines[0]), std::filesystem::canonical(home));
    // Skips the folder line so the parser sees only the arguments.
    const auto request = ParseRelatedCommandLine(std::span(lines).subspan(1));
    ASSERT_TRUE(request.has_value()) << recorded;
    EXPECT_EQ(request->word, u"d\u00e9j\u00e0 vu");
    EXPECT_EQ(request->langId, 12);
}

TEST_F(RelatedRegistry, LaunchReportsMissingAndBrokenPrograms)
{
    // An absent product and a product without an executable both count as not installed.
    EXPECT_EQ(LaunchRelated(std::nullopt), LaunchResult::NotInstalled);
    RelatedProduct noExecutable;
    noExecutable.location = m_folder.path().string();
    EXPECT_EQ(LaunchRelated(noExecutable), LaunchResult::NotInstalled);

    RelatedProduct missing = noExecutable;
    missing.executable = (m_folder.path() / "no-such-program").string();
    std::string message;
    // An executable path that does not exist fails the launch and fills the message.
    EXPECT_EQ(LaunchRelated(missing, u"word", 9, &message), LaunchResult::Failed);
    EXPECT_FALSE(message.empty());
}
