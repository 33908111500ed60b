#include "container/container_index.h"

#include <bit>

namespace orvida::dict {
namespace {

std::uint32_t readBe(const std::uint8_t* p, unsigned bytes)
{
    std::uint32_t v = 0;
    for (unsigned i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Reads n <= 64 bits at bit position `pos` of `blob`; the caller has checked the bounds.
std::uint64_t readBitsAt(std::span<const std::uint8_t> blob, std::uint64_t pos, unsigned n)
{
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i, ++pos)
        v = (v << 1) | ((blob[pos >> 3] >> (7 - (pos & 7))) & 1u);
    return v;
}

// Largest value width W of a packed index we accept: block offsets are at most 24 bits,
// the stride times the block number at most 40, so 48 bits is ample.
constexpr unsigned kMaxPackedWidth = 48;

} // namespace

std::uint32_t ContainerIndex::entriesInBlock(std::uint32_t block) const
{
    if (block >= m_blockCount)
        return 0;
    if (block + 1 < m_blockCount)
        return m_blockSize;
    return m_entries - (block << m_blockShift);
}

std::uint64_t ContainerIndex::blockStart(std::uint32_t block) const
{
    if (m_kind == BlockIndexKind::Table) {
        const std::uint32_t e = readBe(m_blob.data() + m_entriesStart + std::uint64_t(block) * m_entryWidth,
                                       m_entryWidth);
        const unsigned offsetBits = m_entryWidth * 8 - 3;
        const std::uint64_t offset = e & ((1u << offsetBits) - 1);
        return offset * 8 + (e >> offsetBits);
    }
    const std::uint64_t pos = m_entriesStart + std::uint64_t(block) * (m_entryWidth + 3);
    const std::uint64_t c = readBitsAt(m_blob, pos, m_entryWidth);
    const std::uint64_t d = readBitsAt(m_blob, pos + m_entryWidth, 3);
    const std::int64_t base = std::int64_t(block) * m_stride;
    const std::int64_t delta = std::int64_t(c >> 1);
    const std::int64_t byte = (c & 1) ? base + delta : base - delta;
    // Validated in open(): never negative for a stored block.
    return static_cast<std::uint64_t>(byte) * 8 + d;
}

OpenStatus ContainerIndex::open(std::span<const std::uint8_t> blob, const ContainerFormat& format)
{
    if (blob.size() < kHeaderSize)
        return OpenStatus::TooShort;
    for (unsigned i = 0; i < 4; ++i) {
        if (blob[i] != static_cast<std::uint8_t>(format.tag[i]))
            return OpenStatus::BadTag;
    }
    ContainerIndex index;
    index.m_blob = blob;
    index.m_kind = format.index;
    index.m_flags = blob[4];
    index.m_indexOffset = readBe(blob.data() + 5, 3);
    index.m_entries = readBe(blob.data() + 8, 3);
    if (index.m_entries == 0)
        return OpenStatus::NoEntries;
    const std::uint64_t indexOffset = index.m_indexOffset;
    if (indexOffset < kHeaderSize || indexOffset >= blob.size())
        return OpenStatus::TooShort;

    const std::uint32_t blockSize = blob[indexOffset] == 0 ? 256 : blob[indexOffset];
    if (!std::has_single_bit(blockSize))
        return OpenStatus::BadBlockSize;
    index.m_blockSize = blockSize;
    // The exact log2, so a block size of 1 works too.
    index.m_blockShift = static_cast<unsigned>(std::countr_zero(blockSize));
    index.m_blockCount = (index.m_entries + blockSize - 1) >> index.m_blockShift;

    const std::uint64_t blobBits = std::uint64_t(blob.size()) * 8;
    if (format.index == BlockIndexKind::Table) {
        index.m_entryWidth = (index.m_flags & kFlagWideTable) ? 4 : 3;
        index.m_entriesStart = indexOffset + 1;
        const std::uint64_t end = index.m_entriesStart + std::uint64_t(index.m_blockCount) * index.m_entryWidth;
        if (end > blob.size())
            return OpenStatus::BadBlockIndex;
        index.m_tablesStart = end * 8;
    } else {
        if (indexOffset + 2 > blob.size())
            return OpenStatus::TooShort;
        index.m_entryWidth = blob[indexOffset + 1];
        if (index.m_entryWidth > kMaxPackedWidth)
            return OpenStatus::BadBlockIndex;
        index.m_entriesStart = (indexOffset + 2) * 8;
        const std::uint64_t end =
            index.m_entriesStart + std::uint64_t(index.m_blockCount) * (index.m_entryWidth + 3);
        if (end > blobBits)
            return OpenStatus::BadBlockIndex;
        // The stride is kept in 16 bits by every writer of this variant; we truncate the same way.
        index.m_stride = static_cast<std::uint16_t>(index.m_indexOffset / index.m_blockCount);
        index.m_tablesStart = end;
    }

    // Every block must start inside the record area; a packed entry may point below zero.
    const std::uint64_t first = std::uint64_t(kHeaderSize) * 8;
    const std::uint64_t limit = indexOffset * 8;
    for (std::uint32_t b = 0; b < index.m_blockCount; ++b) {
        if (index.m_kind == BlockIndexKind::Packed) {
            const std::uint64_t pos = index.m_entriesStart + std::uint64_t(b) * (index.m_entryWidth + 3);
            const std::uint64_t c = readBitsAt(blob, pos, index.m_entryWidth);
            const std::int64_t base = std::int64_t(b) * index.m_stride;
            const std::int64_t delta = std::int64_t(c >> 1);
            const std::int64_t byte = (c & 1) ? base + delta : base - delta;
            if (byte < std::int64_t(kHeaderSize) || byte >= std::int64_t(indexOffset))
                return OpenStatus::BadBlockIndex;
        }
        const std::uint64_t start = index.blockStart(b);
        if (start < first || start >= limit)
            return OpenStatus::BadBlockIndex;
    }
    *this = index;
    return OpenStatus::Ok;
}

} // namespace orvida::dict
