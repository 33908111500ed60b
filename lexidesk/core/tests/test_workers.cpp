// The two worker threads: "Results For Word" and the flash-card conversion, stopped at random
// points, with the dictionary used by the "window" at the same time.
#include "lexidesk/converter.h"
#include "lexidesk/lookup.h"
#include "lexidesk/text_search.h"
#include "lexidesk/user_dictionary.h"
#include "lexidesk/word_text.h"

#include "fake_dict.h"
#include "test_support.h"

#include "common/flashcard/exchange_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

using namespace lexidesk;
using lexidesk::test::FakeDict;
using lexidesk::test::FakeEntry;
using lexidesk::test::TempFolder;

namespace {

// A module with many words, so that workers run long enough to be stopped midway.
std::vector<FakeEntry> manyWords(int n)
{
    // Zero-padded "w%06d" names sort the same as their numbers; every seventh word gets the
    // translation "tr".
    std::vector<FakeEntry> out;
    for (int i = 0; i < n; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "w%06d", i);
        out.push_back({fromUtf8(buf), i % 7 == 0 ? u"tr" : u"", {{0, 5}}});
    }
    return out;
}

struct CountingProgress : WorkProgress {
    // Atomic because a worker reports finished from its own thread while the test reads the count.
    std::atomic<int> finishedCalls{0};
    void setRange(int) override {}
    void setPosition(int) override {}
    void finished() override { ++finishedCalls; }
};

} // namespace

TEST(TextSearch, FindsSubstringsMarksUserWordsAndTranscriptions)
{
    TempFolder dir;
    FakeDict module{test::sampleEnglish(), test::sampleBulgarian()};
    module.Open();
    UserDictionary user;
    user.Create(&module, dir.path());
    // User words come back marked with '*' in the search rows.
    user.AddPair(u"bigcat", u"тигър", 5);
    user.AddPair(u"cat\U0001F408", u"котка", 5); // a surrogate pair after the match
    MergedDict merged(dir.path());
    merged.AddDictionary(&module);
    merged.AddDictionary(&user);
    // The lock is shared between the search worker and the code that uses the dictionary while it
    // runs.
    DictionaryLock lock;
    TextSearch search(merged, lock);
    CountingProgress progress;
    // A key with spaces and capitals still matches, giving the user's bigcat, the module's cat
    // with its transcription, an article line, and the user word that ends in a surrogate pair.
    search.start(u" CAT ", &progress);
    search.wait();
    std::vector<std::u16string> texts;
    for (const auto& r : search.rows()) texts.push_back(r.text + r.transcription);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"*bigcat", u"cat[kæt]", u"cat: let the cat out of the bag", u"*cat\U0001F408"}));
    EXPECT_EQ(progress.finishedCalls, 1);
    EXPECT_FALSE(search.running());

    // With no part of speech selected, the search must end with no rows.
    merged.SetFilter(TextSearch::kNoPartsOfSpeech);
    search.start(u"cat", &progress);
    search.wait();
    EXPECT_TRUE(search.rows().empty()) << "no part of speech selected: no results at once";
}

TEST(TextSearch, StopsQuicklyAtRandomPointsKeepingItsRows)
{
    TempFolder dir;
    // All 20000 words w000000 to w019999 contain "w0".
    FakeDict module(manyWords(20000), {{u"дума", u"", {{0, 5}}}});
    module.Open();
    MergedDict merged(dir.path());
    merged.AddDictionary(&module);
    DictionaryLock lock;
    TextSearch search(merged, lock);
    // Seed 11 fixes the rounds, so a failure repeats.
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        search.start(u"w0", nullptr);
        // Meanwhile the window redraws its list.
        for (int k = 0; k < int(rng() % 5); ++k) {
            // Holds the lock as the window does, between zero and four times each round.
            std::lock_guard guard(lock);
            (void)showWordList(merged, u"w01", 10, 3);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        const auto before = std::chrono::steady_clock::now();
        // After up to 3 ms of work, stop must return within 300 ms.
        search.stop();
        const auto took = std::chrono::steady_clock::now() - before;
        EXPECT_LT(took, std::chrono::milliseconds(300));
        const auto rows = search.rows();
        // Each row's Id must follow the one before it, so no match was dropped or repeated when
        // the search was stopped.
        for (size_t i = 1; i < rows.size(); ++i) ASSERT_EQ(rows[i].id, rows[i - 1].id + 1) << "rows in order, none lost";
    }
}

TEST(TextSearch, LetsTheWindowInBetweenBatches)
{
    TempFolder dir;
    // Only w000000 to w099999 contain "w0", so exactly 100000 rows are expected.
    FakeDict module(manyWords(120000), {{u"дума", u"", {{0, 5}}}});
    module.Open();
    MergedDict merged(dir.path());
    merged.AddDictionary(&module);
    DictionaryLock lock;
    TextSearch search(merged, lock);
    search.start(u"w0", nullptr);
    while (search.rows().empty()) std::this_thread::yield();
    // A worker that took the lock straight back would keep a redraw out until it ended.
    int whileRunning = 0;
    for (int k = 0; k < 5; ++k) {
        std::lock_guard guard(lock);
        if (search.running()) ++whileRunning;
        (void)showWordList(merged, u"w01", 10, 3);
    }
    search.wait();
    // All five locked redraws must have happened while the search was still running.
    EXPECT_EQ(whileRunning, 5);
    EXPECT_EQ(search.rows().size(), 100000u) << "every w0 word found despite the interruptions";
}

TEST(Converter, OneWordWithThreeTranslationsGivesThreeEntries)
{
    TempFolder dir;
    FakeDict module{test::sampleEnglish(), test::sampleBulgarian()};
    module.Open();
    UserDictionary user;
    user.Create(&module, dir.path());
    user.AddPair(u"cat", u"котка", 5);
    user.AddPair(u"cat", u"котак", 5);
    user.AddPair(u"cat", u"бълвам", 3);
    // makeConversionJob makes one entry per link, so one word with three links gives three
    // entries.
    ConversionJob job = makeConversionJob(user, module);
    EXPECT_EQ(job.words, 1u);
    ASSERT_EQ(job.entries.size(), 3u);
    job.output = dir / defaultConversionFileName(job.source, job.sourceLanguage, 1033);
    EXPECT_EQ(job.output.filename(), "lx_user_ENG_BUL.pdb");
    std::atomic<bool> stop{false};
    // A stop flag left false and no progress sink let the conversion run to the end.
    ASSERT_EQ(convert(job, stop, nullptr), ConvertResult::Done);

    orvida::flashcard::ExchangeFileReader reader;
    ASSERT_EQ(reader.open(job.output), orvida::flashcard::FlashcardStatus::Ok);
    EXPECT_EQ(reader.name(), "ENG-BUL-USERDICT");
    // The language numbers in the file are compared as raw values.
    EXPECT_EQ(reader.language1(), 9);
    EXPECT_EQ(reader.language2(), 2);
    ASSERT_EQ(reader.entryCount(), 3u);
    // Code page 1251 bytes of котка, котак, бълвам, in the order the links were added.
    const char* translations[] = {"\xEA\xEE\xF2\xEA\xE0", "\xEA\xEE\xF2\xE0\xEA", "\xE1\xFA\xEB\xE2\xE0\xEC"};
    // Code 5 maps to 8 and code 3 to 17.
    const uint8_t codes[] = {8, 8, 17};
    for (size_t i = 0; i < 3; ++i) {
        orvida::flashcard::CWordPair pair;
        ASSERT_EQ(reader.readEntry(i, pair), orvida::flashcard::FlashcardStatus::Ok);
        EXPECT_EQ(pair.word, "cat");
        EXPECT_EQ(pair.comment1, "comment1");
        EXPECT_EQ(pair.translation, translations[i]) << i;
        EXPECT_EQ(pair.comment2, "comment2");
        EXPECT_EQ(pair.partOfSpeech, codes[i]);
    }
}

TEST(Converter, RcEntriesMapPartsOfSpeechExactly)
{
    TempFolder dir;
    RcWordList rc;
    rc.Create(1033, 1026, dir.path());
    // Entries are appended with Id 0 and their own index.
    rc.Append({0, u"run", u"тичам", u"V", 1});
    rc.Append({0, u"fast", u"бързо", u"adv", 2});
    rc.Append({0, u"so", u"така", u"", 3});
    ConversionJob job = makeConversionJob(rc);
    job.output = dir / defaultConversionFileName(job.source, job.sourceLanguage, 1033);
    EXPECT_EQ(job.output.filename(), "lx_rc_ENG_BUL.pdb");
    std::atomic<bool> stop{false};
    ASSERT_EQ(convert(job, stop, nullptr), ConvertResult::Done);
    orvida::flashcard::ExchangeFileReader reader;
    ASSERT_EQ(reader.open(job.output), orvida::flashcard::FlashcardStatus::Ok);
    EXPECT_EQ(reader.name(), "ENG-BUL-RCDICT");
    // "V" maps to 17, as code 3 does for the user dictionary; "adv" and the empty string both give
    // 255.
    const uint8_t codes[] = {17, 255, 255};
    for (size_t i = 0; i < 3; ++i) {
        orvida::flashcard::CWordPair pair;
        ASSERT_EQ(reader.readEntry(i, pair), orvida::flashcard::FlashcardStatus::Ok);
        EXPECT_EQ(pair.partOfSpeech, codes[i]);
    }
    EXPECT_EQ(defaultConversionFileName(ConversionSource::RcWordList, 1026, 1033), "lx_rc_BUL_ENG.pdb");
    // With "ENGBUL" as the fourth argument, the language part of the expected name is empty.
    EXPECT_EQ(defaultConversionFileName(ConversionSource::RcWordList, 1026, 1033, "ENGBUL"), "lx_rc_.pdb");
    EXPECT_EQ(convertMessageKey(ConvertResult::Stopped), u"mbox_msg_Convert to RC was break");
    EXPECT_EQ(convertMessageKey(ConvertResult::CannotOpen), u"mbox_msg_Can't open RC dictionary");
    EXPECT_EQ(convertMessageKey(ConvertResult::Failed), u"mbox_msg_Convert to RC error");
    // conversionFolder drops the trailing slashes.
    EXPECT_EQ(conversionFolder(u"/data/cards//", std::nullopt), "/data/cards");

    job.output = dir / "no-such-folder" / "x.pdb";
    // An output path in a folder that does not exist gives CannotOpen.
    EXPECT_EQ(convert(job, stop, nullptr), ConvertResult::CannotOpen);
}

TEST(Converter, StoppedAtRandomPointsLeavesNoFile)
{
    TempFolder dir;
    RcWordList rc;
    rc.Create(1033, 1026, dir.path());
    // 2000 entries keep the conversion running long enough to be stopped partway.
    for (int i = 0; i < 2000; ++i) rc.Append({0, u"word", u"дума", u"N", i});
    std::mt19937 rng(5);
    // Seed 5 fixes the stop points; each round builds a new job because start takes it by move.
    for (int round = 0; round < 20; ++round) {
        ConversionJob job = makeConversionJob(rc);
        job.output = dir / "out.pdb";
        Converter converter;
        CountingProgress progress;
        converter.start(std::move(job), &progress);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
        // The stop comes after up to 2 ms; whether it ended as Stopped or Done, finished must have
        // been called exactly once.
        converter.stop();
        const ConvertResult r = converter.wait();
        EXPECT_EQ(progress.finishedCalls, 1);
        if (r == ConvertResult::Stopped) {
            EXPECT_FALSE(std::filesystem::exists(dir / "out.pdb"));
        } else {
            ASSERT_EQ(r, ConvertResult::Done);
            std::filesystem::remove(dir / "out.pdb");
        }
        // The folder must end empty whatever the result, so neither the output nor a temporary
        // file is left.
        EXPECT_EQ(dir.fileCount(), 0u) << "no output and no temporary file left";
    }
}
