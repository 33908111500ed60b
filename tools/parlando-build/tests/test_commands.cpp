// The command line as a user meets it: exit codes and messages on bad input, and the WAV file
// that decode writes.
#include "common/atomic_file.h"
#include "parlando/sound_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Exit code and combined output of one run of the tool.
struct CommandResult {
    int status;
    std::string output;
};

// Runs the executable named by the PARLANDO_BUILD_EXE macro through the shell, with "2>&1" so that
// messages on stderr are captured too. The status is -1 when popen fails or the process does not
// exit normally; otherwise it is the exit code.
CommandResult run(const std::string& args)
{
    const std::string cmd = std::string(PARLANDO_BUILD_EXE) + " " + args + " 2>&1";
    CommandResult r{-1, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// One folder per process id under the system temp folder, so test processes running at the same
// time use separate files. It is created if missing and is not removed here.
fs::path scratch()
{
    const fs::path dir = fs::temp_directory_path() / ("parlando-build-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

} // namespace

// Usage errors (no mode, unknown mode, missing argument, a sound number that is not a number) exit
// with 2. Failures on files (damaged or missing data, missing sound file, a folder that cannot be
// listed) exit with 1. "empty-folder" is never created, which is why it cannot be listed.
TEST(ParlandoBuildCommands, BadInputGivesAClearMessageAndAnExitCode)
{
    const fs::path dir = scratch();
    EXPECT_TRUE(orvida::writeFileAtomically(dir / "garbage.pv2", "not a database at all, sorry"));
    const struct {
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"", 2, "usage"},
        {"frobnicate", 2, "unknown mode"},
        {"dump", 2, "dump needs FILE.pv2"},
        {"dump " + (dir / "garbage.pv2").string(), 1, "missing or damaged"},
        {"dump " + (dir / "none.pv2").string(), 1, "missing or damaged"},
        {"decode " + (dir / "none.snd").string() + " 1 x.wav", 1, "cannot open sound file"},
        {"decode " + (dir / "garbage.pv2").string() + " one x.wav", 2, "is not a sound number"},
        {"sounds " + (dir / "none.txt").string() + " x.snd", 1, "cannot read"},
        {"book " + (dir / "empty-folder").string() + " x.pv2 " + dir.string(), 1, "cannot list"},
    };
    for (const auto& c : cases) {
        const CommandResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// sounds speaks each "number<TAB>text" line with the en voice into one sound file, so the "#" line
// adds no entry and two remain. decode writes sound 9 as a WAV. Its 44-byte header is read
// little-endian at the standard offsets: 22 is the channel count, 24 the sample rate, 34 the bits
// per sample and 40 the data size.
TEST(ParlandoBuildCommands, SpeakAndDecodeOneRecordingToWav)
{
    const fs::path dir = scratch();
    ASSERT_TRUE(orvida::writeFileAtomically(dir / "speech.txt", "# test\n7\tGood morning!\n9\tThank you.\n"));
    CommandResult r = run("sounds --voice en " + (dir / "speech.txt").string() + " " + (dir / "phr_09.snd").string());
    ASSERT_EQ(r.status, 0) << r.output;
    orvida::parlando::SoundFile file;
    ASSERT_TRUE(file.open(dir / "phr_09.snd"));
    EXPECT_EQ(file.entryCount(), 2u);

    r = run("decode " + (dir / "phr_09.snd").string() + " 9 " + (dir / "9.wav").string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::string wav;
    ASSERT_TRUE(orvida::readFileCapped(dir / "9.wav", 1 << 22, wav));
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    auto le16 = [&](size_t at) { return unsigned(uint8_t(wav[at])) | unsigned(uint8_t(wav[at + 1])) << 8; };
    auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
    EXPECT_EQ(le16(22), 1u);      // mono
    EXPECT_EQ(le32(24), 16000u);  // 16 kHz
    EXPECT_EQ(le16(34), 16u);     // 16-bit
    EXPECT_EQ(le32(40), wav.size() - 44);
    // At 16 kHz and 16 bits, 20 ms is 320 samples × 2 bytes = 640 bytes.
    EXPECT_EQ((wav.size() - 44) % 640, 0u); // whole 20 ms frames
    // 16000 bytes / 2 bytes per sample / 16000 Hz = 0.5 s.
    EXPECT_GT(wav.size() - 44, 16000u);     // "Thank you." lasts more than half a second

    // The script has only sounds 7 and 9, so decoding 8 fails with exit code 1.
    r = run("decode " + (dir / "phr_09.snd").string() + " 8 " + (dir / "8.wav").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("sound 8 is not in"), std::string::npos) << r.output;
}
