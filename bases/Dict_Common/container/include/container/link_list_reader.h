#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "container/bit_reader.h"
#include "container/code_tree.h"
#include "container/container_format.h"
#include "container/container_index.h"

namespace orvida::dict {

// Reads a link list ("DAL" + variant): per entry a record of up to 255 attribute bytes, each
// with a signed 32-bit value, decoded in place from the caller's bytes (which must outlive the
// reader). Attribute bytes are run-coded (run count 128 repeats the previous record's bytes),
// values are delta-coded against a running value. Random access decodes at most one block; the
// record of an entry never depends on which entries were read before. Not thread-safe.
class LinkListReader {
public:
    // Opens `blob` as a link list of `format`. On failure the reader is unchanged.
    [[nodiscard]] OpenStatus open(std::span<const std::uint8_t> blob, const ContainerFormat& format);
    // Forgets the blob; the reader is then empty as after construction.
    void close();

    bool isOpen() const { return m_index.entryCount() != 0; }
    std::uint32_t entryCount() const { return m_index.entryCount(); }
    std::uint32_t blockSize() const { return m_index.blockSize(); }
    unsigned blockShift() const { return m_index.blockShift(); }
    std::uint32_t blockMask() const { return m_index.blockMask(); }
    std::uint32_t blockCount() const { return m_index.blockCount(); }

    // Makes entry `index` current and decodes its record. OutOfRange for an index outside
    // 0..entryCount()−1, Malformed for undecodable data; on failure no entry is current.
    [[nodiscard]] DecodeStatus read(std::int32_t index);
    // Moves to the entry after the current one; End after the last (none current then).
    [[nodiscard]] DecodeStatus next();

    // The current entry, −1 when none.
    std::int32_t currentIndex() const { return m_current; }
    // True when the current record has no links (stored run count 0).
    bool isEmptyRecord() const { return m_current >= 0 && m_empty; }
    // Attribute bytes of the current record, one per value; empty for an empty record or when
    // none is current. Valid until the next call on this reader.
    std::span<const std::uint8_t> attributes() const
    {
        return isLive() ? std::span<const std::uint8_t>(m_attributes.data(), m_count)
                        : std::span<const std::uint8_t>();
    }
    // Values of the current record, same length as attributes().
    std::span<const std::int32_t> values() const
    {
        return isLive() ? std::span<const std::int32_t>(m_values.data(), m_count)
                        : std::span<const std::int32_t>();
    }

private:
    bool isLive() const { return m_current >= 0 && !m_empty; }
    DecodeStatus decodeFromBlockStart(std::uint32_t index);
    DecodeStatus decodeRecords(std::uint32_t count);
    DecodeStatus fail(DecodeStatus status);

    ContainerIndex m_index;
    CodeTree m_runCount;
    CodeTree m_runLength;
    CodeTree m_attribute;
    CodeTree m_valueCode;

    BitReader m_bits;
    std::int32_t m_current = -1;
    bool m_empty = false;
    // Since the last block start: attribute bytes (for run count 128) and the running value
    // (for relative value codes) are known. Data that leans on an unknown one is malformed.
    bool m_haveAttributes = false;
    bool m_haveValue = false;
    std::uint32_t m_running = 0;
    std::uint32_t m_count = 0;
    std::array<std::uint8_t, kMaxItems> m_attributes{};
    std::array<std::int32_t, kMaxItems> m_values{};
};

} // namespace orvida::dict
