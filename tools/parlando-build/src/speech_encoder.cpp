/*
 * Turns text into sound-file recordings in three steps. SpeechSynthesizer runs espeak-ng, which
 * delivers audio through collect into the buffer of the running speak() call; resampleTo16k
 * converts it to 16 kHz with libsoxr; encodeRecording codes it to AMR-WB and packs the frames.
 * start() must succeed before speak() yields audio. writeWav writes PCM out for listening.
 */
#include "speech_encoder.h"

#include "common/atomic_file.h"
#include "parlando/amrwb_frame.h"

#include <espeak-ng/speak_lib.h>
#include <soxr.h>
#include <vo-amrwbenc/enc_if.h>

#include <algorithm>
#include <cmath>

namespace orvida::parlando::build {

namespace {

// The synchronous callback hands each chunk to the buffer of the running speak() call.
std::vector<int16_t>* g_target = nullptr;

// Returning 0 lets synthesis continue. Chunks arriving while no speak() call is running are
// dropped.
int collect(short* wav, int count, espeak_EVENT* /*events*/)
{
    if (wav && count > 0 && g_target)
        g_target->insert(g_target->end(), wav, wav + count);
    return 0;
}

void appendLe32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char(uint8_t(v >> (8 * i)));
}

void appendLe16(std::string& out, uint16_t v)
{
    out += char(uint8_t(v));
    out += char(uint8_t(v >> 8));
}

} // namespace

// m_rate is positive only after a successful initialisation, so the library is shut down only if
// it was started.
SpeechSynthesizer::~SpeechSynthesizer()
{
    if (m_rate > 0)
        espeak_Terminate();
}

bool SpeechSynthesizer::start(const std::string& voice, std::string& error)
{
    // The library is initialised once; later calls only change the voice. The value returned is
    // the output sample rate.
    if (m_rate <= 0) {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                           espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            error = "cannot start espeak-ng (is espeak-ng-data installed?)";
            return false;
        }
        m_rate = rate;
        espeak_SetSynthCallback(collect);
    }
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
        error = "espeak-ng has no voice \"" + voice + "\"";
        return false;
    }
    return true;
}

bool SpeechSynthesizer::speak(std::string_view text, std::vector<int16_t>& pcm)
{
    pcm.clear();
    if (m_rate <= 0)
        return false;
    // Copied to get the terminator espeak-ng reads up to; the size passed includes it.
    const std::string zeroTerminated(text);
    g_target = &pcm;
    const espeak_ERROR result = espeak_Synth(zeroTerminated.c_str(), zeroTerminated.size() + 1, 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    const bool ok = result == EE_OK && espeak_Synchronize() == EE_OK;
    // Cleared so no later callback can write into pcm after this call returns.
    g_target = nullptr;
    return ok;
}

std::vector<int16_t> resampleTo16k(std::span<const int16_t> pcm, int fromRate)
{
    if (fromRate == amrwb::kSampleRate || pcm.empty())
        return {pcm.begin(), pcm.end()};
    const double ratio = double(amrwb::kSampleRate) / fromRate;
    // Room for the expected output plus 16 samples of slack: 22050 samples at 22050 Hz give 16000
    // + 16.
    std::vector<int16_t> out(size_t(std::ceil(double(pcm.size()) * ratio)) + 16);
    // No dither: libsoxr seeds its dither noise differently on every run.
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    io.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // Runs libsoxr on one thread.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    size_t done = 0;
    const soxr_error_t err = soxr_oneshot(fromRate, amrwb::kSampleRate, 1, pcm.data(), pcm.size(),
                                          nullptr, out.data(), out.size(), &done, &io, &quality,
                                          &runtime);
    if (err)
        return {};
    out.resize(done);
    return out;
}

std::string encodeRecording(std::span<const int16_t> pcm16k, int mode)
{
    std::string rec;
    // Rounds up, so a partial last frame counts: 2.5 frames of samples give 3. The count is
    // written before any frame is coded.
    const size_t frames = (pcm16k.size() + amrwb::kSamplesPerFrame - 1) / amrwb::kSamplesPerFrame;
    appendLe32(rec, uint32_t(frames));
    void* state = E_IF_init();
    if (!state)
        return {};
    int16_t frame[amrwb::kSamplesPerFrame];
    unsigned char coded[64];
    for (size_t f = 0; f < frames; ++f) {
        const size_t at = f * amrwb::kSamplesPerFrame;
        const size_t n = std::min<size_t>(amrwb::kSamplesPerFrame, pcm16k.size() - at);
        // Zeroing first pads the short last frame with silence.
        std::fill(std::begin(frame), std::end(frame), int16_t(0));
        std::copy_n(pcm16k.data() + at, n, frame);
        const int bytes = E_IF_encode(state, mode, frame, coded, 0);
        // Any failed frame discards the whole recording and returns an empty string.
        if (bytes <= 0 || !amrwb::packFrame({coded, size_t(bytes)}, rec)) {
            E_IF_exit(state);
            return {};
        }
    }
    E_IF_exit(state);
    return rec;
}

bool writeWav(const std::string& path, std::span<const int16_t> pcm, int sampleRate,
              std::string& error)
{
    std::string out = "RIFF";
    // Two bytes per sample; the RIFF size counts everything after its own field, the remaining 36
    // header bytes plus the data.
    const uint32_t dataBytes = uint32_t(pcm.size() * 2);
    appendLe32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    appendLe32(out, 16);
    appendLe16(out, 1); // PCM
    appendLe16(out, 1); // mono
    appendLe32(out, uint32_t(sampleRate));
    // Byte rate, then block align, for mono 16-bit: 16000 Hz gives 32000 bytes per second and 2
    // bytes per sample.
    appendLe32(out, uint32_t(sampleRate) * 2);
    appendLe16(out, 2);
    appendLe16(out, 16);
    out += "data";
    appendLe32(out, dataBytes);
    for (int16_t s : pcm)
        appendLe16(out, uint16_t(s));
    return writeFileAtomically(path, out, &error);
}

} // namespace orvida::parlando::build
