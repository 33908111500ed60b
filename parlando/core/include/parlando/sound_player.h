#pragma once

#include "parlando/sound_file.h"
#include "parlando/speech_decoder.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>

namespace orvida::parlando {

class AudioOutput;

// Speaks recorded phrases: finds a recording in the sound file of the spoken language, decodes
// it into the headerless 16 kHz PCM scratch file and plays that file on a worker thread, so the
// caller stays responsive and a new request cuts the running one short. Say, Stop and Close
// belong to one thread (the user-interface thread); only the playback runs beside it.
class SoundPlayer {
public:
    static constexpr int kStarted = 0;
    static constexpr int kPhraseNotFound = 16;   // not in the file, or the scratch file failed
    static constexpr int kCannotLoadFile = 32;   // the sound file cannot be opened

    // `dataFolder` holds "phr_NN.snd"; `scratchFile` is the "temp.wav" the decoded sound goes
    // to. The output device is used by the playback thread only.
    SoundPlayer(std::filesystem::path dataFolder, uint32_t firstLanguage, uint32_t secondLanguage,
                std::filesystem::path scratchFile, std::shared_ptr<AudioOutput> output);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Stops the running playback, then speaks `soundNumber`. The spoken language is the first
    // language when (the shown source is the first language) differs from `targetLink`, else
    // the second. Returns kStarted, kCannotLoadFile or kPhraseNotFound; a negative sound number
    // means the text has no recording: nothing happens (not even a stop), result kStarted.
    int Say(int32_t soundNumber, uint32_t shownSourceLanguage, bool targetLink);

    // Ends a running playback at once and waits for its thread.
    void Stop();

    // At shutdown: stops playback and closes the sound file.
    void Close();

    // Waits until the running playback has ended on its own (for tools and tests).
    void waitUntilFinished();

    // Which sound file is open: 0 none, 1 the first language's, 2 the second language's.
    int openFileNumber() const { return m_openFile; }

    // Size in bytes of the PCM last written to the scratch file.
    uint64_t lastDecodedBytes() const { return m_decodedBytes; }

private:
    void playbackThread();

    std::filesystem::path m_dataFolder;
    uint32_t m_firstLanguage;
    uint32_t m_secondLanguage;
    std::filesystem::path m_scratchFile;
    std::shared_ptr<AudioOutput> m_output;

    SoundFile m_file;
    int m_openFile = 0;
    SpeechDecoder m_decoder;
    uint64_t m_decodedBytes = 0;
    std::atomic<bool> m_keepPlaying{false};
    std::thread m_thread;
};

} // namespace orvida::parlando
