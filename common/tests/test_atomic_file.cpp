/*
 * Tests the atomic writer and readFileCapped on a real temporary folder: the target keeps its old
 * contents until commit, a failed write leaves the old file and no temporary behind, a folder that
 * does not exist is reported, and a writer killed with SIGKILL mid-write never leaves a partial
 * target. The kill test forks, so these tests need a POSIX system.
 */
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
    // The process ID in the name keeps parallel test runs apart; the folder is emptied first, so
    // leftovers from a crashed run cannot skew fileCount.
    const fs::path dir = fs::temp_directory_path() / ("orvida-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string readAll(const fs::path& path)
{
    std::string bytes;
    // A 1 MiB cap is far above any file these tests write.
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
        // Before commit, readers still see the old contents.
        EXPECT_EQ(readAll(target), "old");
        ASSERT_TRUE(writer.commit());
    }
    EXPECT_EQ(readAll(target), "new contents");
    // One entry left means the temporary file did not stay behind after commit.
    EXPECT_EQ(fileCount(dir), 1u);
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileAndNoLitter)
{
    const fs::path dir = freshFolder("full");
    const fs::path target = dir / "words.dat";
    ASSERT_TRUE(orvida::writeFileAtomically(target, "old"));
    {
        AtomicFileWriter writer(target);
        // Simulates a full disk after five bytes; the error text must read like an out-of-space
        // failure.
        writer.failAfterForTesting(5);
        EXPECT_FALSE(writer.write("0123456789"));
        // Commit after a failed write must refuse; once the writer goes out of scope, the folder
        // must hold only the target again.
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

TEST(AtomicFile, AProcessKilledWhileWritingLeavesTheOldOrTheNewFile)
{
    const fs::path dir = freshFolder("kill");
    const fs::path target = dir / "words.dat";
    // Version n is n's letter repeated over a length that grows with n, written in small
    // pieces, so a kill lands inside a write most of the time.
    auto version = [](unsigned n) { return std::string(64 * 1024 + 512 * (n % 64), char('a' + n % 26)); };
    ASSERT_TRUE(orvida::writeFileAtomically(target, version(0)));
    for (int round = 0; round < 3; ++round) {
        // The child writes versions 1, 2, 3 and so on forever; it only ends by being killed or by
        // a failed commit, which exits with status 1.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned n = 1;; ++n) {
                AtomicFileWriter writer(target);
                const std::string bytes = version(n);
                // Eight-byte pieces make many write calls per version, so the kill is likely to
                // land between them.
                for (size_t at = 0; at < bytes.size(); at += 8) {
                    writer.write(std::string_view(bytes).substr(at, 8));
                }
                if (!writer.commit()) {
                    ::_exit(1);
                }
            }
        }
        ::usleep(useconds_t(40000 + 30000 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // WIFSIGNALED tells the kill apart from the child's own _exit(1).
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own";

        const std::string now = readAll(target);
        ASSERT_FALSE(now.empty());
        bool complete = false;
        // version(0) is 65536 'a's and version(1) is 66048 'b's; the target must equal one of the
        // versions below 64*26 exactly.
        for (unsigned n = 0; n < 64 * 26 && !complete; ++n) {
            complete = now == version(n);
        }
        EXPECT_TRUE(complete) << "round " << round << ": a file of " << now.size() << " bytes is no whole version";
    }
    // Only the target and the temporary files of the killed writers are left; none replaced it.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 is a prefix test for the writer's temporary file names.
        EXPECT_TRUE(name == "words.dat" || name.rfind(".words.dat.tmp-", 0) == 0) << name;
    }
    fs::remove_all(dir);
}

TEST(AtomicFile, ReadingRespectsTheCap)
{
    const fs::path dir = freshFolder("cap");
    ASSERT_TRUE(orvida::writeFileAtomically(dir / "f", std::string(100, 'x')));
    // Preset so the test can see that a refused read leaves the output untouched.
    std::string out = "unchanged";
    EXPECT_FALSE(orvida::readFileCapped(dir / "f", 99, out));
    EXPECT_EQ(out, "unchanged");
    // The cap is inclusive: exactly 100 bytes with a cap of 100 succeeds.
    EXPECT_TRUE(orvida::readFileCapped(dir / "f", 100, out));
    EXPECT_EQ(out.size(), 100u);
    EXPECT_FALSE(orvida::readFileCapped(dir, 100, out)); // a folder is not a file
    EXPECT_FALSE(orvida::readFileCapped(dir / "missing", 100, out));
}
