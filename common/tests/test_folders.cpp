/*
 * Tests the folder helpers against a throwaway home. Covered here are per-program data folders
 * under the XDG data home, the documents folder taken from user-dirs.dirs, ~/Documents or home,
 * parsing of user-dirs.dirs text, the running program's folder, and temporary files and folders.
 * The helpers read HOME and the XDG variables when called, so each FoldersTest body relies on
 * SetUp having pointed them at m_home. TearDown puts the saved values back so later tests see the
 * real environment again.
 */
#include "common/folders.h"

#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace orvida {
namespace {

// Points HOME and the XDG variables at a temporary home for one test and restores them after.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary home could not be made, SetUp stops here before touching the
        // environment, and TearDown then loops over an empty map.
        ASSERT_TRUE(m_home.valid()) << m_home.error();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is saved as nullopt, so TearDown unsets it again instead of
            // leaving an empty value behind.
            m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        ::setenv("HOME", m_home.path().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            // The conditional picks setenv or unsetenv per variable; both return int, so the two
            // branches share one type.
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }
    void writeUserDirs(const std::string& text)
    {
        ASSERT_TRUE(createFolders(m_home.path() / ".config"));
        ASSERT_TRUE(writeFileAtomically(m_home.path() / ".config" / "user-dirs.dirs", text));
    }

    // Built together with the fixture, before SetUp runs, which is why SetUp only checks that
    // creation worked.
    TemporaryFolder m_home {"folders-test-"};
    // Maps each variable name to its value before the test, or to nullopt if it was unset.
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST_F(FoldersTest, UserDataFolderIsCreatedLevelByLevel)
{
    std::filesystem::path folder;
    std::string error;
    // With no XDG_DATA_HOME the data home is ~/.local/share; below it come a fixed first level,
    // then the program name, then the second argument, and every level is created on disk.
    ASSERT_TRUE(userDataFolder("Recallo", "RC-WIND-ENEN-NT-1509", folder, &error)) << error;
    EXPECT_EQ(folder, m_home.path() / ".local" / "share" / "Orvida" / "Recallo" / "RC-WIND-ENEN-NT-1509");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    ::setenv("XDG_DATA_HOME", (m_home.path() / "data").c_str(), 1);
    ASSERT_TRUE(userDataFolder("Parlando", "PV-WIND-ENBG-T-2101", folder, &error)) << error;
    EXPECT_EQ(folder, m_home.path() / "data" / "Orvida" / "Parlando" / "PV-WIND-ENBG-T-2101");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    // dataHome is checked directly: a relative XDG_DATA_HOME makes it fall back to ~/.local/share
    // exactly as if the variable were unset.
    EXPECT_EQ(dataHome(), m_home.path() / ".local" / "share") << "relative XDG paths are ignored";

    // Each bad name is empty, a dot entry, or holds a separator or newline. It must be rejected
    // both as the last level by the path-only call and as the program level by the creating call.
    for (const char* bad : {"", ".", "..", "a/b", "a\nb"}) {
        EXPECT_FALSE(userDataFolderPath("Recallo", bad)) << bad;
        EXPECT_FALSE(userDataFolder(bad, "RC-1", folder, &error)) << bad;
    }

    // A file where a folder should be is reported with the level that failed.
    ASSERT_TRUE(writeFileAtomically(m_home.path() / ".local" / "share" / "Orvida" / "Lexidesk", "x"));
    // A plain file sits where the program folder should be, so creation stops at that level, and
    // the error text must name it together with its parent.
    EXPECT_FALSE(userDataFolder("Lexidesk", "LX-WIND-ENBG-T-3130", folder, &error));
    EXPECT_NE(error.find("Orvida/Lexidesk"), std::string::npos) << error;
}

TEST_F(FoldersTest, DocumentsFolderFollowsUserDirsThenDocumentsThenHome)
{
    // The order checked below is a configured folder that exists, then ~/Documents if it exists,
    // then home itself.
    EXPECT_EQ(documentsFolder(), m_home.path()) << "nothing configured, no ~/Documents";
    ASSERT_TRUE(createFolders(m_home.path() / "Documents"));
    EXPECT_EQ(documentsFolder(), m_home.path() / "Documents");

    ASSERT_TRUE(createFolders(m_home.path() / "Мои документи"));
    // The desktop line and the comment line are ignored, and a non-ASCII folder name must come
    // through unchanged.
    writeUserDirs("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_DOCUMENTS_DIR=\"$HOME/Мои документи\"\n");
    EXPECT_EQ(documentsFolder(), m_home.path() / "Мои документи");

    ASSERT_TRUE(createFolders(m_home.path() / "abs docs"));
    // An absolute value with no $HOME prefix is taken as written.
    writeUserDirs("XDG_DOCUMENTS_DIR=\"" + (m_home.path() / "abs docs").string() + "\"\n");
    EXPECT_EQ(documentsFolder(), m_home.path() / "abs docs");

    writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n");
    // The configured folder does not exist, so the choice falls back to ~/Documents, which was
    // created above.
    EXPECT_EQ(documentsFolder(), m_home.path() / "Documents") << "a configured folder that is missing";

    ::setenv("XDG_CONFIG_HOME", (m_home.path() / "cfg").c_str(), 1);
    ASSERT_TRUE(createFolders(m_home.path() / "cfg"));
    ASSERT_TRUE(writeFileAtomically(m_home.path() / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/abs docs\"\n"));
    // ~/.config/user-dirs.dirs still names the missing folder, so the result proves that only the
    // file under XDG_CONFIG_HOME is read once that variable is set.
    EXPECT_EQ(documentsFolder(), m_home.path() / "abs docs") << "user-dirs.dirs is read from XDG_CONFIG_HOME";
}

TEST(FoldersPlainTest, UserDirsLinesThatNameNoDocumentsFolderAreSkipped)
{
    // Only text is parsed here, so this home need not exist.
    const std::filesystem::path home = "/home/ana";
    // A row expecting nullopt names no usable folder. The rows show that a later valid line
    // overrides an earlier one, a relative value is skipped without undoing an earlier match, and
    // backslash escapes inside the quotes are undone. $HOME must be followed by a slash or the
    // closing quote, and unquoted, unclosed, commented or empty values give nothing.
    const struct {
        const char* text;
        std::optional<std::filesystem::path> expected;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home / "Docs"},
        {"  \tXDG_DOCUMENTS_DIR=\"$HOME\"", home},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\nXDG_DOCUMENTS_DIR=\"$HOME/Later\"\n", home / "Later"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Later\"\nXDG_DOCUMENTS_DIR=\"relative\"\n", home / "Later"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/say \\\"hi\\\"\" # note\n", home / "say \"hi\""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", std::nullopt},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/commented\"\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(documentsFolderFromUserDirs(c.text, home), c.expected) << c.text;
    }
}

TEST(FoldersPlainTest, ProgramFolderHoldsTheRunningExecutable)
{
    const auto folder = programFolder();
    ASSERT_FALSE(folder.empty());
    // Depends on the test executable being named common_platform_tests.
    EXPECT_TRUE(std::filesystem::exists(folder / "common_platform_tests"));
}

TEST(FoldersPlainTest, TemporaryFilesAndFolders)
{
    std::filesystem::path kept;
    {
        TemporaryFolder folder("folders-tmp-");
        ASSERT_TRUE(folder.valid()) << folder.error();
        ASSERT_TRUE(writeFileAtomically(folder.path() / "inner" , "x"));
        // The move hands over ownership: the source becomes invalid, and only the moved-to object
        // removes the folder.
        TemporaryFolder moved(std::move(folder));
        EXPECT_FALSE(folder.valid());
        kept = moved.path();
        EXPECT_TRUE(std::filesystem::exists(kept / "inner"));
    }
    // The moved-to object was destroyed at the end of the block above, and it took the folder and
    // the file inside with it.
    EXPECT_FALSE(std::filesystem::exists(kept)) << "removed with its contents";

    TemporaryFolder keep("folders-keep-");
    // After keep(), replacing this object with a new folder leaves the old folder on disk, so the
    // test removes it by hand.
    keep.keep();
    kept = keep.path();
    keep = TemporaryFolder("folders-other-");
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    std::filesystem::remove_all(kept);

    std::string error;
    const auto file = createTemporaryFile("folders-file-", &error);
    ASSERT_TRUE(file) << error;
    // A new temporary file is empty and carries no group read permission.
    EXPECT_EQ(std::filesystem::file_size(*file), 0u);
    EXPECT_EQ(std::filesystem::status(*file).permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none);
    std::filesystem::remove(*file);
    // A prefix holding a slash is refused both when creating a file and when creating a folder.
    EXPECT_FALSE(createTemporaryFile("bad/prefix", &error));
    EXPECT_FALSE(TemporaryFolder("bad/prefix").valid());
}

} // namespace
} // namespace orvida
