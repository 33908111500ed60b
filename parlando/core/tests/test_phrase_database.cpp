#include "parlando/phrase_catalog.h"
#include "parlando/phrase_database.h"
#include "parlando/phrase_database_writer.h"

#include "common/atomic_file.h"
#include "common/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace orvida::parlando;
using orvida::dict::LinkRecordInput;

namespace {

// A small English-Bulgarian book (Bulgarian texts in code page 1251):
//   topic 0 "Basics":  subtopic 0 "Greetings" (2 phrases), subtopic 1 "Numbers (vocabulary)"
//                      (flag 1, 1 phrase), subtopic 2 hidden (flag 4, 1 phrase)
//   topic 1 "Hotel":   subtopic 0 "Service" (1 phrase with 2 variants), subtopic 1 "You may hear"
//                      (flag 8, 0 phrases)
// Bulgarian has switch A forms: "Здравейте" (polite, form 0) / "Здрасти" (familiar, form 2).
struct Book {
    PhraseDatabaseInput input;
    uint32_t add(const std::string& text, int32_t sound = -1)
    {
        input.texts.push_back(text);
        input.sounds.push_back(sound < 0 ? int32_t(input.texts.size()) * 10 : sound);
        return uint32_t(input.texts.size() - 1);
    }
};

std::string cp1251(const std::u16string& text)
{
    return orvida::codepage::fromUtf16(text, 1251);
}

PhraseDatabaseInput sampleBook(uint32_t second = 2)
{
    Book b;
    // English side
    const uint32_t enBasics = b.add("Basics"), enGreet = b.add("Greetings"),
                   enNum = b.add("Numbers (vocabulary)"), enHidden = b.add("Hidden"),
                   enHotel = b.add("Hotel"), enService = b.add("Service"), enHear = b.add("You may hear");
    const uint32_t enHello = b.add("Hello!"), enBye = b.add("Goodbye!"), enOne = b.add("one"),
                   enSecret = b.add("secret"), enWant = b.add("I'd like [], please.");
    const uint32_t enTea = b.add("a tea"), enCoffee = b.add("a coffee");
    // Bulgarian side
    const uint32_t bgBasics = b.add(cp1251(u"Основни изрази")), bgGreet = b.add(cp1251(u"Поздрави")),
                   bgNum = b.add(cp1251(u"Числа (речник)")), bgHidden = b.add(cp1251(u"Скрито")),
                   bgHotel = b.add(cp1251(u"Хотел")), bgService = b.add(cp1251(u"Обслужване")),
                   bgHear = b.add(cp1251(u"Може да чуете"));
    const uint32_t bgHello = b.add(cp1251(u"Здравейте!")), bgHelloFam = b.add(cp1251(u"Здрасти!")),
                   bgBye = b.add(cp1251(u"Довиждане!")), bgOne = b.add(cp1251(u"едно")),
                   bgSecret = b.add(cp1251(u"тайна")), bgWant = b.add(cp1251(u"Бих искал [], моля."));
    const uint32_t bgTea = b.add(cp1251(u"чай")), bgCoffee = b.add(cp1251(u"кафе"));

    auto tree = [](std::array<uint32_t, 7> t, std::array<uint32_t, 5> p) {
        TopicNodeInput root;
        TopicNodeInput basics{t[0], 0, {}, {}, {}};
        basics.children.push_back({t[1], 0, {}, {p[0], p[1]}, {}});
        basics.children.push_back({t[2], 1, {}, {p[2]}, {}});
        basics.children.push_back({t[3], 4, {}, {p[3]}, {}});
        TopicNodeInput hotel{t[4], 0, {}, {}, {}};
        hotel.children.push_back({t[5], 0, {}, {p[4]}, {7, 8}});
        hotel.children.push_back({t[6], 8, {}, {}, {}});
        root.children = {basics, hotel};
        return root;
    };
    LanguageRecordInput en;
    en.languageNumber = 9;
    en.flags = 3;
    for (auto& f : en.forms)
        f = tree({enBasics, enGreet, enNum, enHidden, enHotel, enService, enHear},
                 {enHello, enBye, enOne, enSecret, enWant});
    LanguageRecordInput bg;
    bg.languageNumber = second;
    bg.flags = 3 | 4;
    for (size_t f = 0; f < 4; ++f)
        bg.forms[f] = tree({bgBasics, bgGreet, bgNum, bgHidden, bgHotel, bgService, bgHear},
                           {f >= 2 ? bgHelloFam : bgHello, bgBye, bgOne, bgSecret, bgWant});
    b.input.records = {en, bg};
    b.input.variants.resize(b.input.texts.size());
    b.input.variants[enWant] = LinkRecordInput{{0, 0}, {int32_t(enTea), int32_t(enCoffee)}};
    // Bulgarian variants per form: the same words in forms 0 and 2.
    b.input.variants[bgWant] = LinkRecordInput{{0, 0, 2, 2},
                                               {int32_t(bgTea), int32_t(bgCoffee), int32_t(bgTea), int32_t(bgCoffee)}};
    return b.input;
}

std::string build(const PhraseDatabaseInput& input)
{
    std::string bytes, error;
    EXPECT_TRUE(buildPhraseDatabase(input, bytes, error)) << error;
    return bytes;
}

std::string textOf(PhraseDatabase& db, uint32_t id)
{
    std::string t;
    db.text(id, t);
    return t;
}

} // namespace

TEST(PhraseDatabase, OpensAndPassesOnlyTheRightProductCheck)
{
    const fs::path dir = fs::path(PARLANDO_TEST_TMP) / ("db-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(orvida::writeFileAtomically(dir / "ENGBUL.pv2", build(sampleBook())));
    ASSERT_TRUE(orvida::writeFileAtomically(dir / "ENGRUS.pv2", build(sampleBook(25))));

    PhraseDatabase db;
    ASSERT_TRUE(db.Open(dir / "ENGBUL.pv2"));
    EXPECT_TRUE(db.matchesProduct(9, 2));
    EXPECT_EQ(db.sourceRecord(), 0);
    EXPECT_EQ(db.targetRecord(), 1);

    PhraseDatabase other;
    ASSERT_TRUE(other.Open(dir / "ENGRUS.pv2"));
    EXPECT_FALSE(other.matchesProduct(9, 2)); // another language pair is rejected
    EXPECT_FALSE(db.Open(dir / "missing.pv2"));
    EXPECT_TRUE(db.isOpen()); // a failed open leaves the open database alone
}

TEST(PhraseDatabase, TextIdsAtTheEndOfThePool)
{
    const auto input = sampleBook();
    PhraseDatabase db;
    ASSERT_TRUE(db.OpenBytes(build(input)));
    const uint32_t m = db.textCount();
    ASSERT_EQ(m, input.texts.size());
    std::string t;
    EXPECT_TRUE(db.text(m - 1, t));
    EXPECT_EQ(t, input.texts.back());
    EXPECT_FALSE(db.text(m, t));
    EXPECT_EQ(t, "");
    EXPECT_EQ(db.soundNumber(m - 1), int32_t(m) * 10);
    EXPECT_EQ(db.soundNumber(m), -1);
    // Backwards, forwards and again: every id decodes to its own text.
    for (uint32_t id = m; id-- > 0;)
        EXPECT_EQ(textOf(db, id), input.texts[id]);
    for (uint32_t id = 0; id < m; ++id)
        EXPECT_EQ(textOf(db, id), input.texts[id]);
}

TEST(PhraseDatabase, RepeatedTextsAndBlocksOf256)
{
    // 700 texts in blocks of 256 (stored as block-size byte 0), with runs of equal texts that
    // the pool codes as "same as the previous text".
    PhraseDatabaseInput input = sampleBook();
    for (int i = 0; i < 700; ++i)
        input.texts.push_back(i % 3 == 2 ? input.texts.back() : "phrase number " + std::to_string(i / 2));
    input.poolBlockSize = 256;
    input.variantBlockSize = 256;
    const std::string bytes = build(input);
    // The pool's block-size byte (at pool offset + index offset I) stores 256 as 0.
    auto le32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    const size_t pool = le32(20);
    const size_t indexOffset = size_t(uint8_t(bytes[pool + 5])) << 16 |
                               size_t(uint8_t(bytes[pool + 6])) << 8 | uint8_t(bytes[pool + 7]);
    ASSERT_EQ(bytes.substr(pool, 4), "DAP!");
    EXPECT_EQ(uint8_t(bytes[pool + indexOffset]), 0);
    PhraseDatabase db;
    ASSERT_TRUE(db.OpenBytes(bytes));
    for (uint32_t id : {0u, 255u, 256u, 257u, 511u, 512u, uint32_t(input.texts.size() - 1)})
        EXPECT_EQ(textOf(db, id), input.texts[id]) << id;
    for (uint32_t id = 0; id < input.texts.size(); id += 7)
        EXPECT_EQ(textOf(db, id), input.texts[id]) << id;
}

TEST(PhraseDatabase, VariantRecordsWithRepeatedTagsKeepTheirOwnIds)
{
    PhraseDatabaseInput input = sampleBook();
    // Records 0..9 all have tags {0, 0, 2} (the encoder codes 1..9 with run count 128).
    for (int32_t r = 0; r < 10; ++r)
        input.variants[size_t(r)] = LinkRecordInput{{0, 0, 2}, {r, r + 100, r + 1000}};
    // One record with 40 pairs of one tag: only 32 are used.
    LinkRecordInput big;
    for (int32_t i = 0; i < 40; ++i) {
        big.attributes.push_back(0);
        big.values.push_back(i);
    }
    input.variants[10] = big;
    PhraseDatabase db;
    ASSERT_TRUE(db.OpenBytes(build(input)));
    std::vector<std::pair<uint8_t, uint32_t>> pairs;
    for (uint32_t r = 0; r < 10; ++r) {
        ASSERT_TRUE(db.variantPairs(r, pairs));
        const std::vector<std::pair<uint8_t, uint32_t>> expected{{0, r}, {0, r + 100}, {2, r + 1000}};
        EXPECT_EQ(pairs, expected) << r;
    }
    ASSERT_TRUE(db.variantPairs(10, pairs));
    EXPECT_EQ(pairs.size(), 32u);
    ASSERT_TRUE(db.variantPairs(12, pairs)); // a variant word: no record of its own
    EXPECT_TRUE(pairs.empty());
}

TEST(PhraseDatabase, PathsViewsAndForms)
{
    PhraseDatabase db;
    ASSERT_TRUE(db.OpenBytes(build(sampleBook())));
    std::string t;
    EXPECT_EQ(db.sourceView().childCount(), 2);
    ASSERT_TRUE(db.sourceView().childTitle(1, t));
    EXPECT_EQ(t, "Hotel");

    const std::vector<int> hidden{0, 2, -1};
    ASSERT_TRUE(db.SelectPath({hidden.data(), 1}));
    EXPECT_EQ(db.sourceView().childFlags(2), 4u); // hidden, yet it has its phrase
    ASSERT_TRUE(db.SelectPath(hidden));
    EXPECT_EQ(db.currentPath(), (std::vector<int>{0, 2}));
    ASSERT_TRUE(db.targetView().phraseText(0, t));
    EXPECT_EQ(t, cp1251(u"тайна"));

    // A path with an index beyond the child count fails and moves nothing.
    EXPECT_FALSE(db.SelectPath(std::vector<int>{0, 3}));
    EXPECT_FALSE(db.SelectPath(std::vector<int>{2}));
    EXPECT_EQ(db.currentPath(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(db.sourceView().phraseText(1, t));
    EXPECT_EQ(db.sourceView().phraseSound(1), -1);
    EXPECT_EQ(db.sourceView().phraseSound(-1), -1);

    ASSERT_TRUE(db.SelectPath(std::vector<int>{1, 0}));
    EXPECT_EQ(db.sourceView().variants(0).size(), 2u);
    EXPECT_EQ(db.targetView().variants(0).size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(db.sourceView().trailing().begin(), db.sourceView().trailing().end()),
              (std::vector<uint32_t>{7, 8}));

    // Switch A gives the familiar Bulgarian form; English has no such forms and stays.
    ASSERT_TRUE(db.SelectPath(std::vector<int>{0, 0}));
    db.setSwitchA(true);
    EXPECT_EQ(db.formOf(1), 2);
    EXPECT_EQ(db.formOf(0), 0);
    EXPECT_EQ(db.currentPath(), (std::vector<int>{0, 0}));
    ASSERT_TRUE(db.targetView().phraseText(0, t));
    EXPECT_EQ(t, cp1251(u"Здрасти!"));
    ASSERT_TRUE(db.sourceView().phraseText(0, t));
    EXPECT_EQ(t, "Hello!");
    db.setSwitchB(true); // Bulgarian has no switch-B forms here: still form 2
    EXPECT_EQ(db.formOf(1), 2);
    ASSERT_TRUE(db.SelectPath(std::vector<int>{1, 0}));
    EXPECT_EQ(db.targetView().variants(0).size(), 2u); // tag 2 variants
    db.setSwitchA(false);
    ASSERT_TRUE(db.SelectPath(std::vector<int>{0, 0}));
    ASSERT_TRUE(db.targetView().phraseText(0, t));
    EXPECT_EQ(t, cp1251(u"Здравейте!"));

    // Swapping records: refused for the current one, allowed for the other.
    EXPECT_FALSE(db.selectSource(0));
    EXPECT_FALSE(db.selectSource(5));
    ASSERT_TRUE(db.selectSource(1));
    ASSERT_TRUE(db.sourceView().phraseText(0, t));
    EXPECT_EQ(t, cp1251(u"Здравейте!"));
}

TEST(PhraseCatalog, TitlesIterationAndDirection)
{
    PhraseDatabase db;
    ASSERT_TRUE(db.OpenBytes(build(sampleBook())));
    PhraseCatalog cat(db);
    EXPECT_EQ(cat.topicCount(), 2);
    EXPECT_EQ(cat.subtopicCount(0), 3);
    EXPECT_EQ(cat.subtopicCount(5), 0);
    EXPECT_EQ(cat.phraseCount(0, 0), 2);
    EXPECT_EQ(cat.subtopicFlags(1, 1), 8u);
    EXPECT_EQ(cat.title(-1, -1), u"Parlando");
    EXPECT_EQ(cat.title(0, 1), u"Basics, Numbers (vocabulary)");
    EXPECT_EQ(cat.title(0, 1, true), u"Основни изрази, Числа (речник)");
    EXPECT_EQ(cat.title(1, -1), u"Hotel");
    EXPECT_EQ(cat.title(1, 2), u""); // no such subtopic: no title, not the topic's alone
    EXPECT_EQ(cat.title(2, 0), u"");
    EXPECT_EQ(cat.shownSourceLanguage(), 9u);

    // From (0, 1): on through the hidden subtopic, into the next topic, to the end.
    std::vector<std::u16string> seen;
    for (bool ok = cat.start(0, 1); ok; ok = cat.next())
        seen.push_back(cat.targetText());
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"едно", u"тайна", u"Бих искал [], моля."}));
    EXPECT_FALSE(cat.valid());

    ASSERT_TRUE(cat.start(1, 0));
    EXPECT_EQ(cat.sourceVariant(1).text, u"a coffee");
    EXPECT_EQ(cat.targetVariant(1).text, u"кафе");
    EXPECT_EQ(cat.targetVariant(5).soundNumber, -1);
    EXPECT_GT(cat.targetSound(), 0);

    cat.setDirection(1);
    EXPECT_EQ(cat.shownSourceLanguage(), 2u);
    EXPECT_EQ(cat.sourceText(), u"Бих искал [], моля.");
    EXPECT_EQ(cat.targetText(), u"I'd like [], please.");
    EXPECT_EQ(cat.title(1, 0), u"Хотел, Обслужване");
    EXPECT_FALSE(cat.start(1, 1)); // the last subtopic is empty and nothing follows
}

TEST(PhraseDatabase, DamagedFilesFailTheOpenOrYieldNothing)
{
    const std::string good = build(sampleBook());
    auto exercise = [](PhraseDatabase& db) {
        std::string t;
        PhraseCatalog cat(db);
        for (bool ok = cat.start(0, 0); ok; ok = cat.next()) {
            cat.sourceText();
            cat.targetVariants();
        }
        for (uint32_t id = 0; id < db.textCount() + 2; ++id)
            db.text(id, t);
        db.setSwitchA(true);
        cat.title(1, 1, true);
    };
    // Every truncation: the open fails (or, if the cut only hits the sound table, works).
    for (size_t n = 0; n < good.size(); ++n) {
        PhraseDatabase db;
        if (db.OpenBytes(good.substr(0, n)))
            exercise(db);
    }
    // Random damage.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string bad = good;
        const int flips = 1 + int(rng() % 4);
        for (int i = 0; i < flips; ++i)
            bad[rng() % bad.size()] = char(rng());
        PhraseDatabase db;
        if (db.OpenBytes(bad))
            exercise(db);
    }
    PhraseDatabase db;
    std::string wrongMagic = good;
    wrongMagic[4] = 'x';
    EXPECT_FALSE(db.OpenBytes(wrongMagic));
    EXPECT_FALSE(db.OpenBytes(good.substr(0, 35)));
}
