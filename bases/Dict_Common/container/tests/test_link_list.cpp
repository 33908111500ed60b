/*
 * Tests the link-list container by building blobs in two ways and decoding them with
 * LinkListReader. One blob is assembled bit by bit, so the reader is checked against a known
 * layout. The others come from encodeLinkList on generated records and are compared with those
 * records. Each test opens the reader on a blob and places it with read(i); next() continues from
 * there. attributes(), values() and isEmptyRecord() describe the record decoded last. Two encoder
 * tests check that repeated attributes are shared only inside a block and that refused input
 * leaves the output vector as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bit_assembler.h"
#include "container/container_encoder.h"
#include "container/link_list_reader.h"

namespace orvida::dict {
namespace {

using testing::BitAssembler;
using testing::inner;
using testing::leaf;

// Five records in blocks of four:
//   0: [5,5,7] = [300, 298, 298]   absolute with one extra nibble, decrease by 2, unchanged
//   1: same attributes (run count 128) = [299, 0x12345678, 5]   increase by 1, absolute
//      with six nibbles, absolute "c = 1" (the byte alone)
//   2: empty (run count 0)
//   3: run count 128 again, reaching past the empty record = [5, 6, 5]
//   4: (next block) [9] = [-1]
// Codes: run counts 0=00 1=01 2=10 128=11; run lengths 1=0 2=1; attributes 5=0 7=10 9=11;
// value codes 00=000 01=001 02=010 07=011 41=100 80=101 C0=110 42=111.
std::vector<std::uint8_t> handBuiltLinkList(BlockIndexKind kind, bool wide)
{
    BitAssembler a;
    // Eleven zero bytes come before the records, so the first block starts at bit 88 (byte 11, bit
    // 0) rather than at zero.
    for (int i = 0; i < 11; ++i)
        a.byte(0);
    std::vector<std::uint64_t> starts{a.position()};
    // Record 0 header: run count 2 ("10"), then run length 2 ("1") with attribute 5 ("0"), then
    // run length 1 ("0") with attribute 7 ("10"), which gives [5,5,7].
    a.code("10" "1" "0" "0" "10");
    // Value code 0x02, then the low byte 0x2C, then one nibble 1, which makes 0x12C = 300.
    a.code("010"), a.byte(300 & 0xFF), a.bits(1, 4);
    // Value code 0x41 with nibble 1 gives the decrease by 2: 300 becomes 298.
    a.code("100"), a.bits(1, 4);
    // Value code 0xC0 keeps 298.
    a.code("110");
    // Record 1: run count 128 reuses record 0's attribute list, so no runs follow.
    a.code("11");
    // Value code 0x80 steps 298 up to 299.
    a.code("101");
    // Value code 0x07 writes the low byte 0x78 first; the six nibbles then fill bits 8 to 31 in
    // rising order: 6, 5, 4, 3, 2, 1 give 0x12345678.
    a.code("011"), a.byte(0x78);
    for (const unsigned nibble : {6, 5, 4, 3, 2, 1})
        a.bits(nibble, 4);
    // Value code 0x01 with the byte 5 alone gives the value 5.
    a.code("001"), a.byte(5);
    // Record 2: run count 0 marks an empty record, with no runs and no values.
    a.code("00");
    // Record 3: run count 128 skips the empty record 2 and reuses record 1's attributes. 0xC0
    // keeps 5, 0x80 steps to 6, and 0x42 with a zero byte gives 5.
    a.code("11" "110" "101" "111"), a.bits(0, 8);
    // Record 4 opens block 1, so its start goes into the index.
    starts.push_back(a.position());
    // Run count 1, run length 1, attribute 9, then code 0x07 with byte 0xFF and 24 one-bits, which
    // is 0xFFFFFFFF, read as -1.
    a.code("01" "0" "11" "011"), a.byte(0xFF), a.bits(0xFFFFFF, 24);
    a.align();
    // The index starts on the byte boundary set by align(), and the header records that offset.
    const auto indexOffset = static_cast<std::uint32_t>(a.bytes().size());
    // Block size, four records per block.
    a.byte(4);
    if (kind == BlockIndexKind::Table) {
        for (const std::uint64_t s : starts)
            a.bits(((s & 7) << (wide ? 29 : 21)) | (s >> 3), wide ? 32 : 24);
    } else {
        // The packed index stores a field width. Each block stores its signed distance from the
        // guess b * stride, where stride is the index offset split over the two blocks, followed
        // by three bits for the bit position.
        const unsigned width = 7;
        a.byte(width);
        const std::int64_t stride = indexOffset / 2;
        for (std::size_t b = 0; b < starts.size(); ++b) {
            const std::int64_t delta = std::int64_t(starts[b] >> 3) - std::int64_t(b) * stride;
            // Sign-magnitude with the sign in the low bit, 1 for non-negative. Block 0 has delta
            // 11, stored as 23, which fits in the 7-bit field.
            a.bits(delta >= 0 ? (std::uint64_t(delta) << 1) | 1 : std::uint64_t(-delta) << 1, width);
            a.bits(starts[b] & 7, 3);
        }
    }
    // Huffman trees in the order the reader loads them: run counts, run lengths, attributes, then
    // the eight value codes. The leaves must match the codes written above.
    a.tree({{leaf(0), leaf(1)}, {leaf(2), leaf(128)}, {inner(0), inner(1)}});
    a.tree({{leaf(1), leaf(2)}});
    a.tree({{leaf(7), leaf(9)}, {leaf(5), inner(0)}});
    a.tree({{leaf(0x00), leaf(0x01)}, {leaf(0x02), leaf(0x07)}, {leaf(0x41), leaf(0x80)}, {leaf(0xC0), leaf(0x42)},
            {inner(0), inner(1)}, {inner(2), inner(3)}, {inner(4), inner(5)}});
    // The tag selects the table or packed index, the flag selects the wide table, and the entry
    // count is 5.
    a.head(kind == BlockIndexKind::Table ? "DAL\"" : "DAL#", wide ? kFlagWideTable : 0, indexOffset, 5);
    return a.bytes();
}

// Empty attribute and value lists stand for an empty record.
struct Expected {
    std::vector<std::uint8_t> attributes;
    std::vector<std::int32_t> values;
};

void expectRecord(const LinkListReader& reader, const Expected& e)
{
    EXPECT_EQ(std::vector<std::uint8_t>(reader.attributes().begin(), reader.attributes().end()), e.attributes);
    EXPECT_EQ(std::vector<std::int32_t>(reader.values().begin(), reader.values().end()), e.values);
    // A record with no attributes must report itself as empty, so the check follows from the
    // expected data.
    EXPECT_EQ(reader.isEmptyRecord(), e.attributes.empty());
}

struct HandBuiltCase {
    const char* name;
    ContainerFormat format;
    bool wide;
};

class ContainerHandBuiltLinkList : public ::testing::TestWithParam<HandBuiltCase> {};

TEST_P(ContainerHandBuiltLinkList, DecodesRunsRepeatsAndEveryValueClass)
{
    // The index kind comes from the format, so the "packed" case builds a packed index for
    // kPhraseVariants.
    const std::vector<std::uint8_t> blob = handBuiltLinkList(GetParam().format.index, GetParam().wide);
    LinkListReader reader;
    ASSERT_EQ(reader.open(blob, GetParam().format), OpenStatus::Ok);
    ASSERT_EQ(reader.entryCount(), 5u);
    ASSERT_EQ(reader.blockCount(), 2u);
    const std::vector<Expected> expected{{{5, 5, 7}, {300, 298, 298}},
                                         {{5, 5, 7}, {299, 0x12345678, 5}},
                                         {{}, {}},
                                         {{5, 5, 7}, {5, 6, 5}},
                                         {{9}, {-1}}};
    // Reads jump back and forth across both blocks and repeat indices. Record 3 must still find
    // record 1's attributes when it is read directly, with no earlier read of record 1.
    for (const int i : {4, 3, 0, 2, 1, 1, 4, 0}) {
        SCOPED_TRACE(i);
        ASSERT_EQ(reader.read(i), DecodeStatus::Ok);
        expectRecord(reader, expected[std::size_t(i)]);
    }
    ASSERT_EQ(reader.read(0), DecodeStatus::Ok);
    for (int i = 1; i < 5; ++i) {
        ASSERT_EQ(reader.next(), DecodeStatus::Ok);
        expectRecord(reader, expected[std::size_t(i)]);
    }
    // Moving past the last record reports End and clears the decoded values.
    EXPECT_EQ(reader.next(), DecodeStatus::End);
    EXPECT_TRUE(reader.values().empty());
    EXPECT_EQ(reader.read(5), DecodeStatus::OutOfRange);
}

INSTANTIATE_TEST_SUITE_P(Formats, ContainerHandBuiltLinkList,
                         ::testing::Values(HandBuiltCase{"narrow", kDictLinkList, false},
                                           HandBuiltCase{"wide", kDictLinkList, true},
                                           HandBuiltCase{"packed", kPhraseVariants, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Records that exercise the coder: empty ones, repeated attribute lists (also across block
// starts), exactly 128 runs (which must not read as "same as before"), 255 items, and values
// that need every class: equal, small and large steps both ways, and the 32-bit extremes.
std::vector<LinkRecordInput> generateRecords(std::size_t count, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> items(1, 6);
    std::uniform_int_distribution<int> attribute(0, 255);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<std::int32_t> near(-40, 40);
    std::vector<LinkRecordInput> records;
    std::int32_t last = 0;
    while (records.size() < count) {
        LinkRecordInput r;
        const int kind = percent(rng);
        if (kind < 10) {
            records.push_back(r);
            continue;
        }
        // Copying the previous list makes the encoder use run count 128, including when that
        // previous record sits in the block before.
        if (kind < 30 && !records.empty() && !records.back().attributes.empty()) {
            r.attributes = records.back().attributes;
        } else if (kind < 32) {
            for (int i = 0; i < 128; ++i)
                r.attributes.push_back(static_cast<std::uint8_t>(i % 2 + 1)); // 128 runs of 1
        } else if (kind < 34) {
            r.attributes.assign(2, 3);
            for (int i = 0; i < 127; ++i)
                r.attributes.push_back(static_cast<std::uint8_t>(i % 2 + 4)); // 128 runs, one of 2
        } else if (kind < 35) {
            // 255 items is the most a record may hold; the single 17 splits them into three runs.
            r.attributes.assign(255, 0);
            r.attributes[100] = 17;
        } else {
            const int n = items(rng);
            const auto a = static_cast<std::uint8_t>(attribute(rng));
            for (int i = 0; i < n; ++i)
                r.attributes.push_back(percent(rng) < 60 ? a : static_cast<std::uint8_t>(attribute(rng)));
        }
        for (std::size_t i = 0; i < r.attributes.size(); ++i) {
            const int v = percent(rng);
            if (v < 20)
                last = any(rng);
            else if (v < 25)
                last = v < 23 ? INT32_MIN : INT32_MAX;
            else if (v < 40)
                r.values.push_back(last); // the same value again
            else if (v < 45)
                last = near(rng) + 100;
            else
                last = static_cast<std::int32_t>(static_cast<std::uint32_t>(last) + static_cast<std::uint32_t>(near(rng)));
            // Only the repeat branch has already pushed a value, so every attribute still gets
            // exactly one value.
            if (r.values.size() == i)
                r.values.push_back(last);
        }
        records.push_back(std::move(r));
    }
    return records;
}

struct RoundTripCase {
    const char* name;
    ContainerFormat format;
    std::uint32_t blockSize;
    TableWidth width;
};

class ContainerLinkListRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ContainerLinkListRoundTrip, GivesBackEveryRecord)
{
    const RoundTripCase& c = GetParam();
    LinkListOptions options;
    options.format = c.format;
    options.blockSize = c.blockSize;
    options.tableWidth = c.width;
    const std::vector<LinkRecordInput> all = generateRecords(2000, 9);
    // The largest multiple of the block size up to 2000. With 256 this is 1792, so n runs 1, 1791,
    // 1792, 2000 and covers a full last block, one short and one over.
    const std::size_t full = (all.size() / c.blockSize) * c.blockSize;
    for (const std::size_t n : {std::size_t(1), full - 1, full, all.size()}) {
        SCOPED_TRACE(n);
        const std::vector<LinkRecordInput> records(all.begin(), all.begin() + std::ptrdiff_t(n));
        std::vector<std::uint8_t> blob;
        ASSERT_EQ(encodeLinkList(records, options, blob), EncodeStatus::Ok);
        std::vector<std::uint8_t> again;
        ASSERT_EQ(encodeLinkList(records, options, again), EncodeStatus::Ok);
        // Two encodes of the same input must produce identical bytes.
        EXPECT_EQ(blob, again) << "encoding is not deterministic";

        LinkListReader reader;
        ASSERT_EQ(reader.open(blob, options.format), OpenStatus::Ok);
        ASSERT_EQ(reader.entryCount(), n);
        auto check = [&](std::size_t i) {
            const LinkRecordInput& r = records[i];
            ASSERT_EQ(reader.isEmptyRecord(), r.attributes.empty()) << i;
            ASSERT_TRUE(std::equal(r.attributes.begin(), r.attributes.end(), reader.attributes().begin(),
                                   reader.attributes().end()))
                << i;
            ASSERT_TRUE(std::equal(r.values.begin(), r.values.end(), reader.values().begin(), reader.values().end()))
                << i;
        };
        ASSERT_EQ(reader.read(0), DecodeStatus::Ok);
        check(0);
        for (std::size_t i = 1; i < n; ++i) {
            ASSERT_EQ(reader.next(), DecodeStatus::Ok) << i;
            check(i);
        }
        EXPECT_EQ(reader.next(), DecodeStatus::End);
        std::vector<std::int32_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        // A fixed seed keeps the random-access order the same from run to run.
        std::shuffle(order.begin(), order.end(), std::mt19937(1));
        for (const std::int32_t i : order) {
            ASSERT_EQ(reader.read(i), DecodeStatus::Ok) << i;
            check(std::size_t(i));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ContainerLinkListRoundTrip,
                         ::testing::Values(RoundTripCase{"narrow8", kDictLinkList, 8, TableWidth::Narrow},
                                           RoundTripCase{"narrow256", kDictLinkList, 256, TableWidth::Narrow},
                                           RoundTripCase{"wide8", kDictLinkList, 8, TableWidth::Wide},
                                           RoundTripCase{"wide256", kDictLinkList, 256, TableWidth::Wide},
                                           RoundTripCase{"auto1", kDictLinkList, 1, TableWidth::Auto},
                                           RoundTripCase{"packed8", kPhraseVariants, 8, TableWidth::Auto},
                                           RoundTripCase{"packed256", kPhraseVariants, 256, TableWidth::Auto}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ContainerLinkListEncoder, UsesRunCount128OnlyForRepeatsInsideABlock)
{
    // Two equal records in one block share their attributes; the same pair split across a
    // block start must code the second one in full. The blob size shows which happened.
    const LinkRecordInput r{{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}};
    LinkListOptions options;
    options.blockSize = 2;
    std::vector<std::uint8_t> together;
    std::vector<std::uint8_t> apart;
    ASSERT_EQ(encodeLinkList(std::vector<LinkRecordInput>{r, r}, options, together), EncodeStatus::Ok);
    // The leading empty record shifts the pair. With blocks of two, the first copy ends block 0
    // and the second starts block 1, so it cannot refer back.
    ASSERT_EQ(encodeLinkList(std::vector<LinkRecordInput>{{}, r, r}, options, apart), EncodeStatus::Ok);
    EXPECT_LT(together.size() + 3, apart.size());
    LinkListReader reader;
    ASSERT_EQ(reader.open(apart, kDictLinkList), OpenStatus::Ok);
    ASSERT_EQ(reader.read(2), DecodeStatus::Ok);
    // Reading index 2 directly shows the fully coded copy decodes on its own.
    EXPECT_EQ(reader.values().back(), 8);
}

TEST(ContainerLinkListEncoder, RefusesWhatCannotBeStored)
{
    struct Case {
        const char* name;
        std::vector<LinkRecordInput> records;
        ContainerFormat format;
        EncodeStatus expected;
    };
    const std::vector<Case> cases{
        {"empty list", {}, kDictLinkList, EncodeStatus::NoEntries},
        {"more values than attributes", {{{1}, {1, 2}}}, kDictLinkList, EncodeStatus::ItemCountMismatch},
        {"256 items", {{std::vector<std::uint8_t>(256, 1), std::vector<std::int32_t>(256, 1)}}, kPhraseVariants,
         EncodeStatus::TooManyItems},
        {"word format", {{{1}, {1}}}, kDictWordList, EncodeStatus::WrongKind},
    };
    for (const Case& c : cases) {
        LinkListOptions options;
        options.format = c.format;
        // The 42 sentinel shows that a refused encode neither clears nor appends to the output.
        std::vector<std::uint8_t> out{42};
        EXPECT_EQ(encodeLinkList(c.records, options, out), c.expected) << c.name;
        EXPECT_EQ(out, std::vector<std::uint8_t>{42}) << c.name;
    }
}

} // namespace
} // namespace orvida::dict
