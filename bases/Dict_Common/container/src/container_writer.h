#pragma once

#include <cstdint>
#include <vector>

#include "bit_writer.h"
#include "container/container_encoder.h"
#include "container/container_format.h"

namespace orvida::dict {

// The parts every container shares: the head, the record stream with its block starts and
// the block index in either variant. Use: startRecord() before each record, writeIndex()
// after the last, then the coding tables into bits(), then finish().
class ContainerWriter {
public:
    ContainerWriter(const ContainerFormat& format, std::uint32_t blockSize, TableWidth width);

    BitWriter& bits() { return m_bits; }

    // Notes a block start when record `index` opens a block.
    void startRecord(std::uint32_t index)
    {
        if ((index & (m_blockSize - 1)) == 0)
            m_blockStarts.push_back(m_bits.position());
    }

    // Ends the record stream and writes the block index. TooLarge when the records overflow
    // the 24-bit index offset or a block start does not fit the chosen table width.
    [[nodiscard]] EncodeStatus writeIndex();

    // Pads the last byte and fills in the head; returns the finished container.
    std::vector<std::uint8_t> finish(std::uint32_t entryCount, std::uint8_t extraFlags);

private:
    ContainerFormat m_format;
    std::uint32_t m_blockSize;
    TableWidth m_width;
    BitWriter m_bits;
    std::vector<std::uint64_t> m_blockStarts;
    std::uint32_t m_indexOffset = 0;
    std::uint8_t m_flags = 0;
};

// True for a power of two in 1..256.
inline bool isValidBlockSize(std::uint32_t blockSize)
{
    return blockSize >= 1 && blockSize <= 256 && (blockSize & (blockSize - 1)) == 0;
}

} // namespace orvida::dict
