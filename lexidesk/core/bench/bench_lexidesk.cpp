// Lexidesk's look-up paths over the shipped module. Goals: merged Search and one browsing step
// within 2x of the module alone; an article under 50 us; "Results For Word" over both
// directions under 50 ms. A browsing step of the word list yields the next visible headword,
// so the pairs compared for that goal are *NextWord (Next + GetCurrentWord); the bare Next
// figures are listed too.
#include "lexidesk/article.h"
#include "lexidesk/lexicon.h"
#include "lexidesk/text_search.h"
#include "lexidesk/user_dictionary.h"

#include "common/locale_table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace lexidesk;

namespace {

struct Setup {
    std::filesystem::path dir;
    orvida::LocaleTable locale{orvida::LocaleTable::Variant::Lexidesk};
    Lexicon lexicon;
    Setup()
    {
        dir = std::filesystem::temp_directory_path() / ("lexidesk-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Lexicon::Options o;
        o.programFolder = LEXIDESK_PROGRAM_FOLDER;
        o.userFolder = dir;
        if (lexicon.open(o, locale, nullptr) != Lexicon::OpenResult::Ok) std::abort();
        lexicon.user().AddPair(u"housemate", u"съквартирант", 5);
        lexicon.user().AddPair(u"catnap", u"дрямка", 5);
    }
    ~Setup() { std::filesystem::remove_all(dir); }
};

Setup& setup()
{
    static Setup s;
    return s;
}

const char16_t* const kKeys[] = {u"cat", u"house", u"run", u"water", u"zebra", u"abandon", u"mother", u"quick"};

void ModuleSearch(benchmark::State& state)
{
    auto& d = setup().lexicon.module();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(d.Search(kKeys[i++ % 8], nullptr, 0));
}
BENCHMARK(ModuleSearch);

void MergedSearch(benchmark::State& state)
{
    auto& d = setup().lexicon.dict();
    char16_t display[256];
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(d.Search(kKeys[i++ % 8], display, 256));
}
BENCHMARK(MergedSearch);

void ModuleNext(benchmark::State& state)
{
    auto& d = setup().lexicon.module();
    d.Seek(0);
    for (auto _ : state)
        if (d.Next() < 0) d.Seek(0);
}
BENCHMARK(ModuleNext);

void MergedNext(benchmark::State& state)
{
    auto& d = setup().lexicon.dict();
    d.Seek(0);
    for (auto _ : state)
        if (d.Next() < 0) d.Seek(0);
}
BENCHMARK(MergedNext);

// Next + GetCurrentWord: what the word list does for each row it fills.
void ModuleNextWord(benchmark::State& state)
{
    auto& d = setup().lexicon.module();
    orvida::WordRecord r;
    d.Seek(0);
    for (auto _ : state) {
        if (d.Next() < 0) d.Seek(0);
        d.GetCurrentWord(&r);
        benchmark::DoNotOptimize(r.word[0]);
    }
}
BENCHMARK(ModuleNextWord);

void MergedNextWord(benchmark::State& state)
{
    auto& d = setup().lexicon.dict();
    orvida::WordRecord r;
    d.Seek(0);
    for (auto _ : state) {
        if (d.Next() < 0) d.Seek(0);
        d.GetCurrentWord(&r);
        benchmark::DoNotOptimize(r.word[0]);
    }
}
BENCHMARK(MergedNextWord);

// The same over a user dictionary of about a thousand words spread over the whole list, so
// that steps of the user dictionary (which read its words) are common.
void MergedNextWordDenseUser(benchmark::State& state)
{
    auto& module = setup().lexicon.module();
    const std::filesystem::path dir = setup().dir / "dense";
    std::filesystem::create_directories(dir);
    UserDictionary user;
    user.Create(&module, dir);
    for (int i = 0, n = module.GetEntryCount(); i < n; i += 28) {
        orvida::WordRecord r;
        module.GetWord(i, &r);
        // One translation per word: a word links to at most 255 others.
        std::u16string number;
        for (char c : std::to_string(i)) number.push_back(char16_t(c));
        user.AddPair(std::u16string(r.word) + u"x", u"дума" + number, 5);
    }
    MergedDict d(dir);
    d.AddDictionary(&module);
    d.AddDictionary(&user);
    orvida::WordRecord r;
    d.Seek(0);
    for (auto _ : state) {
        if (d.Next() < 0) d.Seek(0);
        d.GetCurrentWord(&r);
        benchmark::DoNotOptimize(r.word[0]);
    }
    state.counters["userWords"] = user.GetEntryCount();
}
BENCHMARK(MergedNextWordDenseUser);

void BuildArticle(benchmark::State& state)
{
    auto& d = setup().lexicon.dict();
    const EntryId id = d.Search(u"run", nullptr, 0);
    for (auto _ : state) benchmark::DoNotOptimize(buildArticle(d, id, true));
}
BENCHMARK(BuildArticle);

void ResultsForWordBothDirections(benchmark::State& state)
{
    auto& lex = setup().lexicon;
    TextSearch search(lex.dict(), lex.mutex());
    for (auto _ : state) {
        lex.dict().SetDirection(orvida::kLangEnglish);
        search.start(u"house", nullptr);
        search.wait();
        lex.dict().SetDirection(orvida::kLangBulgarian);
        search.start(u"къщ", nullptr);
        search.wait();
    }
    lex.dict().SetDirection(orvida::kLangEnglish);
}
// Wall time is the goal; the CPU column counts the worker thread too.
BENCHMARK(ResultsForWordBothDirections)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The floor under it: every headword of the module read once in both directions.
void ModuleReadAllWordsBothDirections(benchmark::State& state)
{
    auto& d = setup().lexicon.module();
    orvida::WordRecord r;
    for (auto _ : state) {
        for (orvida::LanguageId lang : {orvida::kLangEnglish, orvida::kLangBulgarian}) {
            d.SetDirection(lang);
            for (int e = d.Seek(0); e >= 0; e = d.Next()) {
                d.GetWord(e, &r);
                benchmark::DoNotOptimize(r.word[0]);
            }
        }
    }
    d.SetDirection(orvida::kLangEnglish);
}
BENCHMARK(ModuleReadAllWordsBothDirections)->Unit(benchmark::kMillisecond);

} // namespace
