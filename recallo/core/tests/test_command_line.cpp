/*
 * Runs runCommandLine end to end against a temporary registry store and a per-test temporary
 * folder, checking exit codes and printed text. An import of a tab-separated file must produce a
 * dictionary file and a registry listing, which export and info then read back. Bad input must be
 * reported line by line with nothing written. Damaged or missing dictionaries must return 2 with
 * no partial output.
 */
#include "recallo/command_line.h"

#include "common/flashcard/exchange_file.h"
#include "common/folders.h"
#include "common/registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace recallo;
namespace fs = std::filesystem;

namespace {

// The command line uses the process-wide registry store; point it into a temporary folder
// before its first use.
class CommandLine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The home folder is a function-local static, so it lasts for the whole run. The
        // environment variables are set before any test touches the registry.
        static orvida::TemporaryFolder home("recallo-cli-");
        s_home = &home;
        ::setenv("ORVIDA_REGISTRY", (home.path() / "registry.reg").c_str(), 1);
        ::setenv("ORVIDA_SYSTEM_REGISTRY", (home.path() / "none.reg").c_str(), 1);
    }
    CommandLine()
    {
        // The product ID selects the registry root under which the import lists the dictionary, as
        // the key read in ImportThenExportAndInfo shows.
        context.productId = "RC-WIND-ENBG-NT-3130";
        context.userDictionaries = folder.path() / "Dictionaries";
    }
    int run(std::vector<std::string> args)
    {
        // Both streams are cleared, so each call's output is checked on its own.
        out.str({});
        err.str({});
        return runCommandLine(args, context, out, err);
    }
    fs::path write(const std::string& name, const std::string& text)
    {
        // The file is written in binary mode so that the '\r\n' in the test data reaches it
        // unchanged.
        std::ofstream(folder.path() / name, std::ios::binary) << text;
        return folder.path() / name;
    }

    static orvida::TemporaryFolder* s_home;
    orvida::TemporaryFolder folder{"recallo-cli-case-"};
    CommandLineContext context;
    std::ostringstream out, err;
};

orvida::TemporaryFolder* CommandLine::s_home = nullptr;

} // namespace

TEST_F(CommandLine, ImportThenExportAndInfo)
{
    // The input covers a blank line, a CRLF ending, and empty third and fourth fields before a
    // part of speech written in lower case.
    const std::string tsv = "\xEF\xBB\xBF"
                            "apple\tябълка\n"
                            "house\tкъща\tbuilding\tдом\tNoun\r\n"
                            "\n"
                            "to run\tтичам\t\t\tverb\n";
    const fs::path input = write("words.tsv", tsv);
    ASSERT_EQ(run({"--import", input.string(), "--name", "My words", "--langs", "en,BG"}), 0) << err.str();
    // The file name joins the capitalised language codes and the dictionary name, so en,BG gives
    // EnBg.
    const fs::path file = context.userDictionaries / "EnBg_My words.wfc";
    EXPECT_TRUE(fs::exists(file));
    const auto listed = orvida::Registry::instance().value(
        "Software\\Orvida\\RC-WIND-ENBG-NT-3130\\Recallo\\Dictionaries", "My words (English<->Bulgarian)");
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->text, file.string());

    ASSERT_EQ(run({"--export", file.string()}), 0) << err.str();
    // Export writes LF endings only and turns 'verb' into 'Verb'.
    EXPECT_EQ(out.str(), "apple\tябълка\n"
                         "house\tкъща\tbuilding\tдом\tNoun\n"
                         "to run\tтичам\t\t\tVerb\n");
    ASSERT_EQ(run({"--info", file.string()}), 0);
    EXPECT_EQ(out.str(), "Name: My words\nLanguages: English -> Bulgarian\nForm: working\nWord pairs: 3\n"
                         "1. apple = ябълка\n"
                         "2. house (building) = къща (дом) [Noun]\n"
                         "3. to run = тичам [Verb]\n");

    // The same name again is refused, and nothing is overwritten.
    EXPECT_EQ(run({"--import", input.string(), "--name", "my words", "--langs", "en,bg"}), 1);
    // The name check ignores case, since 'my words' clashes with 'My words'.
    EXPECT_NE(err.str().find("already exists"), std::string::npos);
}

TEST_F(CommandLine, BadLinesAreListedAndNothingIsWritten)
{
    const fs::path input = write("bad.tsv", "good\tдобър\n"
                                            "onlyword\n"
                                            "hello\tпривет\tкомент\n" // comment 1 is English: Cyrillic does not fit code page 1252
                                            "long\t" + std::string(300, 'x') + "\n"
                                            "x\ty\t\t\tNoum\n"
                                            "bad\t\xFF\xFE\n");
    // One bad line among several makes the whole import fail with exit 1, and every bad line is
    // named in the error output.
    EXPECT_EQ(run({"--import", input.string(), "--name", "Bad", "--langs", "en,bg"}), 1);
    const std::string e = err.str();
    EXPECT_NE(e.find("line 2: the word and the translation are both required"), std::string::npos) << e;
    EXPECT_NE(e.find("line 3: the comment 1 has characters that English texts"), std::string::npos) << e;
    EXPECT_NE(e.find("line 4: the translation is longer than 255 bytes"), std::string::npos) << e;
    EXPECT_NE(e.find("line 5: unknown part of speech \"Noum\""), std::string::npos) << e;
    EXPECT_NE(e.find("line 6: the translation not valid UTF-8"), std::string::npos) << e;
    // The valid first line is not reported.
    EXPECT_EQ(e.find("line 1:"), std::string::npos);
    EXPECT_FALSE(fs::exists(context.userDictionaries / "EnBg_Bad.wfc"));

    // Each of these calls hits one argument error: an unknown language code, a name that is too
    // long, a missing input file, and missing --name and --langs.
    EXPECT_EQ(run({"--import", input.string(), "--name", "Bad", "--langs", "en,xx"}), 1);
    EXPECT_NE(err.str().find("--langs needs two two-letter language codes"), std::string::npos);
    EXPECT_EQ(run({"--import", input.string(), "--name", "A name far too long", "--langs", "en,bg"}), 1);
    EXPECT_EQ(run({"--import", (folder.path() / "missing.tsv").string(), "--name", "X", "--langs", "en,bg"}), 1);
    EXPECT_EQ(run({"--import", input.string()}), 1);
    EXPECT_NE(err.str().find("Usage:"), std::string::npos);
}

TEST_F(CommandLine, DamagedOrMissingDictionary)
{
    orvida::flashcard::ExchangeFileWriter writer("Broken", 9, 2);
    for (int i = 0; i < 3; ++i) {
        orvida::flashcard::CWordPair pair;
        pair.word = "w" + std::to_string(i);
        pair.translation = "t";
        ASSERT_EQ(writer.add(pair), orvida::flashcard::FlashcardStatus::Ok);
    }
    const fs::path file = folder.path() / "broken.pdb";
    ASSERT_EQ(writer.writeTo(file), orvida::flashcard::FlashcardStatus::Ok);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites four bytes at a fixed offset in the written file so that reading a record fails.
    f.seekp(130 + 4);
    f.write("\xFF\x7F\x00\x00", 4);
    f.close();
    EXPECT_EQ(run({"--export", file.string()}), 2);
    EXPECT_TRUE(out.str().empty()) << "no partial output";
    EXPECT_NE(err.str().find("Damaged record found.\nThe database may be corrupted or unknown format used."),
              std::string::npos);
    // A path that does not exist gives the same exit code 2 as a damaged file.
    EXPECT_EQ(run({"--info", (folder.path() / "none.pdb").string()}), 2);
    EXPECT_NE(err.str().find("Can not to load a dictionary file:"), std::string::npos);
}
