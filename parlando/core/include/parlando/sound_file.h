#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace orvida::parlando {

// A phrase sound file ("phr_NN.snd"): a 4-byte field that is not read, the entry count E, then E
// index entries (sound number, file offset, byte length; 32-bit little-endian) sorted by
// ascending sound number, then the recordings. The file stays open and entries are read on
// demand, so opening costs nothing but the open itself. Not thread-safe.
class SoundFile {
public:
    SoundFile() = default;
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Opens `path` for reading, closing any file open before. False when it cannot be opened or
    // is too short for its head; nothing is open then.
    bool open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // Number of index entries, capped to what the file can actually hold.
    uint32_t entryCount() const { return m_entries; }

    // Binary search of the index. Fills `recording` with the recording's bytes and returns true
    // when `soundNumber` is present and its bytes can be read whole.
    bool find(int32_t soundNumber, std::string& recording) const;

    // Entry `index` (0-based) as (sound number, offset, length); false outside the index.
    bool entry(uint32_t index, int32_t& number, uint32_t& offset, uint32_t& length) const;

    // A recording longer than this is treated as damage (about 20 minutes of speech).
    static constexpr uint32_t kMaxRecordingBytes = 64u << 20;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
    uint32_t m_entries = 0;
};

// Builds the bytes of a sound file from (sound number, recording) pairs; the pairs are sorted by
// number and a number given twice keeps its first recording. Deterministic.
std::string buildSoundFile(std::vector<std::pair<int32_t, std::string>> recordings);

} // namespace orvida::parlando
