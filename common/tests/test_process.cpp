/*
 * Tests startDetached. A started program runs in the given working folder with the given
 * arguments, is not a child of the test process, and does not inherit a descriptor left open
 * without close-on-exec. A program that cannot start reports the failed step, the errno value and
 * a message. The started programs write their findings to a file that waitForFile polls, because
 * nothing waits for them.
 */
#include "common/process.h"

#include "common/atomic_file.h"
#include "common/folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace orvida {
namespace {

// Waits up to 10 s for a file the started program writes (it runs on its own, unwaited).
std::string waitForFile(const std::filesystem::path& path)
{
    // 1000 tries 10 ms apart give the 10 s limit. A trailing newline marks the text complete, and
    // the scripts write a .tmp name and rename it so a half-written file is not read.
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        if (readFileCapped(path, 1 << 20, text) && !text.empty() && text.back() == '\n') {
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "(timed out)";
}

TEST(ProcessTest, StartsAProgramDetachedInItsWorkingFolder)
{
    TemporaryFolder folder("process-test-");
    ASSERT_TRUE(folder.valid());
    // The program records its folder, its arguments one per line, and its parent.
    const StartResult result = startDetached(
        "/bin/sh", {"-c", "sleep 0.2; { pwd; printf '%s\\n' \"$@\"; } > out.tmp && mv out.tmp out.txt", "sh",
                    "-W", "z/Do4uXy", "two words", ""},
        folder.path());
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_TRUE(result.message.empty());
    EXPECT_GT(result.pid, 0);

    // The program is not our child: there is nothing for us to reap, now or later.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // pwd prints the resolved path, so the expected folder is canonicalised too, in case the
    // temporary path runs through a symlink.
    const std::string expected = std::filesystem::canonical(folder.path()).string() + "\n-W\nz/Do4uXy\ntwo words\n\n";
    EXPECT_EQ(waitForFile(folder.path() / "out.txt"), expected);
}

TEST(ProcessTest, TheProgramInheritsNoneOfOurDescriptors)
{
    TemporaryFolder folder("process-test-");
    ASSERT_TRUE(folder.valid());
    // A descriptor opened without close-on-exec, as a library might leave one.
    // (A high number: the shell's own directory listing takes the lowest free one.)
    const int opened = ::open((folder.path() / "held").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(opened, 3);
    const int leaked = ::dup2(opened, 57);
    ::close(opened);
    ASSERT_EQ(leaked, 57);
    const StartResult result = startDetached(
        "/bin/sh", {"-c", "for f in /proc/$$/fd/*; do echo \"${f##*/}\"; done > fds.tmp && mv fds.tmp fds.txt"},
        folder.path());
    ::close(leaked);
    ASSERT_TRUE(result.ok()) << result.message;
    const std::string fds = waitForFile(folder.path() / "fds.txt");
    ASSERT_NE(fds, "(timed out)");
    // Descriptor 0 is expected in the listing.
    EXPECT_NE(fds.find("0\n"), std::string::npos) << fds;
    // Surrounding both sides with newlines makes the search match 57 as a whole line, not as part
    // of 157 or 570.
    EXPECT_EQ(("\n" + fds).find("\n" + std::to_string(leaked) + "\n"), std::string::npos) << fds;
}

TEST(ProcessTest, ReportsWhyAProgramCannotStart)
{
    TemporaryFolder folder("process-test-");
    ASSERT_TRUE(folder.valid());
    const auto notExecutable = folder.path() / "plain.txt";
    ASSERT_TRUE(writeFileAtomically(notExecutable, "#!/bin/sh\necho hi\n"));
    ::chmod(notExecutable.c_str(), 0644);
    const auto garbage = folder.path() / "garbage";
    // Executable bits but no runnable content, which gives ENOEXEC below.
    ASSERT_TRUE(writeFileAtomically(garbage, std::string("\x7f" "ELF garbage", 12)));
    ::chmod(garbage.c_str(), 0755);

    struct Case {
        const char* what;
        std::filesystem::path executable;
        std::filesystem::path folder;
        StartError error;
        int errorNumber;
    };
    // Failures about the program come out as StartError::Executable and failures about the working
    // folder as StartError::WorkingFolder, each with the errno the system gave; a folder used as
    // the program gives EACCES.
    const Case cases[] = {
        {"missing file", folder.path() / "nothing", folder.path(), StartError::Executable, ENOENT},
        {"not executable", notExecutable, folder.path(), StartError::Executable, EACCES},
        {"not a program", garbage, folder.path(), StartError::Executable, ENOEXEC},
        {"a folder", folder.path(), folder.path(), StartError::Executable, EACCES},
        {"missing folder", "/bin/true", folder.path() / "gone", StartError::WorkingFolder, ENOENT},
        {"folder is a file", "/bin/true", notExecutable, StartError::WorkingFolder, ENOTDIR},
    };
    for (const auto& c : cases) {
        const StartResult result = startDetached(c.executable, {}, c.folder);
        EXPECT_EQ(result.error, c.error) << c.what << ": " << result.message;
        EXPECT_EQ(result.errorNumber, c.errorNumber) << c.what << ": " << result.message;
        EXPECT_FALSE(result.message.empty()) << c.what;
        // A failed start reports pid -1.
        EXPECT_EQ(result.pid, -1) << c.what;
    }
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "failed starts leave no zombie either";
}

} // namespace
} // namespace orvida
