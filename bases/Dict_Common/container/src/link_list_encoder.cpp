/*
 * Encodes link records, each a list of attribute bytes paired with 32-bit values, into a
 * Huffman-coded container. A first pass plans every record, turning attributes into runs or a
 * same-as-before marker and values into absolute or delta codes against a running value, while
 * counting symbols for four alphabets. A second pass writes the records through ContainerWriter,
 * then the block index, the four code trees and the head.
 */
#include <algorithm>
#include <bit>

#include "container/container_encoder.h"
#include "container_writer.h"
#include "huffman_code.h"

namespace orvida::dict {
namespace {

// One coded record: its run count, runs and value codes with their payload nibbles.
struct Run {
    std::uint8_t length;
    std::uint8_t attribute;
};

// The top two bits of code pick the form: 00 absolute, 10 upward delta, 01 downward delta, 11
// unchanged; the low six bits count the nibbles.
struct ValueCode {
    std::uint8_t code;
    std::uint8_t extraBits; // 8 + 4n for absolute codes, 4n for deltas
    std::uint32_t payload;  // written as given (absolute: byte then nibbles; delta: nibbles)
};

struct CodedRecord {
    std::uint8_t runCount = 0;
    std::vector<Run> runs;
    std::vector<ValueCode> values;
};

// Nibbles needed to hold a value: 0 needs none, 0x1234 with 13 bits needs four.
unsigned nibblesFor(std::uint32_t value)
{
    return (static_cast<unsigned>(std::bit_width(value)) + 3) / 4;
}

// The cheapest value code for going from `running` (when known) to `value`.
ValueCode chooseValueCode(bool haveRunning, std::uint32_t running, std::uint32_t value)
{
    const unsigned bits = static_cast<unsigned>(std::bit_width(value));
    // Absolute: 8 bits, then nibbles j = 2..c at shifts 4j.
    const unsigned c = bits <= 8 ? 0 : (bits - 4 + 3) / 4;
    // Example: 300 has 9 bits, so c = 2 and the code writes its low byte 44 and then one nibble 1,
    // 12 extra bits in all.
    ValueCode best{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(8 + 4 * (c == 0 ? 0 : c - 1)), value};
    if (!haveRunning)
        return best;
    if (value == running)
        return {0xC0, 0, 0};
    // Differences are taken modulo 2^32, less one since an unchanged value has its own code: going
    // from 1000 to 1001 gives up = 0, a delta with no nibbles.
    const std::uint32_t up = value - running - 1;
    const std::uint32_t down = running - value - 1;
    const unsigned upNibbles = nibblesFor(up);
    const unsigned downNibbles = nibblesFor(down);
    const bool useUp = upNibbles <= downNibbles;
    const unsigned nibbles = useUp ? upNibbles : downNibbles;
    // A delta is kept when its nibbles take no more bits than the absolute form; ties between
    // directions go upward.
    if (4 * nibbles <= best.extraBits) {
        best = {static_cast<std::uint8_t>((useUp ? 0x80 : 0x40) | nibbles), static_cast<std::uint8_t>(4 * nibbles),
                useUp ? up : down};
    }
    return best;
}

void writeValue(BitWriter& bits, const ValueCode& v)
{
    // Absolute codes write the low byte and then nibbles at shifts 8 up to 4c; deltas write their
    // nibbles lowest first, and the unchanged code writes none.
    if ((v.code >> 6) == 0) {
        bits.write(v.payload & 0xFF, 8);
        for (unsigned j = 2; j <= v.code; ++j)
            bits.write((v.payload >> (4 * j)) & 0xF, 4);
        return;
    }
    for (unsigned j = 0; j < (v.code & 63u) && (v.code >> 6) != 3; ++j)
        bits.write((v.payload >> (4 * j)) & 0xF, 4);
}

} // namespace

EncodeStatus encodeLinkList(std::span<const LinkRecordInput> records, const LinkListOptions& options,
                            std::vector<std::uint8_t>& out)
{
    if (options.format.kind() != ListKind::Links)
        return EncodeStatus::WrongKind;
    if (!isValidBlockSize(options.blockSize))
        return EncodeStatus::BadBlockSize;
    if (records.empty())
        return EncodeStatus::NoEntries;
    if (records.size() > kMaxEntries)
        return EncodeStatus::TooManyEntries;
    for (const LinkRecordInput& r : records) {
        if (r.attributes.size() != r.values.size())
            return EncodeStatus::ItemCountMismatch;
        if (r.attributes.size() > kMaxItems)
            return EncodeStatus::TooManyItems;
    }

    // Plan every record first: the code trees need the symbol counts before anything is written.
    std::vector<CodedRecord> coded(records.size());
    std::array<std::uint64_t, 256> runCountCounts{};
    std::array<std::uint64_t, 256> runLengthCounts{};
    std::array<std::uint64_t, 256> attributeCounts{};
    std::array<std::uint64_t, 256> valueCodeCounts{};
    // Attributes of the last record that wrote runs; a record with no attributes leaves it
    // unchanged, so a later record can still match the list before it.
    const std::vector<std::uint8_t>* previous = nullptr;
    bool haveRunning = false;
    std::uint32_t running = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i % options.blockSize == 0) {
            // A reader may start here: nothing of the previous block can be referred to.
            previous = nullptr;
            haveRunning = false;
        }
        const LinkRecordInput& input = records[i];
        CodedRecord& out_ = coded[i];
        if (input.attributes.empty()) {
            out_.runCount = 0;
        } else if (previous && *previous == input.attributes) {
            out_.runCount = kSameAttributes;
        } else {
            // Consecutive equal attributes merge: 5, 5, 7 becomes runs (2, 5) and (1, 7).
            for (const std::uint8_t a : input.attributes) {
                if (!out_.runs.empty() && out_.runs.back().attribute == a)
                    ++out_.runs.back().length;
                else
                    out_.runs.push_back({1, a});
            }
            if (out_.runs.size() == kSameAttributes) {
                // 128 runs would read as "same as before": split a run, or add an empty one.
                const auto longRun = std::find_if(out_.runs.begin(), out_.runs.end(),
                                                  [](const Run& r) { return r.length > 1; });
                if (longRun != out_.runs.end()) {
                    const Run head{1, longRun->attribute};
                    --longRun->length;
                    out_.runs.insert(longRun, head);
                } else {
                    // Every run has length 1 here, so a zero-length run is appended instead,
                    // carrying no attributes.
                    out_.runs.push_back({0, out_.runs.back().attribute});
                }
            }
            out_.runCount = static_cast<std::uint8_t>(out_.runs.size());
            for (const Run& r : out_.runs) {
                ++runLengthCounts[r.length];
                ++attributeCounts[r.attribute];
            }
            previous = &input.attributes;
        }
        // The run count is coded even for empty and repeated lists, as 0 or kSameAttributes.
        ++runCountCounts[out_.runCount];
        // The running value carries across records of a block, so a record's first value can be a
        // delta from the previous record's last.
        for (const std::int32_t value : input.values) {
            const auto v = static_cast<std::uint32_t>(value);
            const ValueCode code = chooseValueCode(haveRunning, running, v);
            out_.values.push_back(code);
            ++valueCodeCounts[code.code];
            haveRunning = true;
            running = v;
        }
    }

    // Built only now that every count is known; the same codes serve all records.
    const HuffmanCode runCountCode(runCountCounts);
    const HuffmanCode runLengthCode(runLengthCounts);
    const HuffmanCode attributeCode(attributeCounts);
    const HuffmanCode valueCode(valueCodeCounts);

    ContainerWriter writer(options.format, options.blockSize, options.tableWidth);
    BitWriter& bits = writer.bits();
    for (std::size_t i = 0; i < coded.size(); ++i) {
        // Called before each record so block starts land on the first bit of records 0, blockSize,
        // 2 × blockSize and so on.
        writer.startRecord(static_cast<std::uint32_t>(i));
        const CodedRecord& r = coded[i];
        runCountCode.write(bits, r.runCount);
        // A repeated attribute list writes only its count symbol.
        if (r.runCount != kSameAttributes) {
            for (const Run& run : r.runs) {
                runLengthCode.write(bits, run.length);
                attributeCode.write(bits, run.attribute);
            }
        }
        for (const ValueCode& v : r.values) {
            valueCode.write(bits, v.code);
            writeValue(bits, v);
        }
    }
    // The index must follow the last record and precede the trees, which come after where the
    // index ends.
    const EncodeStatus status = writer.writeIndex();
    if (status != EncodeStatus::Ok)
        return status;
    runCountCode.writeTree(bits);
    runLengthCode.writeTree(bits);
    attributeCode.writeTree(bits);
    valueCode.writeTree(bits);
    out = writer.finish(static_cast<std::uint32_t>(records.size()), 0);
    return EncodeStatus::Ok;
}

} // namespace orvida::dict
