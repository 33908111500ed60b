#include "parlando/amrwb_frame.h"
#include "parlando/speech_decoder.h"

#include <gtest/gtest.h>

#include <random>

namespace amrwb = orvida::parlando::amrwb;
using orvida::parlando::SpeechDecoder;

namespace {

std::vector<uint8_t> randomBits(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> bits(n);
    for (auto& b : bits)
        b = uint8_t(rng() & 1);
    return bits;
}

// A storage-format frame (TOC + bits most significant first) as the encoder writes it.
std::vector<uint8_t> storageFrame(int ft, const std::vector<uint8_t>& bits)
{
    std::vector<uint8_t> frame(1 + (bits.size() + 7) / 8, 0);
    frame[0] = uint8_t(ft << 3 | 1 << 2);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            frame[1 + i / 8] |= uint8_t(0x80 >> (i % 8));
    return frame;
}

std::vector<uint8_t> recordingOf(const std::vector<std::string>& frames)
{
    std::vector<uint8_t> rec(4, 0);
    for (const auto& f : frames)
        rec.insert(rec.end(), f.begin(), f.end());
    return rec;
}

} // namespace

TEST(AmrWbFrame, PackedSizesPerMode)
{
    const size_t expected[9] = {19, 25, 33, 37, 41, 47, 51, 59, 61};
    for (int mode = 0; mode <= 8; ++mode) {
        std::string packed;
        ASSERT_TRUE(amrwb::packFrame(storageFrame(mode, randomBits(size_t(amrwb::speechBits(mode)), 1)), packed));
        EXPECT_EQ(packed.size(), expected[mode]) << mode;
        amrwb::StorageFrame out;
        EXPECT_EQ(amrwb::unpackFrame({reinterpret_cast<const uint8_t*>(packed.data()), packed.size()}, out),
                  expected[mode]);
        // One byte short is an incomplete frame: the recording ends there.
        EXPECT_EQ(amrwb::unpackFrame({reinterpret_cast<const uint8_t*>(packed.data()), packed.size() - 1}, out), 0u);
    }
}

TEST(AmrWbFrame, StorageFramesSurviveThePackingUnchanged)
{
    std::vector<std::vector<uint8_t>> frames;
    for (int mode = 0; mode <= 8; ++mode)
        frames.push_back(storageFrame(mode, randomBits(size_t(amrwb::speechBits(mode)), 7u + unsigned(mode))));
    for (bool update : {false, true}) {
        auto bits = randomBits(35, 99);
        bits.push_back(update);
        for (int i = 0; i < 4; ++i)
            bits.push_back((2 >> (3 - i)) & 1); // mode indication 2
        frames.push_back(storageFrame(amrwb::kFtSid, bits));
    }
    frames.push_back({uint8_t(amrwb::kFtNoData << 3 | 1 << 2)});

    for (const auto& storage : frames) {
        std::string packed;
        ASSERT_TRUE(amrwb::packFrame(storage, packed));
        amrwb::StorageFrame out;
        ASSERT_EQ(amrwb::unpackFrame({reinterpret_cast<const uint8_t*>(packed.data()), packed.size()}, out),
                  packed.size());
        EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin(), out.bytes.begin() + long(out.size)), storage)
            << "FT " << (storage[0] >> 3);
    }
}

TEST(AmrWbFrame, ReceiveFormHeadsMapToTheDecodersFrameTypes)
{
    // head = type << 1 | mode << 3 (receive form, bit 0 clear)
    const struct {
        int type, mode, ft;
        size_t bytes;
    } cases[] = {
        {0, 2, 2, 33},  {1, 2, 2, 33},  {2, 2, 14, 33}, {3, 8, 14, 61}, // good, degraded, lost, bad
        {0, 9, 15, 61}, {0, 10, 15, 7}, {0, 11, 15, 3},                 // modes without speech
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> packed(c.bytes, 0);
        packed[0] = uint8_t(c.type << 1 | c.mode << 3);
        amrwb::StorageFrame out;
        EXPECT_EQ(amrwb::unpackFrame(packed, out), c.bytes) << c.type << "/" << c.mode;
        EXPECT_EQ(out.bytes[0] >> 3, c.ft) << c.type << "/" << c.mode;
    }
    // Modes 12-15 never occur: the recording ends.
    const std::vector<uint8_t> bad(80, uint8_t(12 << 3));
    amrwb::StorageFrame out;
    EXPECT_EQ(amrwb::unpackFrame(bad, out), 0u);
}

TEST(SpeechDecoder, HomingFramesGiveTheHomingOutputAndResetTheDecoder)
{
    for (int mode : {0, 2, 8}) {
        const std::string homing = amrwb::packSerialSpeechFrame(mode, amrwb::homingFrameBits(mode));
        const std::string speech = amrwb::packSerialSpeechFrame(mode, randomBits(size_t(amrwb::speechBits(mode)), 5));
        SpeechDecoder decoder;
        std::vector<int16_t> pcm;

        // Fresh decoder: it starts homed, so a homing frame first gives the homing output, and
        // the second homing frame in a row does too.
        ASSERT_EQ(decoder.decodeRecording(recordingOf({homing, homing}), pcm), 2u);
        for (int16_t s : pcm)
            ASSERT_EQ(s, 0x0008) << "mode " << mode;

        // After speech, the first homing frame is decoded normally; the one after it is homed.
        ASSERT_EQ(decoder.decodeRecording(recordingOf({speech, speech, homing, homing}), pcm), 4u);
        ASSERT_EQ(pcm.size(), 4u * 320);
        bool speechIsSilent = true;
        for (size_t i = 0; i < 640; ++i)
            speechIsSilent = speechIsSilent && pcm[i] == 0x0008;
        EXPECT_FALSE(speechIsSilent);
        for (size_t i = 960; i < 1280; ++i)
            ASSERT_EQ(pcm[i], 0x0008) << "mode " << mode << " sample " << i;
        for (int16_t s : pcm)
            ASSERT_EQ(s & 3, 0); // the output mask 0xFFFC
    }
}

TEST(SpeechDecoder, AHomingFrameAfterSpeechResetsTheDecoderState)
{
    const std::string homing = amrwb::packSerialSpeechFrame(2, amrwb::homingFrameBits(2));
    const std::string a = amrwb::packSerialSpeechFrame(2, randomBits(253, 11));
    const std::string b = amrwb::packSerialSpeechFrame(2, randomBits(253, 12));
    const std::string c = amrwb::packSerialSpeechFrame(2, randomBits(253, 13));
    SpeechDecoder decoder;
    std::vector<int16_t> afterHoming, fresh, withoutHoming;
    decoder.decodeRecording(recordingOf({a, a, homing, b, c}), afterHoming);
    decoder.decodeRecording(recordingOf({b, c}), fresh);
    decoder.decodeRecording(recordingOf({a, a, b, c}), withoutHoming);
    ASSERT_EQ(afterHoming.size(), 5u * 320);
    // b and c after the homing frame sound exactly as they do from a fresh decoder...
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), afterHoming.begin() + 3 * 320));
    // ...and not as they do after the same speech without it.
    EXPECT_FALSE(std::equal(fresh.begin(), fresh.end(), withoutHoming.begin() + 2 * 320));
}

TEST(SpeechDecoder, ABitOrderAppliedBackwardsIsNotAHomingFrame)
{
    // The homing frame only works when its serial bits reach the decoder through the right
    // table; reversing the bits stands for any wrong order and must not home.
    auto bits = amrwb::homingFrameBits(2);
    std::reverse(bits.begin(), bits.end());
    const std::string wrong = amrwb::packSerialSpeechFrame(2, bits);
    const std::string speech = amrwb::packSerialSpeechFrame(2, randomBits(253, 3));
    SpeechDecoder decoder;
    std::vector<int16_t> pcm;
    decoder.decodeRecording(recordingOf({speech, wrong, wrong}), pcm);
    ASSERT_EQ(pcm.size(), 960u);
    size_t homed = 0;
    for (size_t i = 640; i < 960; ++i)
        homed += pcm[i] == 0x0008;
    EXPECT_LT(homed, 320u);
}

TEST(SpeechDecoder, DamagedRecordingsEndQuietly)
{
    SpeechDecoder decoder;
    std::vector<int16_t> pcm{1, 2, 3};
    EXPECT_EQ(decoder.decodeRecording(std::vector<uint8_t>{1, 2}, pcm), 0u);
    EXPECT_TRUE(pcm.empty());
    const std::string frame = amrwb::packSerialSpeechFrame(1, randomBits(177, 2));
    auto rec = recordingOf({frame, frame});
    rec.pop_back(); // the second frame is incomplete
    EXPECT_EQ(decoder.decodeRecording(rec, pcm), 1u);
    EXPECT_EQ(pcm.size(), 320u);
    EXPECT_EQ(decoder.decodeRecording(recordingOf({frame, frame, frame}), pcm, 2), 2u);
}
