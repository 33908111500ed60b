/*
 * Speaks one recording. Say picks which of the two languages' sound files to use and keeps the
 * last one open. It finds the recording by number, decodes it to PCM and writes that to a scratch
 * file. A worker thread then reads the file back and plays it in 100 ms chunks. Say, Stop and
 * Close all join the running thread first, so at most one playback is live. The thread polls
 * m_keepPlaying to stop early and uses m_decodedBytes to bound what it reads.
 */
#include "parlando/sound_player.h"

#include "parlando/amrwb_frame.h"
#include "parlando/audio_output.h"
#include "parlando/language_table.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace orvida::parlando {

namespace {

// The scratch file is a throw-away buffer between decoding and playback, rewritten on every
// request, so it is written in place rather than through a crash-safe rename.
bool writeScratch(const std::filesystem::path& path, const std::vector<int16_t>& pcm)
{
    // The scratch file is truncated on each write and readable only by the owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string bytes;
    bytes.reserve(pcm.size() * 2);
    // Each sample is stored low byte first, whatever the host byte order is.
    for (int16_t s : pcm) {
        bytes += char(uint16_t(s) & 0xFF);
        bytes += char(uint16_t(s) >> 8);
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    // close can report a write error too, so the result needs both a clean close and complete
    // writes.
    return ::close(fd) == 0 && ok;
}

// 100 ms of sound per write: the playback notices a stop request within that time.
constexpr size_t kChunkSamples = amrwb::kSampleRate / 10;

} // namespace

SoundPlayer::SoundPlayer(std::filesystem::path dataFolder, uint32_t firstLanguage,
                         uint32_t secondLanguage, std::filesystem::path scratchFile,
                         std::shared_ptr<AudioOutput> output)
    : m_dataFolder(std::move(dataFolder)),
      m_firstLanguage(firstLanguage),
      m_secondLanguage(secondLanguage),
      m_scratchFile(std::move(scratchFile)),
      m_output(std::move(output))
{
}

SoundPlayer::~SoundPlayer()
{
    Close();
}

int SoundPlayer::Say(int32_t soundNumber, uint32_t shownSourceLanguage, bool targetLink)
{
    // A text without a recording: the running playback is left alone.
    if (soundNumber < 0)
        return kStarted;
    // Assigning a new thread to a still-joinable std::thread would terminate the program, so the
    // old one is joined here.
    Stop();

    const bool sourceIsFirst = shownSourceLanguage == m_firstLanguage;
    // For example, with languages 9 and 2, a shown source of 9 speaks language 9 when targetLink
    // is false and language 2 when it is true.
    const bool spokenIsFirst = sourceIsFirst != targetLink;
    const int fileNumber = spokenIsFirst ? 1 : 2;
    if (m_openFile != fileNumber) {
        m_file.close();
        // The number is cleared before opening, so a failed open never leaves a stale cache mark.
        m_openFile = 0;
        const uint32_t language = spokenIsFirst ? m_firstLanguage : m_secondLanguage;
        if (!m_file.open(m_dataFolder / LanguageTable::soundFileName(language)))
            return kCannotLoadFile;
        m_openFile = fileNumber;
    }

    std::string recording;
    if (!m_file.find(soundNumber, recording))
        return kPhraseNotFound;

    std::vector<int16_t> pcm;
    m_decoder.decodeRecording(
        {reinterpret_cast<const uint8_t*>(recording.data()), recording.size()}, pcm);
    // A failed scratch write is reported like a missing phrase.
    if (!writeScratch(m_scratchFile, pcm))
        return kPhraseNotFound;
    // Set before the thread starts, because the thread reads it to reject a scratch file larger
    // than this decode.
    m_decodedBytes = uint64_t(pcm.size()) * 2;

    // The flag must be true before the thread starts, or the loop would exit at once.
    m_keepPlaying = true;
    m_thread = std::thread([this] { playbackThread(); });
    return kStarted;
}

void SoundPlayer::Stop()
{
    m_keepPlaying = false;
    if (m_thread.joinable())
        m_thread.join();
}

void SoundPlayer::waitUntilFinished()
{
    // Unlike Stop, the flag stays set during the join, so playback runs to the end and drains.
    if (m_thread.joinable())
        m_thread.join();
    m_keepPlaying = false;
}

void SoundPlayer::Close()
{
    Stop();
    m_file.close();
    m_openFile = 0;
}

void SoundPlayer::playbackThread()
{
    // The scratch file is read back whole; a file that grew behind our back is not played.
    const int fd = ::open(m_scratchFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    // A file smaller than expected is still played; only a larger one is refused.
    if (::fstat(fd, &st) != 0 || uint64_t(st.st_size) > m_decodedBytes) {
        ::close(fd);
        return;
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    // An odd trailing byte from a short read is dropped.
    std::vector<int16_t> samples(got / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint16_t(bytes[2 * i]) | uint16_t(bytes[2 * i + 1]) << 8);

    // The device is opened for each playback, in mono at the decoder's sample rate.
    if (!m_output || !m_output->open(amrwb::kSampleRate, 1))
        return; // no device: the user simply hears nothing
    bool ok = true;
    for (size_t at = 0; at < samples.size() && ok && m_keepPlaying; at += kChunkSamples) {
        const size_t n = std::min(kChunkSamples, samples.size() - at);
        ok = m_output->write(samples.data() + at, n);
    }
    // A playback that finished drains the queued sound. A stopped or failed one flushes it, so the
    // sound cuts off at once.
    if (m_keepPlaying && ok)
        m_output->drain();
    else
        m_output->discard();
    m_output->close();
}

} // namespace orvida::parlando
