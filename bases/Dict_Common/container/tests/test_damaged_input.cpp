/*
 * Tests that the word and link readers refuse damaged containers with a status and never read
 * outside the bytes. Some tests take encoder output and truncate it, overwrite bytes or open it
 * with the wrong format. Others build tiny one-block lists bit by bit with BitAssembler, using
 * hand-picked code trees so each bad record hits one specific check, paired with well-formed
 * controls. Two tests check CodeTree reading directly, for cycles and for codes longer than its
 * lookup.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bit_assembler.h"
#include "container/code_tree.h"
#include "container/container_encoder.h"
#include "container/link_list_reader.h"
#include "container/word_list_reader.h"
#include "word_generator.h"

namespace orvida::dict {
namespace {

using testing::BitAssembler;
using testing::inner;
using testing::leaf;

// Uses 300 generated words (seed 21) with substitutions forced, so every blob has the table
// section.
std::vector<std::uint8_t> encodedWords(const ContainerFormat& format)
{
    const std::vector<std::string> words = testing::generateWords(300, 21);
    WordListOptions options;
    options.format = format;
    options.substitutions = SubstitutionMode::Always;
    std::vector<std::uint8_t> blob;
    EXPECT_EQ(encodeWordList(std::span<const std::string>(words), options, blob), EncodeStatus::Ok);
    return blob;
}

// Builds 300 records of 0 to 3 items in 16-entry blocks, mixing empty and non-empty records, with
// attributes 0, 3, 6 and values that step down by one.
std::vector<std::uint8_t> encodedLinks(const ContainerFormat& format)
{
    std::vector<LinkRecordInput> records;
    for (int i = 0; i < 300; ++i) {
        LinkRecordInput r;
        for (int j = 0; j < i % 4; ++j) {
            r.attributes.push_back(static_cast<std::uint8_t>(j * 3));
            r.values.push_back(i * 1000 - j);
        }
        records.push_back(r);
    }
    LinkListOptions options;
    options.format = format;
    options.blockSize = 16;
    std::vector<std::uint8_t> blob;
    EXPECT_EQ(encodeLinkList(records, options, blob), EncodeStatus::Ok);
    return blob;
}

// Opens the bytes and reads every entry forwards and at random; whatever happens must stay
// inside the bytes (the sanitizers watch) and end in a status, never a crash.
template <typename Reader>
void readEverything(const std::vector<std::uint8_t>& blob, const ContainerFormat& format)
{
    Reader reader;
    if (reader.open(blob, format) != OpenStatus::Ok)
        return;
    // Reads ascending, which continues within blocks, then descending, which restarts at block
    // starts, so both decode paths meet the damage.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(reader.entryCount()); ++i)
        (void)reader.read(i);
    for (std::int32_t i = static_cast<std::int32_t>(reader.entryCount()); i-- > 0;)
        (void)reader.read(i);
}

struct Kind {
    const char* name;
    ContainerFormat format;
};
// Two word-list formats and two link-list formats; each test picks its reader from the format's
// kind.
const Kind kKinds[] = {{"dict words", kDictWordList},
                       {"phrase texts", kPhraseTextPool},
                       {"dict links", kDictLinkList},
                       {"phrase variants", kPhraseVariants}};

TEST(ContainerDamagedHeads, EveryTruncationIsRefusedAtOpen)
{
    // The coding tables come last, so a blob cut anywhere loses part of them.
    for (const Kind& k : kKinds) {
        const bool words = k.format.kind() == ListKind::Words;
        const std::vector<std::uint8_t> blob = words ? encodedWords(k.format) : encodedLinks(k.format);
        // Every length from 0 up to one byte short of the whole blob must fail at open.
        for (std::size_t n = 0; n < blob.size(); ++n) {
            const std::vector<std::uint8_t> cut(blob.begin(), blob.begin() + std::ptrdiff_t(n));
            OpenStatus status;
            if (words) {
                WordListReader reader;
                status = reader.open(cut, k.format);
            } else {
                LinkListReader reader;
                status = reader.open(cut, k.format);
            }
            EXPECT_NE(status, OpenStatus::Ok) << k.name << " cut to " << n;
        }
    }
}

TEST(ContainerDamagedHeads, FlippedBytesNeverLeadOutsideTheBlob)
{
    std::mt19937 rng(99);
    for (const Kind& k : kKinds) {
        const bool words = k.format.kind() == ListKind::Words;
        const std::vector<std::uint8_t> good = words ? encodedWords(k.format) : encodedLinks(k.format);
        std::uniform_int_distribution<std::size_t> where(0, good.size() - 1);
        std::uniform_int_distribution<int> value(0, 255);
        // Each round overwrites 1 to 4 random positions. A write may repeat the old value, so some
        // rounds leave the blob unchanged.
        for (int round = 0; round < 300; ++round) {
            std::vector<std::uint8_t> bad = good;
            for (int flips = 1 + round % 4; flips > 0; --flips)
                bad[where(rng)] = static_cast<std::uint8_t>(value(rng));
            if (words)
                readEverything<WordListReader>(bad, k.format);
            else
                readEverything<LinkListReader>(bad, k.format);
        }
    }
}

TEST(ContainerDamagedHeads, BadHeadsAndIndexesAreRefusedWithTheirReason)
{
    struct Case {
        const char* name;
        ContainerFormat format;
        std::size_t offset; // first byte to overwrite, counted from the block index when `inIndex`
        bool inIndex;
        std::vector<std::uint8_t> values;
        OpenStatus expected;
    };
    // Head offsets follow its layout: tag in bytes 0 to 3, flags in 4, index offset in 5 to 7,
    // entry count in 8 to 10. Index offsets count from the index's first byte.
    const std::vector<Case> cases{
        {"wrong tag", kDictWordList, 3, false, {'!'}, OpenStatus::BadTag},
        {"zero entries", kDictWordList, 8, false, {0, 0, 0}, OpenStatus::NoEntries},
        {"index past the end", kDictLinkList, 5, false, {0xFF}, OpenStatus::TooShort},
        {"index inside the head", kPhraseTextPool, 5, false, {0, 0, 3}, OpenStatus::TooShort},
        {"block size 3", kDictWordList, 0, true, {3}, OpenStatus::BadBlockSize},
        {"block size 6", kPhraseVariants, 0, true, {6}, OpenStatus::BadBlockSize},
        {"more blocks than the index holds", kDictLinkList, 0, true, {1}, OpenStatus::BadBlockIndex},
        {"first block past the records", kDictWordList, 1, true, {0x1F, 0xFF, 0xFF}, OpenStatus::BadBlockIndex},
        {"first block inside the head", kDictLinkList, 1, true, {0, 0, 2}, OpenStatus::BadBlockIndex},
        {"packed value wider than any offset", kPhraseTextPool, 1, true, {60}, OpenStatus::BadBlockIndex},
        {"packed entry pointing before the data", kPhraseVariants, 2, true, {0xF0}, OpenStatus::BadBlockIndex},
    };
    for (const Case& c : cases) {
        const bool words = c.format.kind() == ListKind::Words;
        std::vector<std::uint8_t> blob = words ? encodedWords(c.format) : encodedLinks(c.format);
        // The 24-bit big-endian index offset is read before any overwriting, so index cases hit
        // the real index.
        const std::size_t indexOffset = (std::size_t(blob[5]) << 16) | (std::size_t(blob[6]) << 8) | blob[7];
        for (std::size_t i = 0; i < c.values.size(); ++i)
            blob[(c.inIndex ? indexOffset + c.offset : c.offset) + i] = c.values[i];
        OpenStatus status;
        if (words) {
            WordListReader reader;
            status = reader.open(blob, c.format);
        } else {
            LinkListReader reader;
            status = reader.open(blob, c.format);
        }
        EXPECT_EQ(status, c.expected) << c.name << ": " << toString(status);
    }
}

TEST(ContainerDamagedHeads, HugeEntryCountInASmallBlobIsRefused)
{
    std::vector<std::uint8_t> blob = encodedWords(kDictWordList);
    // The largest 24-bit entry count, against an index sized for 300 entries, must be refused as
    // BadBlockIndex.
    blob[8] = blob[9] = blob[10] = 0xFF;
    WordListReader reader;
    EXPECT_EQ(reader.open(blob, kDictWordList), OpenStatus::BadBlockIndex);
}

TEST(ContainerDamagedHeads, ReadersRefuseTheOtherListKind)
{
    const std::vector<std::uint8_t> words = encodedWords(kDictWordList);
    LinkListReader links;
    EXPECT_EQ(links.open(words, kDictWordList), OpenStatus::BadTag);
    WordListReader reader;
    EXPECT_EQ(reader.open(words, kDictLinkList), OpenStatus::BadTag);
    // kPhraseTextPool is also a word format, so this refusal comes from the head check in open,
    // not from the kind check.
    EXPECT_EQ(reader.open(words, kPhraseTextPool), OpenStatus::BadTag);
}

TEST(ContainerCodeTreeReading, RefusesLoopsAndReferencesPastTheNodes)
{
    struct Case {
        const char* name;
        std::vector<std::pair<BitAssembler::Child, BitAssembler::Child>> nodes;
        bool valid;
    };
    // The root is the last stored node. A reachable cycle or a child past the node count fails the
    // read and leaves the tree empty, while a shared subtree or an unreachable loop is accepted.
    const std::vector<Case> cases{
        {"root refers to itself", {{leaf(1), inner(0)}}, false},
        {"two nodes in a cycle", {{leaf(1), inner(1)}, {inner(0), leaf(2)}}, false},
        {"child past the last node", {{leaf(1), leaf(2)}, {inner(2), leaf(3)}}, false},
        {"shared subtree", {{leaf(1), leaf(2)}, {inner(0), inner(0)}}, true},
        {"unreachable loop", {{leaf(1), inner(0)}, {leaf(2), leaf(3)}}, true},
    };
    for (const Case& c : cases) {
        BitAssembler a;
        a.tree(c.nodes);
        BitReader bits(a.bytes().data(), a.bytes().size());
        CodeTree tree;
        EXPECT_EQ(tree.read(bits), c.valid) << c.name;
        EXPECT_EQ(tree.isEmpty(), !c.valid) << c.name;
    }
}

TEST(ContainerCodeTreeReading, DecodesCodesLongerThanTheLookupTable)
{
    // A chain: symbol k has code 1^k 0 for k < 15, symbol 15 has 1^15.
    std::vector<std::pair<BitAssembler::Child, BitAssembler::Child>> nodes;
    // Node k holds leaf 14−k and points to node k−1. So the root, node 14, gives symbol 0 the code
    // 0, and each 1 bit goes one node deeper.
    nodes.push_back({leaf(14), leaf(15)});
    for (std::uint8_t k = 1; k < 15; ++k)
        nodes.push_back({leaf(static_cast<std::uint8_t>(14 - k)), inner(static_cast<std::uint8_t>(k - 1))});
    BitAssembler a;
    a.tree(nodes);
    const std::vector<std::uint8_t> sequence{15, 0, 12, 3, 14, 11, 1};
    for (const std::uint8_t s : sequence)
        a.code(std::string(s, '1') + (s < 15 ? "0" : ""));
    BitReader bits(a.bytes().data(), a.bytes().size());
    CodeTree tree;
    ASSERT_TRUE(tree.read(bits));
    for (const std::uint8_t expected : sequence) {
        std::uint8_t symbol = 0;
        ASSERT_TRUE(tree.decode(bits, symbol));
        EXPECT_EQ(symbol, expected);
    }
    // A stream that ends after eight 1 bits: the zeros the lookup sees past the end must not
    // complete the code of symbol 8 (eight 1s and a 0).
    BitAssembler b;
    b.tree(nodes);
    // Aligning puts the eight 1 bits in a byte of their own, so the seek can land on them.
    b.align();
    const std::size_t codeByte = b.bytes().size();
    b.byte(0xFF);
    BitReader cut(b.bytes().data(), b.bytes().size());
    ASSERT_TRUE(tree.read(cut));
    ASSERT_TRUE(cut.seek(codeByte * 8));
    std::uint8_t symbol = 0;
    // Eight 1s reach node 6, which still needs a ninth bit to choose symbol 8 or go deeper, and
    // the stream has none.
    EXPECT_FALSE(tree.decode(cut, symbol));
}

// One-block word lists with fixed trees for hand-made bad records. Codes: symbols a=0
// escape=1; lengths 1=0 2=1; prefixes 0=00 1=01 223=1.
std::vector<std::uint8_t> oneBlockWordList(const std::string& records, std::uint8_t longest, std::uint32_t entries)
{
    // The first 11 bytes hold the head, which head fills in once the index offset is known.
    BitAssembler a;
    for (int i = 0; i < 11; ++i)
        a.byte(0);
    a.code(records);
    a.align();
    const auto indexOffset = static_cast<std::uint32_t>(a.bytes().size());
    // The block index here is a zero byte and then 11 in 24 bits, the byte where the records begin
    // after the 11 head bytes. The longest length and the trees follow in the order
    // WordListReader::open reads them.
    a.byte(0);
    a.bits(11, 24);
    a.byte(longest);
    a.tree({{leaf('a'), leaf(1)}});
    a.tree({{leaf(1), leaf(2)}});
    a.tree({{leaf(0), leaf(1)}, {inner(0), leaf(223)}});
    a.head("DAP ", 0, indexOffset, entries);
    return a.bytes();
}

// Codes: run counts 0=00 1=01 2=10 128=11; run lengths 1=0 200=1; attribute 5 (any bit);
// value codes 00=00 08=01 80=10 49=11.
std::vector<std::uint8_t> oneBlockLinkList(const std::string& records, std::uint32_t entries)
{
    BitAssembler a;
    for (int i = 0; i < 11; ++i)
        a.byte(0);
    a.code(records);
    a.align();
    const auto indexOffset = static_cast<std::uint32_t>(a.bytes().size());
    a.byte(0);
    a.bits(11, 24);
    a.tree({{leaf(0), leaf(1)}, {leaf(2), leaf(128)}, {inner(0), inner(1)}});
    a.tree({{leaf(1), leaf(200)}});
    a.tree({{leaf(5), leaf(5)}});
    a.tree({{leaf(0x00), leaf(0x08)}, {leaf(0x80), leaf(0x49)}, {inner(0), inner(1)}});
    a.head("DAL\"", 0, indexOffset, entries);
    return a.bytes();
}

TEST(ContainerDamagedRecords, UndecodableRecordsAreMalformed)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> blob;
        std::int32_t entry;
    };
    // Word traces: '01' is prefix 1 with no previous word; '1' is the repeat prefix first in a
    // block; '0' '1' after prefix 0 is an escape with no table; with maximum 1, a second 'a'
    // overflows. Link traces: '11' is run count 128 with no attributes before it; code 0x80 is a
    // plus delta with no absolute value; 0x08 asks for 8 absolute nibbles; 0x49 is a minus delta
    // with 9 nibbles; two runs of 200 overflow.
    const std::vector<Case> cases{
        {"word: prefix longer than the previous word", oneBlockWordList("01" "0" "0", 4, 1), 0},
        {"word: repeat with nothing before it", oneBlockWordList("1", 4, 1), 0},
        {"word: escape without a substitution table", oneBlockWordList("00" "0" "1", 4, 1), 0},
        {"word: longer than the stored maximum", oneBlockWordList("00" "1" "00", 1, 1), 0},
        {"links: same attributes with nothing before", oneBlockLinkList("11", 1), 0},
        {"links: relative value first in a block", oneBlockLinkList("01" "0" "0" "10", 1), 0},
        {"links: absolute value with too many nibbles",
         oneBlockLinkList("01" "0" "0" "01" + std::string(8 + 7 * 4, '0'), 1), 0},
        {"links: delta with too many nibbles",
         oneBlockLinkList("10" "0" "0" "0" "0" "00" "00000001" "11" + std::string(36, '0'), 1), 0},
        {"links: more than 255 items", oneBlockLinkList("10" "1" "0" "1" "0", 1), 0},
    };
    for (const Case& c : cases) {
        DecodeStatus status;
        // Only the word-list builder writes P as the third tag byte, so that byte picks the
        // reader.
        if (c.blob[2] == 'P') {
            WordListReader reader;
            ASSERT_EQ(reader.open(c.blob, kDictWordList), OpenStatus::Ok) << c.name;
            status = reader.read(c.entry);
            // A failed read must leave no partial word or values behind.
            EXPECT_TRUE(reader.currentWord().empty()) << c.name;
        } else {
            LinkListReader reader;
            ASSERT_EQ(reader.open(c.blob, kDictLinkList), OpenStatus::Ok) << c.name;
            status = reader.read(c.entry);
            EXPECT_TRUE(reader.values().empty()) << c.name;
        }
        EXPECT_EQ(status, DecodeStatus::Malformed) << c.name << ": " << toString(status);
    }
}

TEST(ContainerDamagedRecords, WellFormedControlsOfTheHandMadeLists)
{
    // The same builders with good records, so the failures above are the records' fault.
    const std::vector<std::uint8_t> wordBlob = oneBlockWordList("00" "1" "00" "01" "0" "0" "1", 4, 3);
    WordListReader words;
    ASSERT_EQ(words.open(wordBlob, kDictWordList), OpenStatus::Ok);
    // Entry 2 needs all three records: 'aa' in full, then prefix 1 plus 'a', then a repeat, each
    // giving 'aa'.
    ASSERT_EQ(words.read(2), DecodeStatus::Ok);
    EXPECT_EQ(words.currentWord(), "aa");
    // Entry 0 gets an absolute 1 and a plus delta to 2. Entry 1 reuses the attributes (run count
    // 128) and adds two more plus deltas, giving 3 and 4.
    const std::vector<std::uint8_t> linkBlob =
        oneBlockLinkList("10" "0" "0" "0" "0" "00" "00000001" "10" "11" "10" "10", 2);
    LinkListReader links;
    ASSERT_EQ(links.open(linkBlob, kDictLinkList), OpenStatus::Ok);
    ASSERT_EQ(links.read(1), DecodeStatus::Ok);
    EXPECT_EQ(std::vector<std::int32_t>(links.values().begin(), links.values().end()),
              (std::vector<std::int32_t>{3, 4}));
}

} // namespace
} // namespace orvida::dict
