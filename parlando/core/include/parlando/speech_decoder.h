#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvida::parlando {

// Decodes one recording of a phrase sound file (a 4-byte field that is skipped, then packed
// AMR-WB frames) to 16 kHz mono PCM, 320 samples per frame, through libopencore-amrwb. Every
// recording starts from the decoder's freshly initialised (homed) state; the library applies
// the decoder homing rules and the 0xFFFC output mask itself. Decoding stops at the first
// incomplete frame. One object per thread; not thread-safe.
class SpeechDecoder {
public:
    SpeechDecoder();
    ~SpeechDecoder();
    SpeechDecoder(const SpeechDecoder&) = delete;
    SpeechDecoder& operator=(const SpeechDecoder&) = delete;

    // Replaces `pcm` by the decoded samples of `recording`; returns the number of frames decoded.
    // Damaged input gives fewer frames, never an error. `maxFrames` caps the output.
    size_t decodeRecording(std::span<const uint8_t> recording, std::vector<int16_t>& pcm,
                           size_t maxFrames = kDefaultMaxFrames);

    // 10 minutes of speech: far more than any phrase.
    static constexpr size_t kDefaultMaxFrames = 30000;

private:
    void* m_state = nullptr;
};

} // namespace orvida::parlando
