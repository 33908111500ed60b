/*
 * Decodes link records from a block-indexed container; each record is a list of items, and each
 * item pairs an attribute byte with a 32-bit value. open checks the list kind and lets m_index
 * check the head and the block index. It then reads four code trees from the table area and limits
 * record reading to the bytes before the index. Records depend on the attributes and the running
 * value of earlier records in the same block. So read and next either decode forward from the
 * current record or restart at a block start, and any failure drops the current position.
 */
#include "container/link_list_reader.h"

namespace orvida::dict {
namespace {

// Largest value-code payloads that still fit 32-bit values: an absolute value has 8 bits plus
// (c − 1) nibbles at shifts 8..28, a delta at most 8 nibbles at shifts 0..28.
constexpr unsigned kMaxAbsoluteCode = 7;
constexpr unsigned kMaxDeltaNibbles = 8;

} // namespace

// Builds into a local reader and assigns it only on success, so a failed open leaves this reader
// as it was. The trees are read in a fixed order: run count, run length, attribute, then value
// code.
OpenStatus LinkListReader::open(std::span<const std::uint8_t> blob, const ContainerFormat& format)
{
    if (format.kind() != ListKind::Links)
        return OpenStatus::BadTag;
    LinkListReader reader;
    const OpenStatus status = reader.m_index.open(blob, format);
    if (status != OpenStatus::Ok)
        return status;
    BitReader bits(blob.data(), blob.size());
    if (!bits.seek(reader.m_index.tablesStart()))
        return OpenStatus::TooShort;
    if (!reader.m_runCount.read(bits) || !reader.m_runLength.read(bits) ||
        !reader.m_attribute.read(bits) || !reader.m_valueCode.read(bits))
        return OpenStatus::BadCodeTree;
    reader.m_bits = BitReader(blob.data(), reader.m_index.indexOffset());
    *this = reader;
    return OpenStatus::Ok;
}

void LinkListReader::close()
{
    *this = LinkListReader();
}

// With m_current at -1, the next read goes through decodeFromBlockStart, which resets the rest of
// the decoder state.
DecodeStatus LinkListReader::fail(DecodeStatus status)
{
    m_current = -1;
    m_empty = false;
    m_count = 0;
    return status;
}

// A record starts with a run count: 0 means an empty record, kSameAttributes reuses the last
// attribute list, and any other value is that many (length, attribute) runs. Each item then takes
// a value code whose top two bits choose absolute (0), minus delta (1), plus delta (2) or repeat
// (3), and whose low six bits give a nibble count.
DecodeStatus LinkListReader::decodeRecords(std::uint32_t count)
{
    for (std::uint32_t r = 0; r < count; ++r) {
        std::uint8_t runs = 0;
        if (!m_runCount.decode(m_bits, runs))
            return DecodeStatus::Malformed;
        if (runs == 0) {
            // The buffers keep the previous record, which a later run count 128 refers to.
            m_empty = true;
            continue;
        }
        if (runs == kSameAttributes) {
            if (!m_haveAttributes)
                return DecodeStatus::Malformed;
        } else {
            std::uint32_t total = 0;
            for (unsigned i = 0; i < runs; ++i) {
                std::uint8_t length = 0;
                std::uint8_t attribute = 0;
                if (!m_runLength.decode(m_bits, length) || !m_attribute.decode(m_bits, attribute))
                    return DecodeStatus::Malformed;
                // Two runs of 200 items give 400, which is over kMaxItems, so the record fails.
                if (total + length > kMaxItems)
                    return DecodeStatus::Malformed;
                for (unsigned j = 0; j < length; ++j)
                    m_attributes[total++] = attribute;
            }
            m_count = total;
            m_haveAttributes = true;
        }
        for (std::uint32_t i = 0; i < m_count; ++i) {
            std::uint8_t code = 0;
            if (!m_valueCode.decode(m_bits, code))
                return DecodeStatus::Malformed;
            const unsigned kind = code >> 6;
            const unsigned payload = code & 63u;
            // Kind 3 reads no payload and keeps v at the running value, so the item repeats the
            // one before it.
            std::uint32_t v = m_running;
            if (kind == 0) {
                // Payloads 0 and 1 read only the 8 low bits; payload 3 adds nibbles at shifts 8
                // and 12.
                if (payload > kMaxAbsoluteCode || !m_bits.read(8, v))
                    return DecodeStatus::Malformed;
                for (unsigned j = 2; j <= payload; ++j) {
                    std::uint32_t nibble = 0;
                    if (!m_bits.read(4, nibble))
                        return DecodeStatus::Malformed;
                    v += nibble << (4 * j);
                }
                m_haveValue = true;
            } else {
                if (!m_haveValue)
                    return DecodeStatus::Malformed;
                if (kind != 3) {
                    if (payload > kMaxDeltaNibbles)
                        return DecodeStatus::Malformed;
                    // Deltas are stored minus one: with a running value of 1, kind 2 and payload 0
                    // give 2.
                    std::uint32_t delta = 0;
                    for (unsigned j = 0; j < payload; ++j) {
                        std::uint32_t nibble = 0;
                        if (!m_bits.read(4, nibble))
                            return DecodeStatus::Malformed;
                        delta += nibble << (4 * j);
                    }
                    // Values wrap as 32-bit numbers, as they were coded.
                    v = kind == 1 ? v - delta - 1 : v + delta + 1;
                }
            }
            // The running value carries into the next item and the next record, so deltas chain
            // across the records of a block.
            m_running = v;
            m_values[i] = static_cast<std::int32_t>(v);
        }
        m_empty = false;
    }
    return DecodeStatus::Ok;
}

// With a block shift of 4, index 37 lies in block 2 and needs (37 & 15) + 1 = 6 records, 32 to 37.
DecodeStatus LinkListReader::decodeFromBlockStart(std::uint32_t index)
{
    const std::uint32_t block = index >> m_index.blockShift();
    if (!m_bits.seek(m_index.blockStart(block)))
        return fail(DecodeStatus::Malformed);
    m_haveAttributes = false;
    m_haveValue = false;
    m_count = 0;
    m_empty = false;
    const DecodeStatus status = decodeRecords((index & m_index.blockMask()) + 1);
    if (status != DecodeStatus::Ok)
        return fail(status);
    m_current = static_cast<std::int32_t>(index);
    return DecodeStatus::Ok;
}

DecodeStatus LinkListReader::read(std::int32_t index)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_index.entryCount())
        return fail(DecodeStatus::OutOfRange);
    if (m_current >= 0) {
        if (index == m_current)
            return DecodeStatus::Ok;
        const unsigned shift = m_index.blockShift();
        // Only a forward move inside the current block can continue from the decoder state; any
        // other move restarts at a block start.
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

DecodeStatus LinkListReader::next()
{
    if (m_current < 0)
        return fail(DecodeStatus::NoCurrent);
    const std::uint32_t index = static_cast<std::uint32_t>(m_current) + 1;
    if (index >= m_index.entryCount())
        return fail(DecodeStatus::End);
    // Entering a new block reseeks there, because state from the previous block does not carry
    // over.
    if ((index & m_index.blockMask()) == 0)
        return decodeFromBlockStart(index);
    const DecodeStatus status = decodeRecords(1);
    if (status != DecodeStatus::Ok)
        return fail(status);
    m_current = static_cast<std::int32_t>(index);
    return DecodeStatus::Ok;
}

} // namespace orvida::dict
