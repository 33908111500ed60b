// Benchmarks of the English–Bulgarian dictionary object over the real word data (the blobs the
// build compiled, read from the build folder): Open, Search, browsing, articles, a full scan.
#include "engbul/pair_dict.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace orvida;

// Data: the eight blobs read once per process plus keys sampled from both directions, reached by
// every benchmark through data().
struct Data {
    std::vector<std::uint8_t> blobs[8];
    dict::DictBlobs spans;
    std::vector<std::u16string> keys[2];

    Data()
    {
        // The order of this array must match the span assignments below: the file read into
        // blobs[i] becomes whichever span is given blobs[i].
        const int ids[8] = {105, 104, 103, 102, 111, 110, 120, 121};
        for (int i = 0; i < 8; ++i) {
            std::ifstream in(std::string(LEXBASE_BLOB_DIR) + "/lexbase_" + std::to_string(ids[i]) + ".bin",
                             std::ios::binary);
            // A file that cannot be opened gives an empty vector rather than an exception, so a
            // missing blob shows up only when Open runs.
            blobs[i].assign(std::istreambuf_iterator<char>(in), {});
        }
        // The spans refer to the vectors above, so any PairDict built from them needs this Data
        // object alive; the static in data() keeps it for the whole process.
        spans.words[0] = blobs[0];
        spans.words[1] = blobs[1];
        spans.links[0] = blobs[2];
        spans.links[1] = blobs[3];
        spans.transcriptions = blobs[4];
        spans.transcriptionLinks = blobs[5];
        spans.posMasks[0] = blobs[6];
        spans.posMasks[1] = blobs[7];
        engbul::PairDict d(spans);
        // If Open fails, both key lists stay empty.
        if (!d.Open()) return;
        for (int dir = 0; dir < 2; ++dir) {
            d.SetDirection(dir == 0 ? kLangEnglish : kLangBulgarian);
            WordRecord r;
            // Every 7th word: keys spread over the whole list.
            for (int e = 0; e < d.GetEntryCount(); e += 7) {
                // GetWord overwrites r on each call, so the word is copied into the key list on
                // the next line before the following call.
                d.GetWord(e, &r);
                keys[dir].emplace_back(r.word);
            }
        }
    }
};

Data& data()
{
    static Data d;
    return d;
}

engbul::PairDict& opened()
{
    // One opened object shared by the lookup and browse benchmarks, so they time no Open; because
    // it is shared, each benchmark sets its own direction before use.
    static engbul::PairDict d(data().spans);
    // Open runs only on the first call to opened().
    static bool ok = d.Open();
    (void)ok;
    return d;
}

void BM_Open(benchmark::State& state)
{
    // A fresh object is built and opened in each iteration, so the timing covers decoding all the
    // blobs.
    for (auto _ : state) {
        engbul::PairDict d(data().spans);
        benchmark::DoNotOptimize(d.Open());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// Open, then the second direction's masks and positions too (built on first use).
void BM_OpenBothDirections(benchmark::State& state)
{
    for (auto _ : state) {
        engbul::PairDict d(data().spans);
        benchmark::DoNotOptimize(d.Open());
        d.SetDirection(kLangBulgarian);
        benchmark::DoNotOptimize(d.GetVisibleCount());
    }
}
BENCHMARK(BM_OpenBothDirections)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state)
{
    auto& d = opened();
    const int dir = static_cast<int>(state.range(0));
    d.SetDirection(dir == 0 ? kLangEnglish : kLangBulgarian);
    const auto& keys = data().keys[dir];
    // i walks the sampled keys and wraps to 0 at the end, so successive iterations look up
    // different words.
    std::size_t i = 0;
    char16_t display[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.Search(keys[i].c_str(), display, 256));
        if (++i == keys.size()) i = 0;
    }
}
// Argument 0 times the English direction and 1 the Bulgarian one.
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_NextPrev(benchmark::State& state)
{
    auto& d = opened();
    d.SetDirection(kLangEnglish);
    d.Seek(0);
    bool forward = true;
    for (auto _ : state) {
        const int e = forward ? d.Next() : d.Prev();
        // A negative index means an end of the list was reached, so the walk reverses and keeps
        // bouncing between the two ends.
        if (e < 0) forward = !forward;
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_NextPrev)->Unit(benchmark::kNanosecond);

void BM_GetTranslations(benchmark::State& state)
{
    auto& d = opened();
    const int dir = static_cast<int>(state.range(0));
    d.SetDirection(dir == 0 ? kLangEnglish : kLangBulgarian);
    const int n = d.GetEntryCount();
    int e = 0;
    for (auto _ : state) {
        int count = 0;
        TranslationItem* items = d.GetTranslations(e, &count);
        benchmark::DoNotOptimize(items);
        // Each result is freed inside the loop, so the release is timed too and memory does not
        // grow.
        freeTranslations(items);
        // Stepping by 97 modulo the entry count spreads the articles over the list; with n = 1000
        // the order is 0, 97, 194, …, 970, then 67.
        e = (e + 97) % n;
    }
}
BENCHMARK(BM_GetTranslations)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every visible headword (with its transcription) of both directions, in list order.
void BM_FullScan(benchmark::State& state)
{
    auto& d = opened();
    WordRecord r;
    for (auto _ : state) {
        std::size_t words = 0;
        for (LanguageId lang : {kLangEnglish, kLangBulgarian}) {
            d.SetDirection(lang);
            // The walk ends when Next returns a negative index after the last visible entry.
            for (int e = d.Seek(0); e >= 0; e = d.Next()) {
                d.GetWord(e, &r);
                ++words;
            }
        }
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(BM_FullScan)->Unit(benchmark::kMillisecond);

} // namespace
