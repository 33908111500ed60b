/*
 * Serialises a fixed array of per-recordset statistics to a little-endian binary file and reads it
 * back with strict checks. The layout is the RCST magic, then a 16-bit version and slot count,
 * then for each record three 32-bit counters, a 32-bit bit-array length and that many bytes. A
 * CRC-32 of everything before it ends the file. decodeStatistics checks size and checksum before
 * parsing and replaces the caller's records only when the whole file parses; load and save wrap it
 * with file-system status codes.
 */
#include "recallo/statistics_file.h"

#include "common/atomic_file.h"
#include "common/folders.h"

#include <cstring>
#include <system_error>

namespace recallo {
namespace {

constexpr char kMagic[4] = {'R', 'C', 'S', 'T'};

uint32_t crc32(std::string_view bytes)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Builds the reflected CRC-32 table once, on the first call.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, uint32_t v)
{
    // Writes the low byte first.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool take(size_t n, std::string_view& out)
    {
        // Checks the bytes left instead of adding n to m_pos; m_pos never passes the size, so the
        // subtraction stays in range.
        if (m_bytes.size() - m_pos < n) return false;
        out = m_bytes.substr(m_pos, n);
        m_pos += n;
        return true;
    }
    bool u32(uint32_t& v)
    {
        std::string_view b;
        if (!take(4, b)) return false;
        v = 0;
        // Assembles the value from the last byte down, so bytes 01 00 00 00 read as 1.
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[static_cast<size_t>(i)]);
        return true;
    }
    bool u16(uint16_t& v)
    {
        std::string_view b;
        if (!take(2, b)) return false;
        v = static_cast<uint16_t>(static_cast<unsigned char>(b[0]) | static_cast<unsigned char>(b[1]) << 8);
        return true;
    }
    size_t position() const { return m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

} // namespace

std::string encodeStatistics(const StatisticsRecords& records)
{
    std::string out(kMagic, 4);
    put16(out, kStatisticsVersion);
    put16(out, kSlotCount);
    for (const RecordsetRecord& r : records) {
        put32(out, static_cast<uint32_t>(r.currentIndex));
        put32(out, static_cast<uint32_t>(r.words));
        put32(out, static_cast<uint32_t>(r.tries));
        // Bit arrays longer than kMaxBitBytes are cut to that length, so the decoder's limit
        // holds.
        const size_t n = std::min<size_t>(r.bits.size(), kMaxBitBytes);
        put32(out, static_cast<uint32_t>(n));
        out.append(reinterpret_cast<const char*>(r.bits.data()), n);
    }
    // The checksum covers the header and all records, and is appended little-endian like the other
    // fields.
    put32(out, crc32(out));
    return out;
}

StatisticsStatus decodeStatistics(std::string_view bytes, StatisticsRecords& out)
{
    // Sizes below 16 bytes or above kMaxStatisticsBytes are rejected before any parsing.
    if (bytes.size() < 16 || bytes.size() > kMaxStatisticsBytes) return StatisticsStatus::Damaged;
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader tail(bytes.substr(bytes.size() - 4));
    uint32_t storedCrc = 0;
    // The CRC is checked over every byte except the last four before any field is read.
    if (!tail.u32(storedCrc) || storedCrc != crc32(body)) return StatisticsStatus::Damaged;

    Reader in(body);
    std::string_view magic;
    uint16_t version = 0, count = 0;
    if (!in.take(4, magic) || std::memcmp(magic.data(), kMagic, 4) != 0) return StatisticsStatus::Damaged;
    if (!in.u16(version) || version != kStatisticsVersion) return StatisticsStatus::Damaged;
    if (!in.u16(count) || count != kSlotCount) return StatisticsStatus::Damaged;
    // Records are decoded into a local array, so out is left untouched on any failure.
    StatisticsRecords records;
    for (RecordsetRecord& r : records) {
        uint32_t index = 0, words = 0, tries = 0, n = 0;
        std::string_view bits;
        if (!in.u32(index) || !in.u32(words) || !in.u32(tries) || !in.u32(n)) return StatisticsStatus::Damaged;
        if (n > kMaxBitBytes || !in.take(n, bits)) return StatisticsStatus::Damaged;
        r.currentIndex = static_cast<int32_t>(index);
        r.words = static_cast<int32_t>(words);
        r.tries = static_cast<int32_t>(tries);
        r.bits.assign(bits.begin(), bits.end());
    }
    // Bytes left over after the last slot also mark the file as damaged.
    if (!in.atEnd()) return StatisticsStatus::Damaged;
    out = std::move(records);
    return StatisticsStatus::Ok;
}

StatisticsStatus loadStatistics(const std::filesystem::path& path, StatisticsRecords& out)
{
    std::error_code ec;
    // If exists() itself fails, the result is CannotRead; a plain "does not exist" gives Missing.
    if (!std::filesystem::exists(path, ec)) return ec ? StatisticsStatus::CannotRead : StatisticsStatus::Missing;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return StatisticsStatus::CannotRead;
    // Oversized files are reported as damaged without being read.
    if (size > kMaxStatisticsBytes) return StatisticsStatus::Damaged;
    std::string bytes;
    if (!orvida::readFileCapped(path, kMaxStatisticsBytes, bytes)) return StatisticsStatus::CannotRead;
    return decodeStatistics(bytes, out);
}

StatisticsStatus saveStatistics(const std::filesystem::path& path, const StatisticsRecords& records,
                                std::string* error)
{
    std::string folderError;
    const bool folderOk = orvida::createFolders(path.parent_path(), &folderError);
    std::string writeError;
    if (!orvida::writeFileAtomically(path, encodeStatistics(records), &writeError)) {
        // Whenever createFolders failed, its error decides both the message and the status.
        // Otherwise the status is chosen by searching the writer's message for "cannot create".
        if (error) *error = folderOk ? writeError : folderError;
        if (!folderOk) return StatisticsStatus::CannotCreateFolder;
        return writeError.find("cannot create") != std::string::npos ? StatisticsStatus::CannotCreateFile
                                                                      : StatisticsStatus::WriteError;
    }
    return StatisticsStatus::Ok;
}

} // namespace recallo
