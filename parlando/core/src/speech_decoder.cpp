/*
 * Decodes one AMR-WB recording to 16-bit PCM with the opencore decoder. decodeRecording resets the
 * decoder state and skips a 4-byte lead-in. It then unpacks frames one at a time and decodes each
 * into kSamplesPerFrame samples appended to pcm. It returns how many frames were decoded, up to
 * maxFrames.
 */
#include "parlando/speech_decoder.h"

#include "parlando/amrwb_frame.h"

#include <opencore-amrwb/dec_if.h>

namespace orvida::parlando {

SpeechDecoder::SpeechDecoder() = default;

SpeechDecoder::~SpeechDecoder()
{
    if (m_state)
        D_IF_exit(m_state);
}

size_t SpeechDecoder::decodeRecording(std::span<const uint8_t> recording, std::vector<int16_t>& pcm,
                                      size_t maxFrames)
{
    pcm.clear();
    // A fresh state per recording: the library starts homed, as every recording expects.
    if (m_state)
        D_IF_exit(m_state);
    m_state = D_IF_init();
    // A recording shorter than its 4-byte lead-in yields no frames and an empty pcm.
    if (!m_state || recording.size() < 4)
        return 0;

    std::span<const uint8_t> rest = recording.subspan(4);
    size_t frames = 0;
    amrwb::StorageFrame frame;
    while (frames < maxFrames) {
        const size_t used = amrwb::unpackFrame(rest, frame);
        // unpackFrame returns 0 for an incomplete or invalid frame, which ends the recording.
        if (used == 0)
            break;
        rest = rest.subspan(used);
        const size_t at = pcm.size();
        pcm.resize(at + amrwb::kSamplesPerFrame);
        D_IF_decode(m_state, frame.bytes.data(), pcm.data() + at, _good_frame);
        ++frames;
    }
    return frames;
}

} // namespace orvida::parlando
