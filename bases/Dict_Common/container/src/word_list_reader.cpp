/*
 * Decodes words from a block-indexed container written by the word-list encoder. open checks the
 * head and index and reads the maximum word length, the symbol, length and prefix code trees, and
 * an optional substitution table. Each record builds on the previous word in m_word through a
 * shared prefix. So read, next and previous keep the last decoded word and either continue forward
 * within a block or restart at a block start; any failure clears the current position.
 */
#include "container/word_list_reader.h"

#include <cstring>

namespace orvida::dict {

// Builds into a local reader and moves it in only on success, so a failed open leaves this reader
// unchanged.
OpenStatus WordListReader::open(std::span<const std::uint8_t> blob, const ContainerFormat& format)
{
    if (format.kind() != ListKind::Words)
        return OpenStatus::BadTag;
    WordListReader reader;
    const OpenStatus status = reader.m_index.open(blob, format);
    if (status != OpenStatus::Ok)
        return status;

    BitReader bits(blob.data(), blob.size());
    std::uint32_t maxLength = 0;
    if (!bits.seek(reader.m_index.tablesStart()) || !bits.read(8, maxLength))
        return OpenStatus::TooShort;
    reader.m_maxLength = maxLength;
    if (!reader.m_symbols.read(bits) || !reader.m_lengths.read(bits) || !reader.m_prefix.read(bits))
        return OpenStatus::BadCodeTree;

    if (reader.m_index.flags() & kFlagSubstitutions) {
        std::uint32_t count = 0;
        if (!bits.read(8, count))
            return OpenStatus::BadSubstitutions;
        // The count is one byte, so 0 stands for 256 strings, matching the encoder.
        if (count == 0)
            count = 256;
        if (!reader.m_substIndex.read(bits))
            return OpenStatus::BadCodeTree;
        reader.m_substStart.reserve(count);
        reader.m_substLength.reserve(count);
        // Strings are packed back to back in m_substBytes; m_substStart and m_substLength give
        // each one's slice by index.
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint8_t length = 0;
            if (!reader.m_lengths.decode(bits, length))
                return OpenStatus::BadSubstitutions;
            reader.m_substStart.push_back(static_cast<std::uint32_t>(reader.m_substBytes.size()));
            reader.m_substLength.push_back(length);
            for (unsigned j = 0; j < length; ++j) {
                std::uint8_t symbol = 0;
                // A string holds plain bytes only: no terminator, no nested substitution.
                if (!reader.m_symbols.decode(bits, symbol) || symbol <= kSubstitutionEscape)
                    return OpenStatus::BadSubstitutions;
                reader.m_substBytes.push_back(static_cast<char>(symbol));
            }
        }
    }

    // Records live between the head and the block index; nothing past it is ever read for them.
    reader.m_bits = BitReader(blob.data(), reader.m_index.indexOffset());
    *this = std::move(reader);
    return OpenStatus::Ok;
}

void WordListReader::close()
{
    *this = WordListReader();
}

DecodeStatus WordListReader::fail(DecodeStatus status)
{
    m_current = -1;
    m_length = 0;
    m_word[0] = 0;
    return status;
}

// A record is a prefix code, then, unless it is kRepeatPrefix, a symbol count and that many
// symbols. The first prefix bytes of m_word stay from the previous word and the rest is
// overwritten, so 'car' followed by prefix 3 and the symbol 't' gives 'cart'.
DecodeStatus WordListReader::decodeRecords(std::uint32_t count)
{
    for (std::uint32_t r = 0; r < count; ++r) {
        std::uint8_t prefix = 0;
        if (!m_prefix.decode(m_bits, prefix))
            return DecodeStatus::Malformed;
        if (prefix == kRepeatPrefix) {
            if (!m_havePrevious)
                return DecodeStatus::Malformed;
            continue;
        }
        // The first record of a block has no predecessor, so it can only share 0 bytes.
        if (prefix > m_length)
            return DecodeStatus::Malformed;
        std::uint8_t symbols = 0;
        if (!m_lengths.decode(m_bits, symbols))
            return DecodeStatus::Malformed;
        std::uint32_t length = prefix;
        for (unsigned i = 0; i < symbols; ++i) {
            std::uint8_t symbol = 0;
            if (!m_symbols.decode(m_bits, symbol))
                return DecodeStatus::Malformed;
            if (symbol == kSubstitutionEscape) {
                std::uint8_t which = 0;
                if (m_substStart.empty() || !m_substIndex.decode(m_bits, which) ||
                    which >= m_substStart.size())
                    return DecodeStatus::Malformed;
                // Both branches keep length within m_maxLength, the stored longest word, before
                // writing into m_word. The literal branch also refuses symbol 0.
                const std::uint32_t n = m_substLength[which];
                if (length + n > m_maxLength)
                    return DecodeStatus::Malformed;
                std::memcpy(m_word.data() + length, m_substBytes.data() + m_substStart[which], n);
                length += n;
            } else {
                if (symbol == 0 || length >= m_maxLength)
                    return DecodeStatus::Malformed;
                m_word[length++] = static_cast<char>(symbol);
            }
        }
        m_word[length] = 0;
        m_length = length;
        m_havePrevious = true;
    }
    return DecodeStatus::Ok;
}

// Restarts with an empty previous word, so the block's first record must have prefix 0 and cannot
// be a repeat.
DecodeStatus WordListReader::decodeFromBlockStart(std::uint32_t index)
{
    const std::uint32_t block = index >> m_index.blockShift();
    if (!m_bits.seek(m_index.blockStart(block)))
        return fail(DecodeStatus::Malformed);
    m_length = 0;
    m_havePrevious = false;
    const DecodeStatus status = decodeRecords((index & m_index.blockMask()) + 1);
    if (status != DecodeStatus::Ok)
        return fail(status);
    m_current = static_cast<std::int32_t>(index);
    return DecodeStatus::Ok;
}

DecodeStatus WordListReader::read(std::int32_t index)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_index.entryCount())
        return fail(DecodeStatus::OutOfRange);
    if (m_current >= 0) {
        if (index == m_current)
            return DecodeStatus::Ok;
        const unsigned shift = m_index.blockShift();
        // A forward move within the current block continues from the decoded word; any other move
        // restarts at the block start.
        if (index > m_current && (index >> shift) == (m_current >> shift)) {
            const DecodeStatus status = decodeRecords(static_cast<std::uint32_t>(index - m_current));
            if (status != DecodeStatus::Ok)
                return fail(status);
            m_current = index;
            return DecodeStatus::Ok;
        }
    }
    return decodeFromBlockStart(static_cast<std::uint32_t>(index));
}

DecodeStatus WordListReader::next()
{
    if (m_current < 0)
        return fail(DecodeStatus::NoCurrent);
    const std::uint32_t index = static_cast<std::uint32_t>(m_current) + 1;
    if (index >= m_index.entryCount())
        return fail(DecodeStatus::End);
    // A new block is entered through its table entry, so each block decodes on its own.
    if ((index & m_index.blockMask()) == 0)
        return decodeFromBlockStart(index);
    const DecodeStatus status = decodeRecords(1);
    if (status != DecodeStatus::Ok)
        return fail(status);
    m_current = static_cast<std::int32_t>(index);
    return DecodeStatus::Ok;
}

// Records decode only forwards, so stepping back re-decodes from the block start: from entry 37
// with 16-entry blocks, that means records 32 to 36.
DecodeStatus WordListReader::previous()
{
    if (m_current < 0)
        return fail(DecodeStatus::NoCurrent);
    if (m_current == 0)
        return fail(DecodeStatus::End);
    return decodeFromBlockStart(static_cast<std::uint32_t>(m_current) - 1);
}

} // namespace orvida::dict
