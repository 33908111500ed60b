/*
 * Tests locale files and LocaleTable: key hashing, string-line and header parsing and line
 * reading, then whole tables that ScanLocaleFiles builds from a per-test folder. A table lists the
 * valid .loc files it finds and selects one by id or index. Translate then looks a key up in the
 * selected file first and in Default.loc after, and returns the key itself when neither has it. A
 * missing Default.loc is reported through the LocaleMessages object given at construction.
 * LocalizeWindow and LocalizeMenu walk a LocalizableItem tree and replace each text that has an
 * entry.
 */
#include "common/locale_file.h"
#include "common/locale_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;
using orvida::LocaleTable;
using Variant = orvida::LocaleTable::Variant;

namespace {

// Records each error the table would show, as a text and caption pair, so tests can count and
// inspect them.
class RecordingMessages : public orvida::LocaleMessages {
public:
    void showError(std::u16string_view text, std::u16string_view caption) override
    {
        shown.emplace_back(std::u16string(text), std::u16string(caption));
    }
    std::vector<std::pair<std::u16string, std::u16string>> shown;
};

// A program folder of its own per test, with helpers to write locale files into it.
class LocaleFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep different tests and parallel runs out of each other's
        // folders; any leftover from an earlier run is removed first.
        m_dir = fs::temp_directory_path() /
                ("orvida-locale-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps bytes and line endings exactly as given, which the code-page and CRLF
        // cases depend on.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }

    // A complete locale file: header plus the given strings-section lines.
    void writeLocale(const std::string& name, int langId, const std::string& language,
                     const std::string& strings, int codePage = 1252)
    {
        // The header block comes first and [LOCALE STRINGS] after it; codePage defaults to 1252.
        write(name, "[HEADER]\nLANGUAGE=" + language + "\nCODEPAGE=" + std::to_string(codePage) +
                        "\nLANGID=" + std::to_string(langId) + "\n[LOCALE STRINGS]\n" + strings);
    }

    // File names in list order, which is also the order that index-based selection uses.
    std::vector<std::string> listedFiles(const LocaleTable& table) const
    {
        std::vector<std::string> names;
        for (const auto& l : table.locales()) {
            names.push_back(l.fileName);
        }
        return names;
    }

    fs::path m_dir;
    RecordingMessages m_messages;
};

} // namespace

TEST(LocaleFile, KeyHashIgnoresAsciiCaseOnly)
{
    // Letters are folded to ASCII upper case before h = h * 31 + c, so "ab" gives 'A' * 31 + 'B' =
    // 65 * 31 + 66 = 2081.
    EXPECT_EQ(orvida::localeKeyHash(u""), 0);
    EXPECT_EQ(orvida::localeKeyHash(u"ab"), 65 * 31 + 66);
    EXPECT_EQ(orvida::localeKeyHash(u"mmenu_Exit"), orvida::localeKeyHash(u"MMENU_EXIT"));
    // Non-ASCII letters are not folded.
    EXPECT_NE(orvida::localeKeyHash(u"\u00e9"), orvida::localeKeyHash(u"\u00c9"));
    // Wrap-around in 32 bits (value from Python: h = (h * 31 + ord(c)) & 0xFFFFFFFF).
    EXPECT_EQ(orvida::localeKeyHash(u"zzzzzzzz"), int32_t(uint32_t(0xBCCD4D00u)));
    // Only the first 255 units count, as for a looked-up key.
    const std::u16string longKey(300, u'k');
    // A 300-unit key and its 255-unit prefix hash alike, because only the first 255 units are
    // used.
    EXPECT_EQ(orvida::localeKeyHash(longKey), orvida::localeKeyHash(longKey.substr(0, 255)));
}

TEST(LocaleFile, StringLinesParseAsTheFormatSays)
{
    struct Case {
        const char* line;
        bool accepted;
        const char* key;
        const char* text;
    };
    // The rows show several rules. Key and text are trimmed of blanks, tabs and a trailing CR; the
    // key is upper-cased; the line splits at the first '='. In the text only lower-case \n, \r and
    // \t become control characters, while the key, being upper-cased first, also takes \T. A '#'
    // in the first column makes a comment, an empty key is refused, and other bytes stay
    // undecoded.
    const Case cases[] = {
        {"mmenu_Exit=Exit", true, "MMENU_EXIT", "Exit"},
        {"  MMENU_exit \t=   Quit now \r", true, "MMENU_EXIT", "Quit now"},
        {"k=a\\nb", true, "K", "a\nb"},
        {"k=a\\Nb", true, "K", "a\\Nb"},
        {"k=\\t\\r\\T", true, "K", "\t\r\\T"},
        {"menu\\tCtrl+F=x", true, "MENU\tCTRL+F", "x"},
        {"MENU\\TCtrl+F=x", true, "MENU\tCTRL+F", "x"},
        {"a\\n\\r=x", true, "A\n\r", "x"},
        {"k=   ", true, "K", ""},
        {"k=a=b", true, "K", "a=b"},
        {"#comment=x", false, "", ""},
        {" #key=x", true, "#KEY", "x"},
        {"no equals sign", false, "", ""},
        {"   =text", false, "", ""},
        {"k\xC0=\xE9", true, "K\xC0", "\xE9"},
    };
    for (const Case& c : cases) {
        const auto parsed = orvida::parseLocaleStringLine(c.line);
        ASSERT_EQ(parsed.has_value(), c.accepted) << c.line;
        if (parsed) {
            EXPECT_EQ(parsed->key, c.key) << c.line;
            EXPECT_EQ(parsed->text, c.text) << c.line;
        }
    }
}

TEST(LocaleFile, LongLinesAreCutWithoutSpillingIntoTheNextLine)
{
    const std::string longLine = "k=" + std::string(5000, 'x');
    std::string data = longLine + "\nnext=1\nlast";
    // Appended on its own line because a NUL inside a string literal would end its conversion to
    // std::string; the NUL and "hidden" come after the last line.
    data += '\0';
    data += "hidden";
    // fmemopen reads the string as a FILE without touching disk; it takes a writable buffer, hence
    // data.data().
    std::FILE* file = fmemopen(data.data(), data.size(), "rb");
    ASSERT_NE(file, nullptr);
    orvida::LocaleLineReader reader(file);
    std::string line;
    ASSERT_TRUE(reader.next(line));
    // The 5002-byte line comes back cut to the buffer size minus one for the terminator, and its
    // rest is dropped rather than returned as the next line.
    EXPECT_EQ(line.size(), orvida::kLocaleLineBufferBytes - 1);
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "next=1");
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "last"); // a NUL ends the text, as in a C string
    EXPECT_FALSE(reader.next(line));
    std::fclose(file);
}

TEST(LocaleFile, HeaderValidity)
{
    struct Case {
        const char* name;
        const char* file;
        bool valid;
        int langId;
        int codePage;
        std::u16string language;
    };
    // The rows show several rules. [HEADER] is found in any case on any line, with blanks and CR
    // allowed, and the block ends at the next bracketed line. LANGUAGE is decoded in the file's
    // code page, must stay under 20 bytes, and falls back to the given name when absent. LANGID
    // must be present and keeps its low 16 bits, which must be nonzero (65545 - 65536 = 9 passes,
    // 65536 gives 0 and fails). CODEPAGE defaults to 1252 and must be a known one.
    const Case cases[] = {
        {"plain", "[HEADER]\nLANGUAGE=English\nCODEPAGE=1252\nLANGID=9\n", true, 9, 1252, u"English"},
        {"any order, any case, blanks, CRLF",
         "junk=1\r\n [header] \r\nlangid = 2\r\nCodePage=1251\r\nLanguage = \xC1\xFA\xEB\xE3\xE0\xF0\xF1\xEA\xE8\r\n",
         true, 2, 1251, u"\u0411\u044a\u043b\u0433\u0430\u0440\u0441\u043a\u0438"},
        {"block ends at a bracket line",
         "[HEADER]\nLANGID=9\n[LOCALE STRINGS]\nLANGUAGE=Late\n", true, 9, 1252, u"fallback"},
        {"19 bytes fit", "[HEADER]\nLANGID=9\nLANGUAGE=1234567890123456789\n", true, 9, 1252,
         u"1234567890123456789"},
        {"LANGID keeps its low 16 bits", "[HEADER]\nLANGID=65545\n", true, 9, 1252, u"fallback"},
        {"no header line", "LANGUAGE=English\nLANGID=9\n", false, 0, 0, u""},
        {"20-byte LANGUAGE", "[HEADER]\nLANGID=9\nLANGUAGE=12345678901234567890\n", false, 0, 0, u""},
        {"LANGID 0", "[HEADER]\nLANGID=0\nLANGUAGE=x\n", false, 0, 0, u""},
        {"LANGID 65536", "[HEADER]\nLANGID=65536\n", false, 0, 0, u""},
        {"LANGID not a number", "[HEADER]\nLANGID=nine\n", false, 0, 0, u""},
        {"no LANGID", "[HEADER]\nLANGUAGE=English\n", false, 0, 0, u""},
        {"unknown code page", "[HEADER]\nLANGID=30\nCODEPAGE=874\n", false, 0, 0, u""},
        {"empty file", "", false, 0, 0, u""},
    };
    for (const Case& c : cases) {
        std::string data = c.file;
        // fmemopen may fail on a zero-size buffer, so the empty case reads an empty tmpfile
        // instead.
        std::FILE* file = data.empty() ? std::tmpfile() : fmemopen(data.data(), data.size(), "rb");
        ASSERT_NE(file, nullptr);
        orvida::LocaleLineReader reader(file);
        const auto header = orvida::readLocaleHeader(reader, "fallback");
        // Closed before the ASSERT so that a failing case does not leave the file open.
        std::fclose(file);
        ASSERT_EQ(header.has_value(), c.valid) << c.name;
        if (header) {
            EXPECT_EQ(header->langId, c.langId) << c.name;
            EXPECT_EQ(header->codePage, c.codePage) << c.name;
            EXPECT_EQ(header->name, c.language) << c.name;
        }
    }
}

TEST_F(LocaleFolder, WithoutAnyFileTheKeysShowAndTheUserIsTold)
{
    // A table that never loaded anything shows every key as it is.
    const LocaleTable fresh(Variant::Parlando);
    // A table that never scanned has no locales and lang id 0, so FormatErrorCode uses the raw
    // keys.
    EXPECT_EQ(fresh.localeCount(), 0u);
    EXPECT_EQ(fresh.CurrentLangId(), 0);
    // The code is printed with at least two digits (3 gives 03, while 201 stays 201), after the
    // untranslated "error_Error Code" key.
    EXPECT_EQ(fresh.FormatErrorCode(u"mbox_msg_Dictionary Error", 3),
              u"error_Error Code 03: mbox_msg_Dictionary Error");

    LocaleTable table(Variant::Lexidesk, &m_messages);
    // With an empty folder the scan fails. Variant::Lexidesk then lists one built-in entry with no
    // file name, id 9 and code page 1252, and it reports the missing default file once, with an
    // empty caption.
    EXPECT_FALSE(table.ScanLocaleFiles(m_dir));
    ASSERT_EQ(table.localeCount(), 1u);
    EXPECT_EQ(table.locales()[0].name, u"EnglishDefault");
    EXPECT_EQ(table.locales()[0].langId, 9);
    EXPECT_EQ(table.locales()[0].codePage, 1252);
    EXPECT_TRUE(table.locales()[0].fileName.empty());
    EXPECT_EQ(table.FormatErrorCode(u"mbox_msg_Dictionary Error", 3),
              u"error_Error Code 03: mbox_msg_Dictionary Error");
    EXPECT_EQ(table.FormatErrorCode(u"x", 201), u"error_Error Code 201: x");
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].first, u"Can't load default locale file");
    EXPECT_EQ(m_messages.shown[0].second, u"");
}

TEST_F(LocaleFolder, LocaleFileWinsAndDefaultFillsIn)
{
    writeLocale("Default.loc", 9, "English",
                "error_Error Code=Error Code\n"
                "mmenu_Exit=Exit\n"
                "mmenu_Help=Help\n"
                "mbox_capt_Error=Error\n");
    writeLocale("Bulgarian.loc", 2, "Bulgarian",
                "mmenu_Exit=\xC8\xE7\xF5\xEE\xE4\n"
                "error_Error Code=\xCA\xEE\xE4\n"
                "blank=   \n"
                "twice=first\n"
                "twice=second\n",
                1251);
    LocaleTable table(Variant::Lexidesk, &m_messages);
    ASSERT_TRUE(table.ScanLocaleFiles(m_dir));
    ASSERT_EQ(table.localeCount(), 2u);
    EXPECT_EQ(table.Translate(u"mmenu_Exit"), u"Exit");
    // After the scan the English Default.loc, id 9, is selected.
    EXPECT_EQ(table.CurrentLangId(), 9);

    ASSERT_TRUE(table.SelectLocaleById(2));
    EXPECT_EQ(table.CurrentLangId(), 2);
    EXPECT_EQ(table.Translate(u"mmenu_Exit"), u"\u0418\u0437\u0445\u043e\u0434");
    EXPECT_EQ(table.Translate(u"  MMENU_EXIT"), u"  MMENU_EXIT"); // blanks belong to a looked-up key
    EXPECT_EQ(table.Translate(u"MMENU_EXIT"), u"\u0418\u0437\u0445\u043e\u0434");
    EXPECT_EQ(table.Translate(u"mmenu_Help"), u"Help");
    // A value of only blanks trims to an empty text that still counts as an entry; of two lines
    // with one key, the first wins.
    EXPECT_EQ(table.Translate(u"blank"), u"");
    EXPECT_EQ(table.Translate(u"twice"), u"first");
    EXPECT_EQ(table.Translate(u"mbox_msg_Unknown Key"), u"mbox_msg_Unknown Key");
    // Both parts are looked up: the prefix comes from Bulgarian.loc, and "Error" from Default.loc
    // because Bulgarian.loc lacks that key.
    EXPECT_EQ(table.FormatErrorCode(u"mbox_capt_Error", 5), u"\u041a\u043e\u0434 05: Error");
    // 5 from Bulgarian (twice stored twice) + 2 from Default (Exit and Error Code skipped).
    EXPECT_EQ(table.stringCount(), 7u);
    EXPECT_TRUE(m_messages.shown.empty());

    // A failed selection keeps the current locale; index 2 is past the two listed locales.
    EXPECT_FALSE(table.SelectLocaleById(7));
    EXPECT_EQ(table.CurrentLangId(), 2);
    EXPECT_FALSE(table.SelectLocaleByIndex(2));
    ASSERT_TRUE(table.SelectLocaleByIndex(0));
    EXPECT_EQ(table.Translate(u"mmenu_Exit"), u"Exit");
}

TEST_F(LocaleFolder, DefaultTextsAreReadInTheSelectedCodePage)
{
    // "Default.loc"'s own header is not consulted: its bytes follow the selected language.
    writeLocale("Default.loc", 9, "English", "word=\xE9\n");
    writeLocale("Russian.loc", 25, "Russian", "", 1251);
    LocaleTable table(Variant::Lexidesk);
    ASSERT_TRUE(table.ScanLocaleFiles(m_dir));
    // Selecting another locale rereads Default.loc, so the same byte decodes anew in the newly
    // selected code page.
    EXPECT_EQ(table.Translate(u"word"), u"\u00e9");
    ASSERT_TRUE(table.SelectLocaleById(25));
    EXPECT_EQ(table.Translate(u"word"), u"\u0439");
}

TEST_F(LocaleFolder, KeysAreReadInTheSystemOrTheFileCodePage)
{
    writeLocale("Default.loc", 9, "English", "");
    writeLocale("Russian.loc", 25, "Russian", "key\xC0=x\n", 1251);
    LocaleTable lexidesk(Variant::Lexidesk);
    ASSERT_TRUE(lexidesk.ScanLocaleFiles(m_dir));
    ASSERT_TRUE(lexidesk.SelectLocaleById(25));
    // Under Variant::Lexidesk the key byte is not decoded in the file's 1251 code page, which is
    // why the lookup with U+0410 misses. Under Variant::Parlando it is, so the lookup below hits.
    EXPECT_EQ(lexidesk.Translate(u"key\u00c0"), u"x");
    EXPECT_EQ(lexidesk.Translate(u"key\u0410"), u"key\u0410");

    LocaleTable parlando(Variant::Parlando);
    ASSERT_TRUE(parlando.ScanLocaleFiles(m_dir));
    ASSERT_TRUE(parlando.SelectLocaleById(25));
    EXPECT_EQ(parlando.Translate(u"key\u0410"), u"x");
}

TEST_F(LocaleFolder, MenuKeysWithTabsAndCommentsMatchWhatTheProgramShows)
{
    writeLocale("Default.loc", 9, "English",
                "mmenu_Search in the dictionary\\tCtrl+F=Search\\tCtrl+F\n"
                "MMENU_FIND\\TF3=Find\\TF3\n"
                "#comment=hidden\n"
                " #key=shown\n"
                "multi=one\\ntwo\n");
    LocaleTable table(Variant::Lexidesk);
    ASSERT_TRUE(table.ScanLocaleFiles(m_dir));
    // A key's \t escape matches a real tab in the looked-up text, while in the text only
    // lower-case \t is turned, so "Find\TF3" keeps its backslash.
    EXPECT_EQ(table.Translate(u"mmenu_Search in the dictionary\tCtrl+F"), u"Search\tCtrl+F");
    EXPECT_EQ(table.Translate(u"mmenu_Find\tF3"), u"Find\\TF3");
    // A '#' in the first column hides the line; after a blank it is part of the key.
    EXPECT_EQ(table.Translate(u"#comment"), u"#comment");
    EXPECT_EQ(table.Translate(u"#key"), u"shown");
    EXPECT_EQ(table.Translate(u"multi"), u"one\ntwo");
}

TEST_F(LocaleFolder, EnglishComesFirstInLexideskOnly)
{
    writeLocale("A_German.loc", 7, "Deutsch", "");
    writeLocale("B_English.loc", 9, "English B", "who=B\n");
    writeLocale("C_English.loc", 9, "English C", "who=C\n");
    writeLocale("Default.loc", 9, "English", "who=Default\n");
    LocaleTable lexidesk(Variant::Lexidesk);
    ASSERT_TRUE(lexidesk.ScanLocaleFiles(m_dir));
    // Under Variant::Lexidesk only the first id-9 file moves to the front, and the rest keep name
    // order, Default.loc included. Variant::Parlando keeps plain name order.
    EXPECT_EQ(listedFiles(lexidesk),
              (std::vector<std::string>{"B_English.loc", "A_German.loc", "C_English.loc", "Default.loc"}));
    ASSERT_TRUE(lexidesk.SelectLocaleById(9));
    // Selecting id 9 picks the first matching entry, index 0, so B_English.loc's text wins over
    // Default.loc's.
    EXPECT_EQ(lexidesk.currentLocale(), 0u);
    EXPECT_EQ(lexidesk.Translate(u"who"), u"B");

    LocaleTable parlando(Variant::Parlando);
    ASSERT_TRUE(parlando.ScanLocaleFiles(m_dir));
    EXPECT_EQ(listedFiles(parlando),
              (std::vector<std::string>{"A_German.loc", "B_English.loc", "C_English.loc", "Default.loc"}));
    EXPECT_EQ(parlando.locales()[1].name, u"English B");
}

TEST_F(LocaleFolder, OnlyValidFilesWithShortNamesAreListed)
{
    writeLocale("Default.loc", 9, "English", "");
    writeLocale("12345678901234567.loc", 2, "Twenty", "");   // 21 characters
    writeLocale("1234567890123456.loc", 25, "Nineteen", ""); // 20 characters
    writeLocale("upper.LOC", 12, "French", "");
    write("broken_noheader.loc", "LANGID=7\n");
    write("notes.txt", "[HEADER]\nLANGID=5\n");
    fs::create_directory(m_dir / "folder.loc");
    LocaleTable table(Variant::Lexidesk);
    ASSERT_TRUE(table.ScanLocaleFiles(m_dir));
    // A file is listed when its name has at most 20 characters and ends in .loc in any case, and
    // it is a regular file with a valid header. The 21-character name, the header-less file, the
    // .txt file and the directory are left out.
    EXPECT_EQ(listedFiles(table),
              (std::vector<std::string>{"Default.loc", "1234567890123456.loc", "upper.LOC"}));
}

TEST_F(LocaleFolder, MatchesButNoValidFile)
{
    write("broken_nolangid.loc", "[HEADER]\nLANGUAGE=X\n");
    LocaleTable lexidesk(Variant::Lexidesk, &m_messages);
    // A .loc file exists but none is valid: Variant::Lexidesk lists nothing and has nothing to
    // select, unlike the empty-folder case above.
    EXPECT_FALSE(lexidesk.ScanLocaleFiles(m_dir));
    EXPECT_EQ(lexidesk.localeCount(), 0u);
    EXPECT_EQ(lexidesk.CurrentLangId(), 0);
    EXPECT_FALSE(lexidesk.SelectLocaleByIndex(0));

    LocaleTable parlando(Variant::Parlando);
    EXPECT_FALSE(parlando.ScanLocaleFiles(m_dir));
    // Variant::Parlando instead adds its built-in entry, named "Default English", with id 9.
    ASSERT_EQ(parlando.localeCount(), 1u);
    EXPECT_EQ(parlando.locales()[0].name, u"Default English");
    EXPECT_EQ(parlando.CurrentLangId(), 9);
    EXPECT_TRUE(parlando.locales()[0].fileName.empty());
}

TEST_F(LocaleFolder, ASelectedFileThatVanishedFallsBackToDefault)
{
    writeLocale("Default.loc", 9, "English", "mmenu_Exit=Exit\n");
    writeLocale("French.loc", 12, "Fran\xE7" "ais", "mmenu_Exit=Quitter\n");
    LocaleTable table(Variant::Lexidesk, &m_messages);
    ASSERT_TRUE(table.ScanLocaleFiles(m_dir));
    EXPECT_EQ(table.locales()[1].name, u"Fran\u00e7ais");
    fs::remove(m_dir / "French.loc");
    // Selection still succeeds because the file was listed; its strings cannot be read, so only
    // Default.loc's texts load.
    EXPECT_TRUE(table.SelectLocaleById(12));
    EXPECT_EQ(table.Translate(u"mmenu_Exit"), u"Exit");
    // ReloadStrings reports failure for the vanished selected file even though Default.loc loaded.
    EXPECT_FALSE(table.ReloadStrings());
    EXPECT_TRUE(m_messages.shown.empty()); // only a missing "Default.loc" is reported

    fs::remove(m_dir / "Default.loc");
    EXPECT_FALSE(table.ReloadStrings());
    // With both files gone no string is left, and only now is the missing default reported.
    EXPECT_EQ(table.stringCount(), 0u);
    EXPECT_EQ(m_messages.shown.size(), 1u);
}

TEST_F(LocaleFolder, LimitsAreKeptWithoutHarm)
{
    std::string many;
    for (int i = 0; i < 1500; ++i) {
        many += "key" + std::to_string(i) + "=text" + std::to_string(i) + "\n";
    }
    many += "long=" + std::string(3000, 'y') + "\n";
    // The first "long" is cut to 255 units. With key0 through key998 that makes the stored entries
    // reach kMaxStrings, so key999, the later "long" and every key after them are dropped.
    writeLocale("Default.loc", 9, "English", "long=" + std::string(3000, 'z') + "\n" + many);
    for (int i = 0; i < 30; ++i) {
        // Thirty more files plus Default.loc exceed kMaxLocales, and the list stops at that count.
        writeLocale("L" + std::to_string(i) + ".loc", 100 + i, "L" + std::to_string(i), "");
    }
    LocaleTable table(Variant::Parlando);
    ASSERT_TRUE(table.ScanLocaleFiles(m_dir));
    EXPECT_EQ(table.localeCount(), LocaleTable::kMaxLocales);
    EXPECT_EQ(table.stringCount(), LocaleTable::kMaxStrings);
    EXPECT_EQ(table.Translate(u"long"), std::u16string(255, u'z'));
    EXPECT_EQ(table.Translate(u"key998"), u"text998");
    EXPECT_EQ(table.Translate(u"key999"), u"key999");
}

TEST_F(LocaleFolder, TranslatePhraseLooksUpLanguageNames)
{
    writeLocale("Default.loc", 9, "English",
                "LANG_Chinese_Mandarine_Simplified=Mandarin\nLANG_English=English (UK)\n");
    LocaleTable table(Variant::Parlando);
    ASSERT_TRUE(table.ScanLocaleFiles(m_dir));
    // As the results show, the phrase becomes "LANG_" plus the words joined by underscores,
    // without parentheses, and is looked up ignoring ASCII case. A phrase with no entry comes back
    // unchanged.
    EXPECT_EQ(table.TranslatePhrase(u"Chinese (Mandarine Simplified)"), u"Mandarin");
    EXPECT_EQ(table.TranslatePhrase(u"english"), u"English (UK)");
    EXPECT_EQ(table.TranslatePhrase(u"Old Norse (runic)"), u"Old Norse (runic)");
}

namespace {

// A window or menu tree in memory. A menu entry that opens a submenu holds it as the single
// element of `submenu`, a menu whose children are its entries.
struct FakeNode {
    std::u16string text;
    bool separator = false;
    std::vector<FakeNode> children;
    std::vector<FakeNode> submenu;
};

FakeNode node(std::u16string text, std::vector<FakeNode> children = {})
{
    return FakeNode{std::move(text), false, std::move(children), {}};
}

FakeNode entry(std::u16string text, std::vector<FakeNode> submenuEntries = {})
{
    FakeNode n{std::move(text), false, {}, {}};
    // An empty list leaves the entry without a submenu, so submenu() returns null for it.
    if (!submenuEntries.empty()) {
        n.submenu.push_back(node(u"", std::move(submenuEntries)));
    }
    return n;
}

// `log` records the texts in the order they were set.
class FakeItem : public orvida::LocalizableItem {
public:
    // Holds references, so the FakeNode tree and the log must outlive every FakeItem made from
    // them, children included.
    FakeItem(FakeNode& n, std::vector<std::u16string>& log) : m_node(n), m_log(log) {}
    std::u16string text() const override { return m_node.text; }
    void setText(std::u16string_view text) override
    {
        m_node.text = text;
        m_log.emplace_back(text);
    }
    size_t childCount() const override { return m_node.children.size(); }
    std::unique_ptr<LocalizableItem> child(size_t i) override
    {
        // Each call wraps the same node anew, so setText through the wrapper changes the tree the
        // test inspects; at() throws on a bad index.
        return std::make_unique<FakeItem>(m_node.children.at(i), m_log);
    }
    bool isSeparator() const override { return m_node.separator; }
    std::unique_ptr<LocalizableItem> submenu() override
    {
        return m_node.submenu.empty() ? nullptr : std::make_unique<FakeItem>(m_node.submenu[0], m_log);
    }

private:
    FakeNode& m_node;
    std::vector<std::u16string>& m_log;
};

} // namespace

TEST_F(LocaleFolder, WindowsAndMenusAreLocalisedAllTheWayDown)
{
    writeLocale("Default.loc", 9, "English",
                "dlg_Capt_Options=Options\ndlg_OK=OK\ndlg_Deep=Deep\n"
                "mmenu_File=File\nmmenu_Open=Open\nmmenu_Recent=Recent\nmmenu_Exit=Exit\nmmenu_Sep=BAD\n");
    LocaleTable table(Variant::Lexidesk);
    ASSERT_TRUE(table.ScanLocaleFiles(m_dir));

    FakeNode dialog = node(u"dlg_Capt_Options",
                           {node(u"dlg_OK"), node(u"group", {node(u"", {node(u"dlg_Deep")})})});
    std::vector<std::u16string> log;
    FakeItem window(dialog, log);
    table.LocalizeWindow(window);
    EXPECT_EQ(dialog.text, u"Options");
    EXPECT_EQ(dialog.children[0].text, u"OK");
    EXPECT_EQ(dialog.children[1].text, u"group"); // no entry: left as it is
    EXPECT_EQ(dialog.children[1].children[0].children[0].text, u"Deep");

    FakeNode separator = entry(u"mmenu_Sep");
    // A separator keeps its text even though Default.loc has an entry for it.
    separator.separator = true;
    FakeNode bar = node(u"", {entry(u"mmenu_File", {entry(u"mmenu_Recent", {entry(u"mmenu_Open")}),
                                                    separator, entry(u"mmenu_Exit")})});
    log.clear();
    FakeItem menu(bar, log);
    // LocalizeMenu returns the very item it was given.
    EXPECT_EQ(&table.LocalizeMenu(menu), &menu);
    const FakeNode& file = bar.children[0];
    EXPECT_EQ(file.text, u"File");
    EXPECT_EQ(file.submenu[0].children[0].text, u"Recent");
    EXPECT_EQ(file.submenu[0].children[0].submenu[0].children[0].text, u"Open");
    EXPECT_EQ(file.submenu[0].children[1].text, u"mmenu_Sep");
    EXPECT_EQ(file.submenu[0].children[2].text, u"Exit");
    // A submenu is localised before the entry that opens it.
    EXPECT_EQ(log, (std::vector<std::u16string>{u"Open", u"Recent", u"Exit", u"File"}));
}
