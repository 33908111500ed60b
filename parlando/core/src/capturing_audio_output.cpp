/*
 * Records each playback as one sample buffer per open call and marks it drained or discarded. All
 * of this happens under a mutex, so another thread can take copies through playbacks().
 */
#include "parlando/audio_output.h"

#include <thread>

namespace orvida::parlando {

bool CapturingAudioOutput::open(int sampleRate, int /*channels*/)
{
    std::lock_guard lock(m_mutex);
    // When marked missing, open fails and starts no playback.
    if (m_missing)
        return false;
    m_rate = sampleRate;
    m_playbacks.emplace_back();
    return true;
}

bool CapturingAudioOutput::write(const int16_t* samples, size_t count)
{
    {
        std::lock_guard lock(m_mutex);
        // Writes before any open are refused; every later write goes to the newest playback.
        if (m_playbacks.empty())
            return false;
        auto& s = m_playbacks.back().samples;
        s.insert(s.end(), samples, samples + count);
    }
    // Sleeps outside the lock, scaling m_pace by count / rate: 8000 samples at 16000 Hz sleep for
    // half of m_pace.
    if (m_pace.count() > 0 && m_rate > 0)
        std::this_thread::sleep_for(m_pace * int64_t(count) / m_rate);
    return true;
}

void CapturingAudioOutput::drain()
{
    std::lock_guard lock(m_mutex);
    if (!m_playbacks.empty())
        m_playbacks.back().drained = true;
}

void CapturingAudioOutput::discard()
{
    std::lock_guard lock(m_mutex);
    if (!m_playbacks.empty())
        m_playbacks.back().discarded = true;
}

void CapturingAudioOutput::close() {}

std::vector<CapturingAudioOutput::Playback> CapturingAudioOutput::playbacks() const
{
    std::lock_guard lock(m_mutex);
    return m_playbacks;
}

int CapturingAudioOutput::sampleRate() const
{
    std::lock_guard lock(m_mutex);
    return m_rate;
}

} // namespace orvida::parlando
