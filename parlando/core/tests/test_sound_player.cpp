/*
 * Tests SoundPlayer against a capturing audio output. A fixture writes two phrase files of
 * synthetic speech recordings, and each test compares what the output received with a reference
 * decode of the same recording. The cases cover which language file a request picks, a newer
 * request cutting an older one short, short sounds, and the failure codes. waitUntilFinished is
 * called before playbacks are inspected, because playing goes on after Say returns.
 */
#include "parlando/sound_player.h"

#include "parlando/amrwb_frame.h"
#include "parlando/audio_output.h"
#include "parlando/sound_file.h"
#include "parlando/speech_decoder.h"

#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
namespace amrwb = orvida::parlando::amrwb;
using namespace orvida::parlando;
using namespace std::chrono_literals;

namespace {

// A recording of `frames` mode-2 frames of random bits: it decodes to a deterministic noise.
std::string recording(size_t frames, uint32_t seed)
{
    std::mt19937 rng(seed);
    // The recording starts with four zero bytes ahead of the packed frames.
    std::string rec(4, '\0');
    for (size_t f = 0; f < frames; ++f) {
        // Random bits make each seed a distinct but reproducible frame sequence.
        std::vector<uint8_t> bits(253);
        for (auto& b : bits)
            b = uint8_t(rng() & 1);
        rec += amrwb::packSerialSpeechFrame(2, bits);
    }
    return rec;
}

std::vector<int16_t> decoded(const std::string& rec)
{
    // A fresh decoder gives the reference samples that the player's output is compared with.
    SpeechDecoder decoder;
    std::vector<int16_t> pcm;
    decoder.decodeRecording({reinterpret_cast<const uint8_t*>(rec.data()), rec.size()}, pcm);
    return pcm;
}

struct Fixture {
    fs::path dir;
    fs::path data;
    std::string english1, english2, bulgarian1, shortOne;

    explicit Fixture(const std::string& name)
    {
        // The folder is emptied first, so files left by an earlier run with the same process id
        // cannot change the results.
        dir = fs::path(PARLANDO_TEST_TMP) / ("player-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        data = dir / "data";
        fs::create_directories(data);
        // Each frame decodes to 320 samples at 16 kHz, which is 20 ms, so 50 frames last one
        // second.
        english1 = recording(50, 1);  // 1 s
        english2 = recording(40, 2);  // 0.8 s
        bulgarian1 = recording(30, 3);
        shortOne = recording(4, 4);   // 80 ms
        EXPECT_TRUE(orvida::writeFileAtomically(
            data / "phr_09.snd", buildSoundFile({{10, english1}, {11, english2}, {12, shortOne}})));
        EXPECT_TRUE(orvida::writeFileAtomically(data / "phr_02.snd", buildSoundFile({{10, bulgarian1}})));
    }
};

} // namespace

TEST(SoundPlayer, PlaysTheDecodedRecordingOfTheSpokenLanguage)
{
    Fixture fx("languages");
    auto out = std::make_shared<CapturingAudioOutput>();
    SoundPlayer player(fx.data, 9, 2, fx.dir / "temp.wav", out);

    // (shown source language, target link) -> expected recording
    const struct {
        uint32_t shownSource;
        bool targetLink;
        int file;
        const std::string* rec;
    } cases[] = {
        {9, false, 1, &fx.english1}, // source side of the unswapped book: English
        {9, true, 2, &fx.bulgarian1},
        {2, false, 2, &fx.bulgarian1}, // swapped: the source column shows Bulgarian
        {2, true, 1, &fx.english1},    // ...and the target link speaks the first language
    };
    size_t n = 0;
    for (const auto& c : cases) {
        // The spoken language is the shown source language, or the other language of the pair when
        // the target link is used; openFileNumber reports 1 for the first language's file and 2
        // for the second's.
        ASSERT_EQ(player.Say(10, c.shownSource, c.targetLink), SoundPlayer::kStarted);
        player.waitUntilFinished();
        EXPECT_EQ(player.openFileNumber(), c.file);
        const auto playbacks = out->playbacks();
        ASSERT_EQ(playbacks.size(), ++n);
        EXPECT_EQ(playbacks.back().samples, decoded(*c.rec));
        EXPECT_TRUE(playbacks.back().drained);
        EXPECT_EQ(out->sampleRate(), 16000);
    }
    // The scratch file holds the headerless PCM of the last request.
    EXPECT_EQ(fs::file_size(fx.dir / "temp.wav"), decoded(fx.english1).size() * 2);
    EXPECT_EQ(player.lastDecodedBytes(), decoded(fx.english1).size() * 2);
}

TEST(SoundPlayer, ASecondRequestCutsTheFirstShort)
{
    Fixture fx("cut");
    // The fake device takes real time to play, as a sound card would.
    auto out = std::make_shared<CapturingAudioOutput>(1s);
    SoundPlayer player(fx.data, 9, 2, fx.dir / "temp.wav", out);
    ASSERT_EQ(player.Say(10, 9, false), SoundPlayer::kStarted);
    // The output plays at a real-time pace, so after 150 ms the one-second recording is still
    // playing when the next requests arrive.
    std::this_thread::sleep_for(150ms);
    ASSERT_EQ(player.Say(-1, 9, false), SoundPlayer::kStarted); // no recording: keeps playing
    ASSERT_EQ(player.Say(11, 9, false), SoundPlayer::kStarted);
    player.waitUntilFinished();

    const auto playbacks = out->playbacks();
    ASSERT_EQ(playbacks.size(), 2u);
    const auto first = decoded(fx.english1);
    // The cut playback is a strict prefix of the full decode and is marked discarded rather than
    // drained.
    EXPECT_LT(playbacks[0].samples.size(), first.size());
    EXPECT_TRUE(playbacks[0].discarded);
    EXPECT_TRUE(std::equal(playbacks[0].samples.begin(), playbacks[0].samples.end(), first.begin()));
    EXPECT_EQ(playbacks[1].samples, decoded(fx.english2)); // from its start, whole
    EXPECT_TRUE(playbacks[1].drained);
}

TEST(SoundPlayer, AShortSoundIsPlayedWhole)
{
    Fixture fx("short");
    auto out = std::make_shared<CapturingAudioOutput>(1s);
    SoundPlayer player(fx.data, 9, 2, fx.dir / "temp.wav", out);
    ASSERT_EQ(player.Say(12, 9, false), SoundPlayer::kStarted);
    player.waitUntilFinished();
    ASSERT_EQ(out->playbacks().size(), 1u);
    // Four frames of 320 samples each make 1280 samples, all delivered even on the slow output.
    EXPECT_EQ(out->playbacks()[0].samples.size(), 4u * 320);
}

TEST(SoundPlayer, Failures)
{
    Fixture fx("failures");
    auto out = std::make_shared<CapturingAudioOutput>();
    {
        // The second language is 25, and no phrase file exists for it yet.
        SoundPlayer player(fx.data, 9, 25, fx.dir / "temp.wav", out);
        EXPECT_EQ(player.Say(10, 9, true), SoundPlayer::kCannotLoadFile); // no phr_25.snd
        EXPECT_EQ(player.openFileNumber(), 0);
        // Number 99 opens the first language's file but is not in it.
        EXPECT_EQ(player.Say(99, 9, false), SoundPlayer::kPhraseNotFound);
        EXPECT_EQ(player.openFileNumber(), 1); // the file stays open
        EXPECT_EQ(player.Say(-1, 9, false), SoundPlayer::kStarted); // no recording: nothing to do
        // The missing file is tried again on the next request.
        fs::copy_file(fx.data / "phr_02.snd", fx.data / "phr_25.snd");
        // The failed load was not remembered, so the copied file is found now.
        EXPECT_EQ(player.Say(10, 9, true), SoundPlayer::kStarted);
        player.waitUntilFinished();
        EXPECT_EQ(out->playbacks().size(), 1u);
    }
    {
        SoundPlayer player(fx.data, 9, 2, fx.dir / "no-such-folder" / "temp.wav", out);
        // The decoded samples go to the scratch file before playing, so a scratch path that cannot
        // be written fails the request.
        EXPECT_EQ(player.Say(10, 9, false), SoundPlayer::kPhraseNotFound); // scratch not writable
    }
    {
        // The output built with true as its second argument captures nothing, yet Say still
        // reports that it started.
        auto missing = std::make_shared<CapturingAudioOutput>(0s, true);
        SoundPlayer player(fx.data, 9, 2, fx.dir / "temp.wav", missing);
        EXPECT_EQ(player.Say(10, 9, false), SoundPlayer::kStarted); // silently nothing
        player.waitUntilFinished();
        EXPECT_TRUE(missing->playbacks().empty());
        player.Close();
        EXPECT_EQ(player.openFileNumber(), 0);
    }
}
