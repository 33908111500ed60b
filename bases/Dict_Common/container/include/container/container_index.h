#pragma once

#include <cstdint>
#include <span>

#include "container/container_format.h"

namespace orvida::dict {

// The head of a container (tag, flags, index offset, entry count) and its block index, in
// either variant. open() validates everything it can up front: every block start must lie in
// the record area [11, index offset), so a seek never leaves the blob. Works in place on the
// caller's bytes, which must outlive it. Immutable after open(); cheap to copy.
class ContainerIndex {
public:
    // Parses the head and the block index of `blob`. On success tablesStart() is the bit at
    // which the coding tables begin. On failure the object is unchanged.
    [[nodiscard]] OpenStatus open(std::span<const std::uint8_t> blob, const ContainerFormat& format);

    std::span<const std::uint8_t> blob() const { return m_blob; }
    std::uint8_t flags() const { return m_flags; }
    std::uint32_t entryCount() const { return m_entries; }
    // Byte offset of the block index, which is also the end of the record area.
    std::uint32_t indexOffset() const { return m_indexOffset; }
    std::uint32_t blockSize() const { return m_blockSize; }
    unsigned blockShift() const { return m_blockShift; }
    std::uint32_t blockMask() const { return m_blockSize - 1; }
    std::uint32_t blockCount() const { return m_blockCount; }
    // Entries in block `block` (the last one may be short); 0 past the last block.
    std::uint32_t entriesInBlock(std::uint32_t block) const;
    // First bit of the coding tables that follow the index.
    std::uint64_t tablesStart() const { return m_tablesStart; }

    // First bit of block `block` (< blockCount()), counted from the blob start.
    std::uint64_t blockStart(std::uint32_t block) const;

private:
    std::span<const std::uint8_t> m_blob;
    BlockIndexKind m_kind = BlockIndexKind::Table;
    std::uint8_t m_flags = 0;
    std::uint32_t m_entries = 0;
    std::uint32_t m_indexOffset = 0;
    std::uint32_t m_blockSize = 1;
    unsigned m_blockShift = 0;
    std::uint32_t m_blockCount = 0;
    std::uint64_t m_tablesStart = 0;
    // Table variant: byte offset of the first entry and its width (3 or 4).
    // Packed variant: bit offset of the first entry, value width W and stride A.
    std::uint64_t m_entriesStart = 0;
    unsigned m_entryWidth = 3;
    std::uint32_t m_stride = 0;
};

} // namespace orvida::dict
