/*
 * Plays 16-bit little-endian PCM through the PulseAudio simple API, behind the AudioOutput
 * interface. open creates a blocking playback stream and replaces any earlier one. write pushes
 * samples, drain waits until queued sound has played, discard flushes it, and close frees the
 * stream. The destructor also closes. makePulseAudioOutput is the factory; a null name falls back
 * to "Parlando".
 */
#include "parlando/audio_output.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <string>

namespace orvida::parlando {

namespace {

class PulseAudioOutput final : public AudioOutput {
public:
    explicit PulseAudioOutput(const char* name) : m_name(name ? name : "Parlando") {}
    ~PulseAudioOutput() override { close(); }

    bool open(int sampleRate, int channels) override
    {
        // Closing first lets open be called again without leaking the previous stream.
        close();
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16LE;
        spec.rate = uint32_t(sampleRate);
        spec.channels = uint8_t(channels);
        // A 100 ms target buffer keeps writes close to real time, so a stop takes effect soon.
        pa_buffer_attr attr{};
        // uint32_t(-1) asks the server for its default on every field except tlength.
        attr.maxlength = uint32_t(-1);
        // Bytes = rate × channels × 2 bytes per sample ÷ 10; for example, 16000 Hz mono gives
        // 16000·1·2/10 = 3200 bytes.
        attr.tlength = uint32_t(sampleRate * channels * 2 / 10);
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        int error = 0;
        // The error code is dropped; failure shows only as a null stream and a false result.
        m_stream = pa_simple_new(nullptr, m_name.c_str(), PA_STREAM_PLAYBACK, nullptr, "phrase",
                                 &spec, nullptr, &attr, &error);
        return m_stream != nullptr;
    }

    bool write(const int16_t* samples, size_t count) override
    {
        int error = 0;
        // count is in samples, so it is doubled into bytes; a closed output fails every write.
        return m_stream && pa_simple_write(m_stream, samples, count * sizeof(int16_t), &error) == 0;
    }

    void drain() override
    {
        int error = 0;
        if (m_stream)
            pa_simple_drain(m_stream, &error);
    }

    void discard() override
    {
        int error = 0;
        if (m_stream)
            pa_simple_flush(m_stream, &error);
    }

    void close() override
    {
        if (m_stream)
            pa_simple_free(m_stream);
        // Resetting to null makes a second close, or the destructor after close, a no-op.
        m_stream = nullptr;
    }

private:
    std::string m_name;
    pa_simple* m_stream = nullptr;
};

} // namespace

std::unique_ptr<AudioOutput> makePulseAudioOutput(const char* applicationName)
{
    return std::make_unique<PulseAudioOutput>(applicationName);
}

} // namespace orvida::parlando
