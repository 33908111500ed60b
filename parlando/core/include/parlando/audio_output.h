#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace orvida::parlando {

// Where the sound player sends PCM: 16-bit signed mono samples. The player calls it from its
// playback thread only, one playback at a time: open, write..., then drain (played to the end)
// or discard (cut short), then close.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Opens the default output device. False when there is no usable device.
    virtual bool open(int sampleRate, int channels) = 0;
    // Queues samples; may block until the device has room. False when the device failed.
    virtual bool write(const int16_t* samples, size_t count) = 0;
    // Waits until everything queued has been played.
    virtual void drain() = 0;
    // Drops everything queued without playing it.
    virtual void discard() = 0;
    virtual void close() = 0;
};

// Plays through PulseAudio (which PipeWire also serves) with the simple API and a short buffer,
// so a cut-short playback stops within about 100 ms.
std::unique_ptr<AudioOutput> makePulseAudioOutput(const char* applicationName);

// A fake device for tests: it records what would have been played. `pace` is the time each
// write of N samples takes per second of audio (zero: no waiting); `deviceMissing` makes open
// fail. Thread-safe: the test thread may read while the playback thread writes.
class CapturingAudioOutput : public AudioOutput {
public:
    struct Playback {
        std::vector<int16_t> samples;
        bool drained = false;
        bool discarded = false;
    };

    explicit CapturingAudioOutput(std::chrono::microseconds pacePerSecond = {},
                                  bool deviceMissing = false)
        : m_pace(pacePerSecond), m_missing(deviceMissing)
    {
    }

    bool open(int sampleRate, int channels) override;
    bool write(const int16_t* samples, size_t count) override;
    void drain() override;
    void discard() override;
    void close() override;

    // A copy of every playback so far, in order.
    std::vector<Playback> playbacks() const;
    int sampleRate() const;

private:
    mutable std::mutex m_mutex;
    std::chrono::microseconds m_pace;
    bool m_missing;
    int m_rate = 0;
    std::vector<Playback> m_playbacks;
};

} // namespace orvida::parlando
