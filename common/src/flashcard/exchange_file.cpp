#include "common/flashcard/exchange_file.h"

#include "file_bytes.h"


namespace orvida::flashcard {
namespace {

using namespace detail;

constexpr size_t kPalmHeaderBytes = 78;
constexpr size_t kTypeAt = 60;
constexpr size_t kCreatorAt = 64;
constexpr size_t kInnerHeaderBytes = kExchangeHeaderBytes - kExchangeRecordOffset; // 42
constexpr size_t kMaxNameLength = kExchangeNameBytes - 1;

// Entry i ends at end offset i and starts where entry i - 1 ended; the first starts right
// after the offset table. Offsets count from the record's start (byte 88).
FlashcardStatus entrySpan(std::string_view bytes, const std::vector<uint32_t>& ends, size_t index,
                          std::string_view& out)
{
    if (index >= ends.size()) {
        return FlashcardStatus::NoSuchEntry;
    }
    const int64_t start = index == 0 ? int64_t(kInnerHeaderBytes + 4 * ends.size()) : int64_t(ends[index - 1]);
    const int64_t end = ends[index];
    const int64_t size = end - start;
    if (size < 0 || size > int64_t(kMaxExchangeEntryBytes)) {
        return FlashcardStatus::DamagedEntry;
    }
    if (int64_t(kExchangeRecordOffset) + end > int64_t(bytes.size())) {
        return FlashcardStatus::DamagedEntry; // the file ends inside the entry
    }
    out = bytes.substr(kExchangeRecordOffset + size_t(start), size_t(size));
    return FlashcardStatus::Ok;
}

} // namespace

FlashcardStatus ExchangeFileReader::open(const std::filesystem::path& path)
{
    std::string bytes;
    if (const FlashcardStatus status = readFilePrefix(path, kMaxExchangeFileBytes, bytes);
        status != FlashcardStatus::Ok) {
        return status;
    }
    return load(bytes);
}

FlashcardStatus ExchangeFileReader::load(std::string_view bytes)
{
    bytes = bytes.substr(0, kMaxExchangeFileBytes);
    if (bytes.size() < kPalmHeaderBytes) {
        return FlashcardStatus::Truncated;
    }
    if (bytes.substr(kTypeAt, 4) != "DATA") {
        return FlashcardStatus::WrongType;
    }
    // The creator is a NUL-terminated text: the first byte of the unique-id seed must end it.
    const std::string_view creator = bytes.substr(kCreatorAt, 4);
    if ((creator != "OrRC" && creator != "OvRC") || bytes[kCreatorAt + 4] != '\0') {
        return FlashcardStatus::WrongCreator;
    }
    if (bytes.size() < kExchangeHeaderBytes) {
        return FlashcardStatus::Truncated;
    }
    const uint32_t count = readLe32(bytes, kExchangeRecordOffset + 38);
    if (count == 0 || count > kMaxExchangeEntries) {
        return FlashcardStatus::BadEntryCount;
    }
    if (bytes.size() < kExchangeHeaderBytes + 4 * size_t(count)) {
        return FlashcardStatus::Truncated;
    }
    std::vector<uint32_t> ends(count);
    for (size_t i = 0; i < count; ++i) {
        ends[i] = readLe32(bytes, kExchangeHeaderBytes + 4 * i);
    }
    // Every field is taken before m_bytes changes: `bytes` may view the bytes held so far.
    m_name = fieldText(bytes, kExchangeRecordOffset, kExchangeNameBytes);
    m_language1 = readLe16(bytes, kExchangeRecordOffset + 32);
    m_language2 = readLe16(bytes, kExchangeRecordOffset + 34);
    m_endOffsets = std::move(ends);
    m_bytes = std::string(bytes);
    m_loaded = true;
    return FlashcardStatus::Ok;
}

FlashcardStatus ExchangeFileReader::rawEntry(size_t index, std::string_view& out) const
{
    return entrySpan(m_bytes, m_endOffsets, index, out);
}

FlashcardStatus ExchangeFileReader::readEntry(size_t index, CWordPair& out) const
{
    std::string_view entry;
    const FlashcardStatus status = rawEntry(index, entry);
    if (status == FlashcardStatus::Ok) {
        out = decodeEntry(entry);
    }
    return status;
}

ExchangeFileWriter::ExchangeFileWriter(std::string name, uint16_t language1, uint16_t language2)
    : m_name(std::move(name))
    , m_language1(language1)
    , m_language2(language2)
{
}

FlashcardStatus ExchangeFileWriter::add(const CWordPair& pair)
{
    if (m_endOffsets.size() >= kMaxExchangeEntries) {
        return FlashcardStatus::TooManyEntries;
    }
    // Readers refuse an exchange entry of 1000 bytes or more, so it is never written.
    if (encodedEntrySize(pair) > kMaxExchangeEntryBytes) {
        for (const std::string* text : {&pair.word, &pair.comment1, &pair.translation, &pair.comment2}) {
            if (text->size() > kMaxTextBytes) {
                return FlashcardStatus::TextTooLong;
            }
        }
        return FlashcardStatus::EntryTooLarge;
    }
    if (const FlashcardStatus status = encodeEntry(pair, m_entries); status != FlashcardStatus::Ok) {
        return status;
    }
    m_endOffsets.push_back(uint32_t(m_entries.size()));
    return FlashcardStatus::Ok;
}

FlashcardStatus ExchangeFileWriter::build(std::string& out) const
{
    if (m_name.size() > kMaxNameLength) {
        return FlashcardStatus::NameTooLong;
    }
    const size_t count = m_endOffsets.size();
    std::string file;
    file.reserve(kExchangeHeaderBytes + 4 * count + m_entries.size());

    // Palm database header, big-endian. Dates, attributes and ids carry nothing here.
    appendPadded(file, m_name, kExchangeNameBytes);
    appendBe16(file, 0);                      // attributes
    appendBe16(file, 1);                      // version
    for (int field = 0; field < 6; ++field) { // dates, modification number, info offsets
        appendBe32(file, 0);
    }
    file.append("DATA");
    file.append("OrRC");
    appendBe32(file, 0);                      // unique-id seed
    appendBe32(file, 0);                      // next record list
    appendBe16(file, 1);                      // one record
    appendBe32(file, uint32_t(kExchangeRecordOffset));
    appendBe32(file, 0);                      // record attributes and unique id
    appendBe16(file, 0);                      // gap

    // The record, little-endian.
    appendPadded(file, m_name, kExchangeNameBytes);
    appendLe16(file, m_language1);
    appendLe16(file, m_language2);
    appendLe16(file, 0);
    appendLe32(file, uint32_t(count));
    const uint32_t firstEntry = uint32_t(kInnerHeaderBytes + 4 * count);
    for (const uint32_t end : m_endOffsets) {
        appendLe32(file, firstEntry + end);
    }
    file.append(m_entries);
    out = std::move(file);
    return FlashcardStatus::Ok;
}

FlashcardStatus ExchangeFileWriter::writeTo(const std::filesystem::path& target, std::string* error) const
{
    std::string file;
    if (const FlashcardStatus status = build(file); status != FlashcardStatus::Ok) {
        return status;
    }
    return writeFile(target, file, error);
}

} // namespace orvida::flashcard
