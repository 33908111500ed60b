/*
 * Builds the framing all containers share: a zeroed head reserved up front, the record bits the
 * caller writes, a block index in table or packed form, and the head filled in at the end.
 */
#include "container_writer.h"

#include <algorithm>
#include <bit>

namespace orvida::dict {

ContainerWriter::ContainerWriter(const ContainerFormat& format, std::uint32_t blockSize, TableWidth width)
    : m_format(format), m_blockSize(blockSize), m_width(width)
{
    // These placeholder bytes are overwritten by finish() once the index offset and entry count
    // are known.
    for (unsigned i = 0; i < kHeaderSize; ++i)
        m_bits.write(0, 8);
}

EncodeStatus ContainerWriter::writeIndex()
{
    m_bits.alignToByte();
    const std::uint64_t indexOffset = m_bits.bytes().size();
    if (indexOffset > kMaxIndexOffset)
        return EncodeStatus::TooLarge;
    m_indexOffset = static_cast<std::uint32_t>(indexOffset);
    const auto blocks = static_cast<std::uint32_t>(m_blockStarts.size());
    // Sizes 1..256 fit a byte once 256 wraps to 0, which ContainerIndex::open() reads back as 256.
    m_bits.write(m_blockSize & 0xFF, 8); // 256 is stored as 0

    if (m_format.index == BlockIndexKind::Table) {
        const std::uint64_t lastByte = m_blockStarts.empty() ? 0 : (m_blockStarts.back() >> 3);
        bool wide = m_width == TableWidth::Wide;
        // Block starts only grow, so the last one decides whether narrow entries suffice.
        if (m_width == TableWidth::Auto)
            wide = lastByte > kMaxNarrowOffset;
        if (!wide && lastByte > kMaxNarrowOffset)
            return EncodeStatus::TooLarge;
        const unsigned offsetBits = wide ? 29 : 21;
        // The bit within the byte goes in the top 3 bits above the byte offset: bit 8195 is byte
        // 1024, bit 3, giving (3 << 21) | 1024 in a narrow entry.
        for (const std::uint64_t start : m_blockStarts)
            m_bits.write(((start & 7) << offsetBits) | (start >> 3), wide ? 32 : 24);
        if (wide)
            m_flags |= kFlagWideTable;
        return EncodeStatus::Ok;
    }

    // Packed: each entry is the signed distance of the block's byte from b * A, A the stride.
    const auto stride = static_cast<std::uint16_t>(m_indexOffset / blocks);
    std::vector<std::uint64_t> codes;
    codes.reserve(blocks);
    std::uint64_t largest = 0;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const std::int64_t delta = std::int64_t(m_blockStarts[b] >> 3) - std::int64_t(b) * stride;
        // Sign in the low bit: with stride 100, block 2 at byte 230 has delta 30 and code 61; at
        // byte 180, delta -20 and code 40.
        const std::uint64_t code = delta > 0 ? (std::uint64_t(delta) << 1) | 1 : std::uint64_t(-delta) << 1;
        codes.push_back(code);
        largest = std::max(largest, code);
    }
    // If every code is zero the width is 0 and each entry is only its 3 bit-offset bits.
    const auto width = static_cast<unsigned>(std::bit_width(largest));
    m_bits.write(width, 8);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        m_bits.write(codes[b], width);
        m_bits.write(m_blockStarts[b] & 7, 3);
    }
    return EncodeStatus::Ok;
}

std::vector<std::uint8_t> ContainerWriter::finish(std::uint32_t entryCount, std::uint8_t extraFlags)
{
    m_bits.alignToByte();
    std::vector<std::uint8_t> out = std::move(m_bits.bytes());
    for (unsigned i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(m_format.tag[i]);
    out[4] = m_flags | extraFlags;
    // Index offset and entry count are stored big-endian in 24 bits each, the layout
    // ContainerIndex::open() reads.
    out[5] = static_cast<std::uint8_t>(m_indexOffset >> 16);
    out[6] = static_cast<std::uint8_t>(m_indexOffset >> 8);
    out[7] = static_cast<std::uint8_t>(m_indexOffset);
    out[8] = static_cast<std::uint8_t>(entryCount >> 16);
    out[9] = static_cast<std::uint8_t>(entryCount >> 8);
    out[10] = static_cast<std::uint8_t>(entryCount);
    return out;
}

} // namespace orvida::dict
