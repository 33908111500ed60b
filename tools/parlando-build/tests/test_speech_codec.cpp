// Speech through the whole chain: espeak-ng -> libsoxr -> AMR-WB encoder -> the sound files'
// packing -> SpeechDecoder. The decoded sound must be as long as the speech, as loud, and the
// same signal (it correlates with what was coded).
#include "speech_encoder.h"

#include "parlando/speech_decoder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvida::parlando;
using namespace orvida::parlando::build;

namespace {

// Gives 0 for an empty span instead of dividing by zero.
double rms(std::span<const int16_t> x)
{
    double sum = 0;
    for (int16_t s : x)
        sum += double(s) * s;
    return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// Largest normalised cross-correlation of a and b over lags -maxLag..maxLag.
double bestCorrelation(std::span<const int16_t> a, std::span<const int16_t> b, int maxLag, int* lagOut)
{
    // Starts at -1, the lowest a normalised correlation can be, so the first lag whose r is above
    // it sets *lagOut, which must point to a valid int.
    double best = -1;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double ab = 0, aa = 0, bb = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            // a[i] is paired with b[i + lag]; pairs that fall outside b are skipped, so aa and bb
            // cover only the overlap.
            const long j = long(i) + lag;
            if (j < 0 || size_t(j) >= b.size())
                continue;
            ab += double(a[i]) * b[size_t(j)];
            aa += double(a[i]) * a[i];
            bb += double(b[size_t(j)]) * b[size_t(j)];
        }
        // Zero when either side of the overlap is silent.
        const double r = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
        if (r > best) {
            best = r;
            *lagOut = lag;
        }
    }
    return best;
}

} // namespace

// Each phrase is synthesised, resampled to 16 kHz, coded with encodeRecording(speech, 2) and
// decoded again. Decoding yields whole 320-sample frames (20 ms at 16 kHz), so the frame count is
// the sample count rounded up: 8001 samples give (8001 + 319) / 320 = 26 frames. The decoded RMS
// must stay within 0.6 to 1.4 of the input's, and some lag within ±200 samples (12.5 ms) must
// correlate above 0.7.
TEST(SpeechCodec, DecodedPhrasesSoundLikeTheSpeechThatWasCoded)
{
    const struct {
        const char* voice;
        const char* text;
    } phrases[] = {
        {"en", "Where is the nearest pharmacy?"},
        {"en", "I'd like a coffee, please."},
        {"bg", "Къде е най-близката аптека?"},
        {"bg", "Бих искала една бира, моля."},
    };
    SpeechSynthesizer synth;
    for (const auto& p : phrases) {
        std::string error;
        ASSERT_TRUE(synth.start(p.voice, error)) << error;
        std::vector<int16_t> pcm;
        ASSERT_TRUE(synth.speak(p.text, pcm));
        const std::vector<int16_t> speech = resampleTo16k(pcm, synth.sampleRate());
        ASSERT_GT(speech.size(), 16000u / 2) << p.text; // at least half a second

        const std::string rec = encodeRecording(speech, 2);
        ASSERT_FALSE(rec.empty());
        EXPECT_EQ(rec, encodeRecording(speech, 2)); // deterministic
        std::vector<int16_t> decoded;
        SpeechDecoder decoder;
        const size_t frames =
            decoder.decodeRecording({reinterpret_cast<const uint8_t*>(rec.data()), rec.size()}, decoded);

        EXPECT_EQ(frames, (speech.size() + 319) / 320) << p.text;
        EXPECT_EQ(decoded.size(), frames * 320);
        const double level = rms(decoded) / rms(speech);
        EXPECT_GT(level, 0.6) << p.text;
        EXPECT_LT(level, 1.4) << p.text;
        int lag = 0;
        const double r = bestCorrelation(speech, decoded, 200, &lag);
        EXPECT_GT(r, 0.7) << p.text << " (lag " << lag << ")";
        std::printf("%s: level %.2f, correlation %.3f at lag %d\n", p.text, level, r, lag);
    }
}

// One second of a 440 Hz tone sampled at 22050 Hz must become about 16000 samples (within 2). Its
// RMS, about 8000/√2 ≈ 5657, must stay within 5%.
TEST(SpeechCodec, ResamplingKeepsTheDuration)
{
    std::vector<int16_t> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / 22050));
    const auto out = resampleTo16k(tone, 22050);
    EXPECT_NEAR(double(out.size()), 16000, 2);
    EXPECT_NEAR(rms(out), rms(tone), rms(tone) * 0.05);
}
