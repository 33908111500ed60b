// Decoder speed on realistic lists: 30,000 generated headwords in blocks of 8 (as the
// dictionary module stores them) and link records in blocks of 256.
//   build/release/bases/Dict_Common/container/dict_container_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../tests/word_generator.h"
#include "container/container_encoder.h"
#include "container/link_list_reader.h"
#include "container/word_block_cache.h"
#include "container/word_list_reader.h"

using namespace orvida::dict;

namespace {

// Number of generated headwords shared by every word-list benchmark and by the link-list records
// (one record per headword).
constexpr std::size_t kWords = 30000;

const std::vector<std::string>& words()
{
    // Generated once with fixed seed 2024, so every benchmark and both index variants read the
    // same words in the same order.
    static const std::vector<std::string> list = testing::generateWords(kWords, 2024);
    return list;
}

const std::vector<std::uint8_t>& wordBlob(bool packed)
{
    // Slot 0 caches the table-indexed blob, slot 1 the packed one. Each is encoded lazily on first
    // request with default options (blocks of 8, automatic substitutions) and reused by later
    // benchmarks.
    static std::vector<std::uint8_t> blobs[2];
    std::vector<std::uint8_t>& blob = blobs[packed ? 1 : 0];
    if (blob.empty()) {
        WordListOptions options;
        options.format = packed ? kPhraseTextPool : kDictWordList;
        if (encodeWordList(std::span<const std::string>(words()), options, blob) != EncodeStatus::Ok)
            std::abort();
    }
    return blob;
}

WordListReader openWords(benchmark::State& state)
{
    WordListReader reader;
    // The benchmark argument picks the variant: 0 for the table index, 1 for the packed index.
    const bool packed = state.range(0) != 0;
    if (reader.open(wordBlob(packed), packed ? kPhraseTextPool : kDictWordList) != OpenStatus::Ok)
        std::abort();
    state.SetLabel(packed ? "packed index" : "table index");
    // The returned reader points into the static blob, so it stays usable after this function
    // returns.
    return reader;
}

std::vector<std::int32_t> randomIndexes(std::size_t count, std::uint32_t limit)
{
    // Fixed seed 17 gives the same index sequence on every run. Callers pass an entry or block
    // count of an open reader, which open() keeps above 0, so limit − 1 is the highest valid
    // index.
    std::mt19937 rng(17);
    std::uniform_int_distribution<std::uint32_t> pick(0, limit - 1);
    std::vector<std::int32_t> out(count);
    for (auto& i : out)
        i = static_cast<std::int32_t>(pick(rng));
    return out;
}

void BM_WordRandomRead(benchmark::State& state)
{
    WordListReader reader = openWords(state);
    const std::vector<std::int32_t> indexes = randomIndexes(4096, reader.entryCount());
    std::size_t i = 0;
    for (auto _ : state) {
        // Masking with 4095 cycles through the 4096 precomputed indexes without a modulo or a
        // bounds check.
        if (reader.read(indexes[i++ & 4095]) != DecodeStatus::Ok)
            std::abort();
        benchmark::DoNotOptimize(reader.currentWord().data());
    }
}
BENCHMARK(BM_WordRandomRead)->Arg(0)->Arg(1);

void BM_WordSequentialNext(benchmark::State& state)
{
    WordListReader reader = openWords(state);
    (void)reader.read(0);
    for (auto _ : state) {
        // At End no entry is current, so the loop rewinds to entry 0. That occasional read(0) is
        // included in the measured time.
        if (reader.next() != DecodeStatus::Ok)
            (void)reader.read(0);
        benchmark::DoNotOptimize(reader.currentWord().data());
    }
}
BENCHMARK(BM_WordSequentialNext)->Arg(0)->Arg(1);

void BM_WordPrevious(benchmark::State& state)
{
    WordListReader reader = openWords(state);
    const auto last = static_cast<std::int32_t>(reader.entryCount() - 1);
    (void)reader.read(last);
    for (auto _ : state) {
        if (reader.previous() != DecodeStatus::Ok)
            (void)reader.read(last);
        benchmark::DoNotOptimize(reader.currentWord().data());
    }
}
BENCHMARK(BM_WordPrevious)->Arg(0);

// What a look-up costs: bisect over the first words of the blocks, then scan one block.
void BM_WordLookupBisection(benchmark::State& state)
{
    WordListReader reader = openWords(state);
    const std::vector<std::int32_t> targets = randomIndexes(4096, reader.entryCount());
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& key = words()[std::size_t(targets[i++ & 4095])];
        std::uint32_t lo = 0;
        std::uint32_t hi = reader.blockCount();
        // Keeps lo as a block whose first word is ≤ key and stops when hi − lo ≤ 1. With 30,000
        // words in blocks of 8 there are 3750 blocks, so the first probe is block 1875.
        while ((lo + hi) / 2 != lo) {
            const std::uint32_t mid = (lo + hi) / 2;
            (void)reader.read(static_cast<std::int32_t>(mid << reader.blockShift()));
            if (key.compare(reader.currentWord()) >= 0)
                lo = mid;
            else
                hi = mid;
        }
        (void)reader.read(static_cast<std::int32_t>(lo << reader.blockShift()));
        // Advances at most entriesInBlock(lo) − 1 times, stopping at the first word not below the
        // key.
        for (std::uint32_t n = 1; n < reader.entriesInBlock(lo) && key.compare(reader.currentWord()) > 0; ++n)
            (void)reader.next();
        benchmark::DoNotOptimize(reader.currentIndex());
    }
}
BENCHMARK(BM_WordLookupBisection)->Arg(0)->Arg(1);

void BM_WordBlockCacheFill(benchmark::State& state)
{
    WordListReader reader = openWords(state);
    WordBlockCache cache;
    const std::vector<std::int32_t> blocks = randomIndexes(4096, reader.blockCount());
    std::size_t i = 0;
    for (auto _ : state) {
        if (cache.fill(reader, static_cast<std::uint32_t>(blocks[i++ & 4095])) != DecodeStatus::Ok)
            std::abort();
        benchmark::DoNotOptimize(cache.word(0).data());
    }
}
BENCHMARK(BM_WordBlockCacheFill)->Arg(0);

// Translation links: one to three targets per entry, blocks of 256 as the module stores them.
void BM_LinkRandomRead(benchmark::State& state)
{
    // Built once on first use. Each record gets 0 to 3 links (0 leaves it empty), with attribute
    // bytes n + 1 counting down and targets in 0..80000. The list is encoded with the default
    // options: the table-indexed link format in blocks of 256.
    static std::vector<std::uint8_t> blob;
    if (blob.empty()) {
        std::mt19937 rng(3);
        std::uniform_int_distribution<int> links(0, 3);
        std::uniform_int_distribution<std::int32_t> target(0, 80000);
        std::vector<LinkRecordInput> records(kWords);
        for (auto& r : records) {
            for (int n = links(rng); n > 0; --n) {
                r.attributes.push_back(static_cast<std::uint8_t>(1 + n));
                r.values.push_back(target(rng));
            }
        }
        if (encodeLinkList(records, LinkListOptions{}, blob) != EncodeStatus::Ok)
            std::abort();
    }
    LinkListReader reader;
    if (reader.open(blob, kDictLinkList) != OpenStatus::Ok)
        std::abort();
    const std::vector<std::int32_t> indexes = randomIndexes(4096, reader.entryCount());
    std::size_t i = 0;
    for (auto _ : state) {
        if (reader.read(indexes[i++ & 4095]) != DecodeStatus::Ok)
            std::abort();
        benchmark::DoNotOptimize(reader.values().data());
    }
}
BENCHMARK(BM_LinkRandomRead);

} // namespace
