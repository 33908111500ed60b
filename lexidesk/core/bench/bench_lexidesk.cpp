// Lexidesk's look-up paths over the shipped module. Goals: merged Search and one browsing step
// within 2x of the module alone; an article under 50 us; "Results For Word" over both
// directions under 50 ms.
#include "lexidesk/article.h"
#include "lexidesk/lexicon.h"
#include "lexidesk/text_search.h"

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
BENCHMARK(ResultsForWordBothDirections)->Unit(benchmark::kMillisecond);

} // namespace
