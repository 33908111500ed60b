#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using orvida::AtomicFileWriter;

namespace {

fs::path freshFolder(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("orvida-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string readAll(const fs::path& path)
{
    std::string bytes;
    EXPECT_TRUE(orvida::readFileCapped(path, 1 << 20, bytes));
    return bytes;
}

size_t fileCount(const fs::path& dir)
{
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

} // namespace

TEST(AtomicFile, ReplacesTheTargetOnlyOnCommit)
{
    const fs::path dir = freshFolder("commit");
    const fs::path target = dir / "words.dat";
    ASSERT_TRUE(orvida::writeFileAtomically(target, "old"));
    {
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.write("new contents"));
        EXPECT_EQ(readAll(target), "old");
        ASSERT_TRUE(writer.commit());
    }
    EXPECT_EQ(readAll(target), "new contents");
    EXPECT_EQ(fileCount(dir), 1u);
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileAndNoLitter)
{
    const fs::path dir = freshFolder("full");
    const fs::path target = dir / "words.dat";
    ASSERT_TRUE(orvida::writeFileAtomically(target, "old"));
    {
        AtomicFileWriter writer(target);
        writer.failAfterForTesting(5);
        EXPECT_FALSE(writer.write("0123456789"));
        EXPECT_FALSE(writer.commit());
        EXPECT_NE(writer.error().find("No space"), std::string::npos) << writer.error();
    }
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(fileCount(dir), 1u);
}

TEST(AtomicFile, AMissingFolderIsReported)
{
    std::string error;
    EXPECT_FALSE(orvida::writeFileAtomically("/nonexistent-orvida/x/words.dat", "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST(AtomicFile, AProcessKilledWhileWritingLeavesTheOldFile)
{
    const fs::path dir = freshFolder("kill");
    const fs::path target = dir / "words.dat";
    const std::string oldBytes(4096, 'o');
    ASSERT_TRUE(orvida::writeFileAtomically(target, oldBytes));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter writer(target);
        const std::string chunk(4096, 'n');
        for (;;) {
            writer.write(chunk); // never committed: the parent kills us mid-write
        }
    }
    ::usleep(50 * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(readAll(target), oldBytes);
}

TEST(AtomicFile, ReadingRespectsTheCap)
{
    const fs::path dir = freshFolder("cap");
    ASSERT_TRUE(orvida::writeFileAtomically(dir / "f", std::string(100, 'x')));
    std::string out = "unchanged";
    EXPECT_FALSE(orvida::readFileCapped(dir / "f", 99, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(orvida::readFileCapped(dir / "f", 100, out));
    EXPECT_EQ(out.size(), 100u);
    EXPECT_FALSE(orvida::readFileCapped(dir, 100, out)); // a folder is not a file
    EXPECT_FALSE(orvida::readFileCapped(dir / "missing", 100, out));
}
