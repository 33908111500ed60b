/*
 * Tests the word-list container through WordListReader and WordBlockCache. A hand-built blob pins
 * down the bit layout of prefix sharing, repeats and substitution strings. Round trips run
 * generated words plus edge cases through encodeWordList under each format, block size, table
 * width and substitution mode. The decoded words are then checked in forward, shuffled, backward
 * and block-cache order. Encoder tests cover when a substitution table is written, refused input,
 * the entry-count limit and the switch to wide offsets. A reader test checks that a failed open()
 * keeps the reader's earlier state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bit_assembler.h"
#include "container/container_encoder.h"
#include "container/word_block_cache.h"
#include "container/word_list_reader.h"
#include "word_generator.h"

namespace orvida::dict {
namespace {

using testing::BitAssembler;
using testing::inner;
using testing::leaf;

// Five entries in blocks of two: "ab" "abc" | "abc" <repeat> | "x" + substitution "ing".
// Codes: symbols a=000 b=001 c=010 x=011 escape=100 i=101 n=110 g=111; lengths 1=0 2=10
// 3=11; prefixes 0=00 2=01 223=1; substitution index 0=0.
std::vector<std::uint8_t> handBuiltWordList(BlockIndexKind kind, bool wide)
{
    BitAssembler a;
    for (int i = 0; i < 11; ++i)
        a.byte(0);
    std::vector<std::uint64_t> starts;
    starts.push_back(a.position());
    // Prefix 0 ("00"), length 2 ("10"), then a and b.
    a.code("00" "10" "000" "001");  // ab
    // Keeps two bytes of "ab" and appends one symbol.
    a.code("01" "0" "010");         // abc: keep 2, add c
    starts.push_back(a.position());
    // A block starts afresh with prefix 0 and spells out all three symbols, so each block decodes
    // without the one before it.
    a.code("00" "11" "000001010");  // abc
    // The one-bit prefix code, leaf 223, stands alone and yields the previous word again.
    a.code("1");                    // repeat
    starts.push_back(a.position());
    // The length 2 counts the two coded symbols, x and the escape. The escape is followed by
    // substitution index 0, which adds "ing", so the word is four bytes long.
    a.code("00" "10" "011" "100" "0"); // x, escape, string 0
    a.align();
    const auto indexOffset = static_cast<std::uint32_t>(a.bytes().size());
    // Block size, two entries per block.
    a.byte(2);
    if (kind == BlockIndexKind::Table) {
        for (const std::uint64_t s : starts) {
            if (wide)
                a.bits(((s & 7) << 29) | (s >> 3), 32);
            else
                a.bits(((s & 7) << 21) | (s >> 3), 24);
        }
    } else {
        const unsigned width = 9; // wider than needed on purpose
        a.byte(width);
        // Three blocks, so the guessed block offsets step by a third of the index offset.
        const std::int64_t stride = indexOffset / 3;
        for (std::size_t b = 0; b < starts.size(); ++b) {
            const std::int64_t delta = std::int64_t(starts[b] >> 3) - std::int64_t(b) * stride;
            a.bits(delta >= 0 ? (std::uint64_t(delta) << 1) | 1 : std::uint64_t(-delta) << 1, width);
            a.bits(starts[b] & 7, 3);
        }
    }
    a.byte(4); // longest word
    // Symbol tree. Leaf 1 is the escape that calls in a substitution string.
    a.tree({{leaf('a'), leaf('b')}, {leaf('c'), leaf('x')}, {leaf(1), leaf('i')}, {leaf('n'), leaf('g')},
            {inner(0), inner(1)}, {inner(2), inner(3)}, {inner(4), inner(5)}});
    // Length tree for 1, 2 and 3, matching the codes above.
    a.tree({{leaf(2), leaf(3)}, {leaf(1), inner(0)}});
    // Prefix tree. The leaf 223 gets the shortest code and is used for the repeat.
    a.tree({{leaf(0), leaf(2)}, {inner(0), leaf(223)}});
    a.byte(1); // one substitution string
    a.tree({{leaf(0), leaf(0)}});
    // The substitution string is stored as a length (3) and symbols, using the same trees as the
    // words.
    a.code("11" "101" "110" "111"); // "ing"
    const char* tag = kind == BlockIndexKind::Table ? "DAP " : "DAP!";
    // The substitutions flag tells the reader to load the table that follows the trees.
    a.head(tag, static_cast<std::uint8_t>(kFlagSubstitutions | (wide ? kFlagWideTable : 0)), indexOffset, 5);
    return a.bytes();
}

struct HandBuiltCase {
    const char* name;
    ContainerFormat format;
    bool wide;
};

class ContainerHandBuiltWordList : public ::testing::TestWithParam<HandBuiltCase> {};

TEST_P(ContainerHandBuiltWordList, DecodesEveryEntryInAnyOrder)
{
    const HandBuiltCase& c = GetParam();
    const std::vector<std::uint8_t> blob = handBuiltWordList(c.format.index, c.wide);
    WordListReader reader;
    ASSERT_EQ(reader.open(blob, c.format), OpenStatus::Ok);
    EXPECT_EQ(reader.entryCount(), 5u);
    EXPECT_EQ(reader.blockSize(), 2u);
    EXPECT_EQ(reader.blockCount(), 3u);
    EXPECT_EQ(reader.entriesInBlock(2), 1u);
    EXPECT_EQ(reader.maxWordLength(), 4u);
    EXPECT_EQ(reader.substitutionCount(), 1u);
    const std::vector<std::string> expected{"ab", "abc", "abc", "abc", "xing"};
    for (const int i : {4, 0, 3, 1, 2, 2, 4, 3}) {
        ASSERT_EQ(reader.read(i), DecodeStatus::Ok) << i;
        EXPECT_EQ(reader.currentWord(), expected[std::size_t(i)]) << i;
        // The decoded word must be followed by a NUL byte, so callers can use it as a C string.
        EXPECT_EQ(reader.currentWord().data()[reader.currentWord().size()], '\0');
    }
    ASSERT_EQ(reader.read(0), DecodeStatus::Ok);
    for (int i = 1; i < 5; ++i) {
        ASSERT_EQ(reader.next(), DecodeStatus::Ok);
        EXPECT_EQ(reader.currentWord(), expected[std::size_t(i)]);
    }
    EXPECT_EQ(reader.next(), DecodeStatus::End);
    // After End the reader has no current entry: the index is -1 and the word is empty.
    EXPECT_EQ(reader.currentIndex(), -1);
    EXPECT_TRUE(reader.currentWord().empty());
    EXPECT_EQ(reader.read(5), DecodeStatus::OutOfRange);
    // Out-of-range reads, negative ones included, also clear the current word.
    EXPECT_EQ(reader.read(-1), DecodeStatus::OutOfRange);
    EXPECT_TRUE(reader.currentWord().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, ContainerHandBuiltWordList,
                         ::testing::Values(HandBuiltCase{"narrow", kDictWordList, false},
                                           HandBuiltCase{"wide", kDictWordList, true},
                                           HandBuiltCase{"packed", kPhraseTextPool, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Encodes, decodes in every access pattern and compares with the input.
void expectRoundTrip(const std::vector<std::string>& words, const WordListOptions& options)
{
    std::vector<std::uint8_t> blob;
    WordListStats stats;
    ASSERT_EQ(encodeWordList(std::span<const std::string>(words), options, blob, &stats), EncodeStatus::Ok);
    // The reported byte count must equal the size of the blob written.
    EXPECT_EQ(stats.bytes, blob.size());
    std::vector<std::uint8_t> again;
    ASSERT_EQ(encodeWordList(std::span<const std::string>(words), options, again), EncodeStatus::Ok);
    EXPECT_EQ(blob, again) << "encoding is not deterministic";

    WordListReader reader;
    ASSERT_EQ(reader.open(blob, options.format), OpenStatus::Ok);
    ASSERT_EQ(reader.entryCount(), words.size());
    std::size_t longest = 0;
    for (const auto& w : words)
        longest = std::max(longest, w.size());
    EXPECT_EQ(reader.maxWordLength(), longest);
    EXPECT_EQ(reader.substitutionCount(), stats.substitutionCount);

    const auto count = static_cast<std::int32_t>(words.size());
    ASSERT_EQ(reader.read(0), DecodeStatus::Ok);
    ASSERT_EQ(reader.currentWord(), words[0]);
    for (std::int32_t i = 1; i < count; ++i) {
        ASSERT_EQ(reader.next(), DecodeStatus::Ok) << i;
        ASSERT_EQ(reader.currentWord(), words[std::size_t(i)]) << i;
    }
    EXPECT_EQ(reader.next(), DecodeStatus::End);
    // Once End has cleared the current entry, next() has nothing to continue from and reports
    // NoCurrent.
    EXPECT_EQ(reader.next(), DecodeStatus::NoCurrent);

    std::vector<std::int32_t> order(words.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (const std::int32_t i : order) {
        ASSERT_EQ(reader.read(i), DecodeStatus::Ok) << i;
        ASSERT_EQ(reader.currentWord(), words[std::size_t(i)]) << i;
    }

    // Start at the last entry and walk back with previous(); stepping past entry 0 reports End.
    ASSERT_EQ(reader.read(count - 1), DecodeStatus::Ok);
    for (std::int32_t i = count - 2; i >= 0; --i) {
        ASSERT_EQ(reader.previous(), DecodeStatus::Ok) << i;
        ASSERT_EQ(reader.currentWord(), words[std::size_t(i)]) << i;
    }
    EXPECT_EQ(reader.previous(), DecodeStatus::End);

    // Fills the cache one block at a time. With block size 8 (shift 3), block 2 holds words 16
    // onward, which cache.entry() addresses by absolute index from firstEntry().
    WordBlockCache cache;
    for (std::uint32_t b = 0; b < reader.blockCount(); ++b) {
        ASSERT_EQ(cache.fill(reader, b), DecodeStatus::Ok);
        ASSERT_EQ(cache.size(), reader.entriesInBlock(b));
        for (std::uint32_t i = 0; i < cache.size(); ++i)
            ASSERT_EQ(cache.entry(cache.firstEntry() + std::int32_t(i)), words[(b << reader.blockShift()) + i]);
    }
    // A fill past the last block fails and leaves the cache holding no block.
    EXPECT_EQ(cache.fill(reader, reader.blockCount()), DecodeStatus::OutOfRange);
    EXPECT_EQ(cache.block(), -1);
}

struct RoundTripCase {
    const char* name;
    ContainerFormat format;
    std::uint32_t blockSize;
    TableWidth width;
    SubstitutionMode substitutions;
};

class ContainerWordListRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Realistic words plus the cases the coding has to get right: repeats (also across a block
// start), shared prefixes longer than the longest codable prefix, 255-byte words, empty
// words and high bytes.
std::vector<std::string> edgeCaseWords()
{
    // 3000 generated words, and the 29 extras go in at index 1000. The 20 "repeat" copies then
    // cross block starts when blocks are small.
    std::vector<std::string> words = testing::generateWords(3000, 11);
    const std::string longA(250, 'a');
    std::vector<std::string> extra{"",
                                   "",
                                   longA + "b",
                                   longA + "c",
                                   longA + "c",
                                   std::string(255, 'z'),
                                   std::string(255, 'z'),
                                   "\xE0\xFF\x80 \x02",
                                   "zzzz"};
    for (int i = 0; i < 20; ++i)
        extra.push_back("repeat");
    words.insert(words.begin() + 1000, extra.begin(), extra.end());
    return words;
}

TEST_P(ContainerWordListRoundTrip, GivesBackEveryWord)
{
    const RoundTripCase& c = GetParam();
    WordListOptions options;
    options.format = c.format;
    options.blockSize = c.blockSize;
    options.tableWidth = c.width;
    options.substitutions = c.substitutions;
    const std::vector<std::string> words = edgeCaseWords();
    expectRoundTrip(words, options);
    // Entry counts that fill the last block exactly and that leave it one short or one over.
    const std::size_t full = (words.size() / c.blockSize) * c.blockSize;
    // With block size 1, full is the whole list, and min keeps full + 1 within it.
    for (const std::size_t n : {std::size_t(1), full, full - 1, std::min(full + 1, words.size())}) {
        if (n == 0)
            continue;
        SCOPED_TRACE(n);
        expectRoundTrip(std::vector<std::string>(words.begin(), words.begin() + std::ptrdiff_t(n)), options);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ContainerWordListRoundTrip,
    ::testing::Values(
        RoundTripCase{"narrow8", kDictWordList, 8, TableWidth::Narrow, SubstitutionMode::Always},
        RoundTripCase{"narrow256", kDictWordList, 256, TableWidth::Narrow, SubstitutionMode::Always},
        RoundTripCase{"wide8", kDictWordList, 8, TableWidth::Wide, SubstitutionMode::Always},
        RoundTripCase{"wide256plain", kDictWordList, 256, TableWidth::Wide, SubstitutionMode::None},
        RoundTripCase{"auto1", kDictWordList, 1, TableWidth::Auto, SubstitutionMode::Auto},
        RoundTripCase{"packed8", kPhraseTextPool, 8, TableWidth::Auto, SubstitutionMode::Always},
        RoundTripCase{"packed256", kPhraseTextPool, 256, TableWidth::Auto, SubstitutionMode::Auto},
        RoundTripCase{"packed2plain", kPhraseTextPool, 2, TableWidth::Auto, SubstitutionMode::None}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ContainerWordListEncoder, SubstitutionTableShrinksRealisticLists)
{
    const std::vector<std::string> words = testing::generateWords(20000, 3);
    for (const ContainerFormat format : {kDictWordList, kPhraseTextPool}) {
        WordListOptions options;
        options.format = format;
        std::vector<std::uint8_t> blob;
        WordListStats stats;
        ASSERT_EQ(encodeWordList(std::span<const std::string>(words), options, blob, &stats), EncodeStatus::Ok);
        EXPECT_GT(stats.substitutionCount, 0u);
        EXPECT_LT(stats.bytes, stats.bytesWithoutSubstitutions);
        // Byte 4 follows the four-character tag and holds the flags.
        EXPECT_NE(blob[4] & kFlagSubstitutions, 0);
        std::printf("%zu words: %zu bytes with %u substitutions, %zu without (%.1f%% saved)\n", words.size(),
                    stats.bytes, stats.substitutionCount, stats.bytesWithoutSubstitutions,
                    100.0 * double(stats.bytesWithoutSubstitutions - stats.bytes) /
                        double(stats.bytesWithoutSubstitutions));

        options.substitutions = SubstitutionMode::None;
        // The same blob and stats are reused; encoding without substitutions must clear both the
        // flag and the count.
        ASSERT_EQ(encodeWordList(std::span<const std::string>(words), options, blob, &stats), EncodeStatus::Ok);
        EXPECT_EQ(blob[4] & kFlagSubstitutions, 0);
        EXPECT_EQ(stats.substitutionCount, 0u);
    }
}

TEST(ContainerWordListEncoder, ListsWithoutRepeatedSubstringsGetNoTable)
{
    // Three distinct one-letter words share no substring, so no substitution table is worth
    // writing.
    const std::vector<std::string> words{"a", "b", "c"};
    std::vector<std::uint8_t> blob;
    WordListStats stats;
    ASSERT_EQ(encodeWordList(std::span<const std::string>(words), WordListOptions{}, blob, &stats),
              EncodeStatus::Ok);
    EXPECT_EQ(stats.substitutionCount, 0u);
    EXPECT_EQ(blob[4] & kFlagSubstitutions, 0);
}

TEST(ContainerWordListEncoder, RefusesWhatCannotBeStored)
{
    struct Case {
        const char* name;
        std::vector<std::string> words;
        ContainerFormat format;
        std::uint32_t blockSize;
        EncodeStatus expected;
    };
    // The round-trip suites accept block sizes 1, 2, 8 and 256; 3, 0 and 512 are refused. Byte 1
    // is the escape symbol, so it may not appear in a word.
    const std::vector<Case> cases{
        {"empty list", {}, kDictWordList, 8, EncodeStatus::NoEntries},
        {"word of 256 bytes", {std::string(256, 'a')}, kDictWordList, 8, EncodeStatus::WordTooLong},
        {"zero byte", {std::string("a\0b", 3)}, kDictWordList, 8, EncodeStatus::ForbiddenByte},
        {"escape byte", {"a\x01"}, kPhraseTextPool, 8, EncodeStatus::ForbiddenByte},
        {"block size 3", {"a"}, kDictWordList, 3, EncodeStatus::BadBlockSize},
        {"block size 0", {"a"}, kDictWordList, 0, EncodeStatus::BadBlockSize},
        {"block size 512", {"a"}, kDictWordList, 512, EncodeStatus::BadBlockSize},
        {"link format", {"a"}, kDictLinkList, 8, EncodeStatus::WrongKind},
    };
    for (const Case& c : cases) {
        WordListOptions options;
        options.format = c.format;
        options.blockSize = c.blockSize;
        std::vector<std::uint8_t> out{42};
        EXPECT_EQ(encodeWordList(std::span<const std::string>(c.words), options, out), c.expected) << c.name;
        // A refused encode leaves the caller's vector as it was.
        EXPECT_EQ(out, std::vector<std::uint8_t>{42}) << c.name << ": output touched";
    }
}

TEST(ContainerWordListEncoder, RefusesMoreEntriesThanTheCountFieldHolds)
{
    // string_view entries keep a list of kMaxEntries + 1 words cheap to build.
    const std::vector<std::string_view> words(std::size_t(kMaxEntries) + 1, std::string_view("a"));
    std::vector<std::uint8_t> out;
    EXPECT_EQ(encodeWordList(std::span<const std::string_view>(words), WordListOptions{}, out),
              EncodeStatus::TooManyEntries);
}

// Incompressible 255-byte words: about 2.3 MiB of records, past what 21-bit offsets reach.
std::vector<std::string> bulkyWords(std::size_t count)
{
    std::mt19937 rng(5);
    // Bytes 2 to 255 avoid the zero and escape bytes the encoder refuses.
    std::uniform_int_distribution<int> byte(2, 255);
    std::vector<std::string> words(count);
    for (auto& w : words) {
        w.resize(255);
        for (auto& ch : w)
            ch = static_cast<char>(byte(rng));
    }
    return words;
}

TEST(ContainerWordListEncoder, WidensTheTableWhenBlockStartsPassTwoMegabytes)
{
    const std::vector<std::string> words = bulkyWords(9000);
    WordListOptions options;
    options.substitutions = SubstitutionMode::None;
    options.tableWidth = TableWidth::Narrow;
    std::vector<std::uint8_t> blob;
    // 9000 words of 255 bytes put late block starts past 2^21 = 2,097,152 bytes. A forced narrow
    // table cannot hold them, so encoding reports TooLarge.
    EXPECT_EQ(encodeWordList(std::span<const std::string>(words), options, blob), EncodeStatus::TooLarge);

    options.tableWidth = TableWidth::Auto;
    ASSERT_EQ(encodeWordList(std::span<const std::string>(words), options, blob), EncodeStatus::Ok);
    ASSERT_GT(blob.size(), std::size_t(kMaxNarrowOffset));
    EXPECT_NE(blob[4] & kFlagWideTable, 0);
    WordListReader reader;
    ASSERT_EQ(reader.open(blob, kDictWordList), OpenStatus::Ok);
    // Entries 8999 and 8500 (about 2,294,745 and 2,167,500 bytes in) need the wide offsets; 0 and
    // 4000 lie below the narrow limit.
    for (const std::int32_t i : {8999, 0, 8500, 8501, 4000}) {
        ASSERT_EQ(reader.read(i), DecodeStatus::Ok);
        EXPECT_EQ(reader.currentWord(), words[std::size_t(i)]);
    }
}

TEST(ContainerWordListReader, FailedOpenLeavesTheReaderAsItWas)
{
    const std::vector<std::uint8_t> good = handBuiltWordList(BlockIndexKind::Table, false);
    WordListReader reader;
    ASSERT_EQ(reader.open(good, kDictWordList), OpenStatus::Ok);
    ASSERT_EQ(reader.read(4), DecodeStatus::Ok);
    std::vector<std::uint8_t> bad = good;
    bad[0] = 'X';
    // Replacing the first tag byte makes open() fail with BadTag, and the reader keeps the blob
    // and position from its last good open.
    EXPECT_EQ(reader.open(bad, kDictWordList), OpenStatus::BadTag);
    EXPECT_EQ(reader.currentIndex(), 4);
    EXPECT_EQ(reader.currentWord(), "xing");
    EXPECT_EQ(reader.entryCount(), 5u);
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    // After close() no entry can be read, so read(0) is out of range.
    EXPECT_EQ(reader.read(0), DecodeStatus::OutOfRange);
}

} // namespace
} // namespace orvida::dict
