/*
 * Reads and builds a sound bank file. The file has an 8-byte head whose second little-endian word
 * is the entry count. After it come 12-byte entries of (number, offset, length), sorted by number,
 * and then the recording bytes. open keeps the descriptor, the file size and the usable entry
 * count. entry reads one index entry on demand, and find binary-searches those entries, so nothing
 * is held in memory. buildSoundFile writes the same layout; with two recordings, the data starts
 * at 8 + 2·12 = 32.
 */
#include "parlando/sound_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvida::parlando {

namespace {

uint32_t readLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void appendLe32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char(uint8_t(v >> (8 * i)));
}

// pread takes the offset explicitly, so the loop advances its own offset and retries on EINTR. End
// of file or an error before all bytes arrive returns false.
bool readAt(int fd, uint64_t offset, void* buffer, size_t size)
{
    auto* p = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        offset += uint64_t(n);
        size -= size_t(n);
    }
    return true;
}

constexpr uint64_t kHeadBytes = 8;
constexpr uint64_t kEntryBytes = 12;

} // namespace

SoundFile::~SoundFile()
{
    close();
}

bool SoundFile::open(const std::filesystem::path& path)
{
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    uint8_t head[8];
    // Only regular files whose full 8-byte head can be read are accepted. This also guarantees
    // m_size ≥ 8 for the subtraction below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readAt(fd, 0, head, sizeof head)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = uint64_t(st.st_size);
    // An entry count larger than the file can hold is damage; only entries that fit are searched.
    m_entries = uint32_t(std::min<uint64_t>(readLe32(head + 4), (m_size - kHeadBytes) / kEntryBytes));
    return true;
}

void SoundFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_entries = 0;
}

bool SoundFile::entry(uint32_t index, int32_t& number, uint32_t& offset, uint32_t& length) const
{
    // An index at or past the clamped count is refused before any read.
    if (m_fd < 0 || index >= m_entries)
        return false;
    uint8_t raw[12];
    if (!readAt(m_fd, kHeadBytes + kEntryBytes * index, raw, sizeof raw))
        return false;
    number = int32_t(readLe32(raw));
    offset = readLe32(raw + 4);
    length = readLe32(raw + 8);
    return true;
}

bool SoundFile::find(int32_t soundNumber, std::string& recording) const
{
    if (m_fd < 0 || m_entries == 0)
        return false;
    int64_t lo = 0;
    // Signed bounds let hi become −1 when the key is below entry 0, which ends the loop.
    int64_t hi = int64_t(m_entries) - 1;
    while (hi >= lo) {
        const int64_t mid = (lo + hi) >> 1;
        int32_t number;
        uint32_t offset;
        uint32_t length;
        // A read failure mid-search is reported as not found.
        if (!entry(uint32_t(mid), number, offset, length))
            return false;
        if (soundNumber < number) {
            hi = mid - 1;
        } else if (soundNumber > number) {
            lo = mid + 1;
        } else {
            // The sum is taken in 64 bits so a large offset cannot wrap past the size check.
            if (length > kMaxRecordingBytes || uint64_t(offset) + length > m_size)
                return false;
            std::string bytes(length, '\0');
            // A zero-length recording needs no read and yields an empty string.
            if (length > 0 && !readAt(m_fd, offset, bytes.data(), length))
                return false;
            // recording is touched only on success.
            recording = std::move(bytes);
            return true;
        }
    }
    return false;
}

std::string buildSoundFile(std::vector<std::pair<int32_t, std::string>> recordings)
{
    // The binary search in find needs ascending numbers. Because the sort is stable, unique keeps
    // the first recording given for a duplicate number.
    std::stable_sort(recordings.begin(), recordings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    recordings.erase(std::unique(recordings.begin(), recordings.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     recordings.end());
    std::string out;
    // The first head word is written as 0; open reads only the second.
    appendLe32(out, 0);
    appendLe32(out, uint32_t(recordings.size()));
    uint64_t offset = kHeadBytes + kEntryBytes * recordings.size();
    for (const auto& [number, bytes] : recordings) {
        appendLe32(out, uint32_t(number));
        appendLe32(out, uint32_t(offset));
        appendLe32(out, uint32_t(bytes.size()));
        offset += bytes.size();
    }
    for (const auto& r : recordings)
        out += r.second;
    return out;
}

} // namespace orvida::parlando
