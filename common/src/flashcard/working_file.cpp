/*
 * Reads and writes the working-file format: a fixed header holding a name field, two language
 * codes, flags and an entry count at offset 22, then one little-endian 32-bit end offset per
 * entry, then the encoded entries back to back. WorkingFileReader loads the whole file once,
 * checks an entry's span only when that entry is asked for, and decodes it with decodeEntry.
 * WorkingFileWriter collects entries with add or addEncoded, keeping end offsets relative to its
 * entry buffer. build turns these into absolute offsets while laying out the file, and writeTo and
 * createNew both go through build.
 */
#include "common/flashcard/working_file.h"

#include "file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvida::flashcard {
namespace {

using namespace detail;

// Entry i ends at end offset i (absolute) and starts where entry i - 1 ended; the first starts
// right after the offset table.
FlashcardStatus entrySpan(std::string_view bytes, const std::vector<uint32_t>& ends, size_t index,
                          std::string_view& out)
{
    if (index >= ends.size()) {
        return FlashcardStatus::NoSuchEntry;
    }
    // Offsets are absolute, so with two entries the first starts at kWorkingHeaderBytes + 8.
    // Signed 64-bit arithmetic makes an end below its start show up as a negative size instead of
    // wrapping.
    const int64_t start = index == 0 ? int64_t(kWorkingHeaderBytes + 4 * ends.size()) : int64_t(ends[index - 1]);
    const int64_t end = ends[index];
    const int64_t size = end - start;
    // No writer makes an entry longer than four full texts; a longer span is damage, and
    // refusing it keeps a bad offset from making us hand out megabytes as one entry.
    if (size < 0 || size > int64_t(kMaxEntryBytes) || end > int64_t(bytes.size())) {
        return FlashcardStatus::DamagedEntry;
    }
    out = bytes.substr(size_t(start), size_t(size));
    return FlashcardStatus::Ok;
}

} // namespace

FlashcardStatus WorkingFileReader::open(const std::filesystem::path& path)
{
    std::string bytes;
    // At most kMaxWorkingFileBytes are read, the same cap load applies to bytes handed to it
    // directly.
    if (const FlashcardStatus status = readFilePrefix(path, kMaxWorkingFileBytes, bytes);
        status != FlashcardStatus::Ok) {
        return status;
    }
    return load(bytes);
}

FlashcardStatus WorkingFileReader::load(std::string_view bytes)
{
    bytes = bytes.substr(0, kMaxWorkingFileBytes);
    if (bytes.size() < kWorkingHeaderBytes) {
        return FlashcardStatus::Truncated;
    }
    // The count is bounded before the offset table is sized from it, so a damaged count cannot ask
    // for a huge vector. The offsets themselves are checked later, in entrySpan.
    const uint32_t count = readLe32(bytes, 22);
    if (count > kMaxWorkingEntries) {
        return FlashcardStatus::BadEntryCount;
    }
    if (bytes.size() < kWorkingHeaderBytes + 4 * size_t(count)) {
        return FlashcardStatus::Truncated;
    }
    std::vector<uint32_t> ends(count);
    for (size_t i = 0; i < count; ++i) {
        ends[i] = readLe32(bytes, kWorkingHeaderBytes + 4 * i);
    }
    // Every field is taken before m_bytes changes: `bytes` may view the bytes held so far.
    m_name = fieldText(bytes, 0, kMaxNameBytes);
    m_language1 = readLe16(bytes, 16);
    m_language2 = readLe16(bytes, 18);
    m_flags = readLe16(bytes, 20);
    m_endOffsets = std::move(ends);
    m_bytes = std::string(bytes);
    m_loaded = true;
    return FlashcardStatus::Ok;
}

FlashcardStatus WorkingFileReader::rawEntry(size_t index, std::string_view& out) const
{
    return entrySpan(m_bytes, m_endOffsets, index, out);
}

FlashcardStatus WorkingFileReader::readEntry(size_t index, CWordPair& out) const
{
    std::string_view entry;
    const FlashcardStatus status = rawEntry(index, entry);
    if (status == FlashcardStatus::Ok) {
        out = decodeEntry(entry);
    }
    return status;
}

WorkingFileWriter::WorkingFileWriter(std::string name, uint16_t language1, uint16_t language2, uint16_t flags)
    : m_name(std::move(name))
    , m_language1(language1)
    , m_language2(language2)
    , m_flags(flags)
{
}

FlashcardStatus WorkingFileWriter::add(const CWordPair& pair)
{
    if (m_endOffsets.size() >= kMaxWorkingEntries) {
        return FlashcardStatus::TooManyEntries;
    }
    // encodeEntry appends only after all its checks pass, so a failed add leaves both the buffer
    // and the offsets as they were.
    if (const FlashcardStatus status = encodeEntry(pair, m_entries); status != FlashcardStatus::Ok) {
        return status;
    }
    // The end is relative: after entries of 7 and 9 bytes the offsets are 7 and 16, which build
    // later shifts by the size of the header and the table.
    m_endOffsets.push_back(uint32_t(m_entries.size()));
    return FlashcardStatus::Ok;
}

// Takes bytes already in entry form, such as a span from rawEntry, and stores them without
// decoding. The size bound matches what entrySpan accepts.
FlashcardStatus WorkingFileWriter::addEncoded(std::string_view entry)
{
    if (m_endOffsets.size() >= kMaxWorkingEntries) {
        return FlashcardStatus::TooManyEntries;
    }
    if (entry.size() > kMaxEntryBytes) {
        return FlashcardStatus::EntryTooLarge;
    }
    m_entries.append(entry);
    m_endOffsets.push_back(uint32_t(m_entries.size()));
    return FlashcardStatus::Ok;
}

FlashcardStatus WorkingFileWriter::build(std::string& out) const
{
    if (m_name.size() > kMaxNameBytes) {
        return FlashcardStatus::NameTooLong;
    }
    const size_t count = m_endOffsets.size();
    std::string file;
    file.reserve(kWorkingHeaderBytes + 4 * count + m_entries.size());
    appendPadded(file, m_name, kWorkingNameBytes);
    appendLe16(file, m_language1);
    appendLe16(file, m_language2);
    appendLe16(file, m_flags);
    appendLe32(file, uint32_t(count));
    // With relative ends 7 and 16, the written offsets are kWorkingHeaderBytes + 8 + 7 and
    // kWorkingHeaderBytes + 8 + 16.
    const uint32_t firstEntry = uint32_t(kWorkingHeaderBytes + 4 * count);
    for (const uint32_t end : m_endOffsets) {
        appendLe32(file, firstEntry + end);
    }
    file.append(m_entries);
    out = std::move(file);
    return FlashcardStatus::Ok;
}

FlashcardStatus WorkingFileWriter::writeTo(const std::filesystem::path& target, std::string* error) const
{
    std::string file;
    if (const FlashcardStatus status = build(file); status != FlashcardStatus::Ok) {
        return status;
    }
    return writeFile(target, file, error);
}

FlashcardStatus WorkingFileWriter::createNew(const std::filesystem::path& target, bool* alreadyExists,
                                             std::string* error) const
{
    // alreadyExists is cleared first and set only when the exclusive create fails with EEXIST.
    if (alreadyExists) {
        *alreadyExists = false;
    }
    std::string file;
    if (const FlashcardStatus status = build(file); status != FlashcardStatus::Ok) {
        return status;
    }
    // Claim the name exclusively first, so a dictionary created meanwhile is never replaced;
    // the complete file then replaces the empty claim in one rename.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int why = errno;
        if (alreadyExists && why == EEXIST) {
            *alreadyExists = true;
        }
        if (error) {
            *error = "cannot create " + target.string() + ": " + std::strerror(why);
        }
        return FlashcardStatus::WriteFailed;
    }
    ::close(fd);
    const FlashcardStatus status = writeFile(target, file, error);
    // The claimed name is removed again so that a failed write does not leave the claim in place.
    if (status != FlashcardStatus::Ok) {
        ::unlink(target.c_str());
    }
    return status;
}

} // namespace orvida::flashcard
