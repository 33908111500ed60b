#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvida::parlando::build {

// espeak-ng in-process with a synchronous callback. The library keeps global state, so there
// is one synthesizer per process; tools that want parallel speech run several processes.
class SpeechSynthesizer {
public:
    SpeechSynthesizer() = default;
    ~SpeechSynthesizer();
    SpeechSynthesizer(const SpeechSynthesizer&) = delete;
    SpeechSynthesizer& operator=(const SpeechSynthesizer&) = delete;

    // Starts espeak-ng with `voice` ("en", "bg", ...). False with a message when the library
    // or the voice is missing.
    bool start(const std::string& voice, std::string& error);

    // Speaks UTF-8 `text` into `pcm` (mono, sampleRate() Hz). False when synthesis failed.
    bool speak(std::string_view text, std::vector<int16_t>& pcm);

    int sampleRate() const { return m_rate; }

private:
    int m_rate = 0;
};

// Resamples mono 16-bit PCM from `fromRate` to 16 kHz with libsoxr (high quality).
std::vector<int16_t> resampleTo16k(std::span<const int16_t> pcm, int fromRate);

// Codes 16 kHz PCM with libvo-amrwbenc in `mode` (0..8) from a fresh encoder state and packs it
// as a sound-file recording: a 4-byte frame count, then the packed frames. The last frame is
// padded with silence. Deterministic.
std::string encodeRecording(std::span<const int16_t> pcm16k, int mode);

// Writes mono 16-bit PCM as a RIFF WAV file (crash-safe). False with a message on failure.
bool writeWav(const std::string& path, std::span<const int16_t> pcm, int sampleRate,
              std::string& error);

} // namespace orvida::parlando::build
