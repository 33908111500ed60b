/*
 * Runs the sample book in kBook through the whole build path (parseBookSource, compileBook,
 * buildPhraseDatabase, then PhraseDatabase::OpenBytes) and checks what a reader of the result sees
 * through PhraseCatalog. The shared compile helper also indexes each side's speech script by sound
 * number, so a test can look up the text recorded for any sound the catalogue reports. The tests
 * cover the forms chosen by the A and B switches, the {S:shown|spoken} mark-up, sharing of one
 * recording between equal spoken texts, and refusal of text the code page cannot hold.
 */
#include "book_compiler.h"
#include "book_source.h"

#include "common/codepage.h"
#include "parlando/phrase_catalog.h"
#include "parlando/phrase_database.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvida::parlando;
using namespace orvida::parlando::build;

namespace {

// Two topics: Basics has one [export] subtopic of four phrases, the last two with a [] slot and
// two variants each; Hotel has one [hear] subtopic whose Hello! repeats the first phrase's English
// text, which the recording-sharing test relies on.
const char* kBook =
    "topic: Basics = Основни изрази\n"
    "subtopic [export]: Greetings = Поздрави\n"
    "Hello! = {A:Здравейте!|Здравей!}\n"
    "I'm tired. = {B:Уморен съм.|Уморена съм.}\n"
    "I'd like [], please. = {B:Бих искал|Бих искала} [], моля.\n"
    "  + a coffee = кафе\n"
    "  + a tea = чай\n"
    "I forgot my [] code. = Забравих си {S:ПИН|пин} кода за [].\n"
    "  + PIN = картата\n"
    "  + door = {S:входа|входната врата}\n"
    "topic: Hotel = Хотел\n"
    "subtopic [hear]: You may hear = Може да чуете\n"
    "Hello! = Здравейте!\n";

// speech[0] and speech[1] map sound number to recorded text for side 0 (English) and side 1
// (Bulgarian).
struct Compiled {
    CompiledBook book;
    PhraseDatabase db;
    std::map<int32_t, std::string> speech[2];
};

// An ASSERT_* failure in this void helper only returns from it, leaving Compiled partly filled;
// each step needs the previous one's output. A repeated sound number overwrites its earlier entry
// in the map.
void compile(Compiled& c)
{
    Book book;
    std::string error, bytes;
    ASSERT_TRUE(parseBookSource("t.txt", kBook, book, error)) << error;
    ASSERT_TRUE(compileBook(book, c.book, error)) << error;
    ASSERT_TRUE(buildPhraseDatabase(c.book.database, bytes, error)) << error;
    ASSERT_TRUE(c.db.OpenBytes(bytes));
    for (int side = 0; side < 2; ++side)
        for (const auto& line : c.book.speech[size_t(side)])
            c.speech[side][line.soundNumber] = line.text;
}

std::string utf8(const std::u16string& s)
{
    return orvida::codepage::utf16ToUtf8(s);
}

} // namespace

// Restarts the catalogue under each switch setting and reads the first three phrases. For the
// slotted phrase the shown target is the variant-0 form, while every variant's sound is the whole
// sentence with that word filled in, for example "Бих искала чай, моля." when B is on.
TEST(BookCompiler, RecordsAndFormsOfTheTwoSides)
{
    Compiled c;
    compile(c);
    ASSERT_TRUE(c.db.matchesProduct(9, 2));
    EXPECT_EQ(c.db.recordFlags(0), 3u);  // English: no forms
    EXPECT_EQ(c.db.recordFlags(1), 15u); // Bulgarian: both switches
    PhraseCatalog cat(c.db);
    ASSERT_TRUE(cat.start(0, 0));
    const struct {
        bool a, b;
        const char* hello;
        const char* tired;
    } forms[] = {{false, false, "Здравейте!", "Уморен съм."},
                 {true, false, "Здравей!", "Уморен съм."},
                 {false, true, "Здравейте!", "Уморена съм."},
                 {true, true, "Здравей!", "Уморена съм."}};
    for (const auto& f : forms) {
        c.db.setSwitchA(f.a);
        c.db.setSwitchB(f.b);
        // Restarting after the switches are set puts the catalogue back on the first phrase of
        // topic 0, subtopic 0.
        ASSERT_TRUE(cat.start(0, 0));
        EXPECT_EQ(utf8(cat.sourceText()), "Hello!");
        EXPECT_EQ(utf8(cat.targetText()), f.hello);
        ASSERT_TRUE(cat.next());
        EXPECT_EQ(utf8(cat.targetText()), f.tired);
        ASSERT_TRUE(cat.next());
        const auto variants = cat.targetVariants();
        ASSERT_EQ(variants.size(), 2u);
        EXPECT_EQ(utf8(variants[1].text), "чай");
        // Every variant is spoken as the whole phrase of this form with that word in it.
        const std::string verb = f.b ? "Бих искала" : "Бих искал";
        EXPECT_EQ(c.speech[1][variants[1].soundNumber], verb + " чай, моля.");
        EXPECT_EQ(c.speech[1][cat.targetSound()], verb + " кафе, моля.");
        EXPECT_EQ(c.speech[0][cat.sourceVariant(0).soundNumber], "I'd like a coffee, please.");
    }
}

// Fourth phrase: the shown text keeps the [] slot and takes each S group's first branch (ПИН),
// while recordings take the second branch and fill the slot. So the variant "door" is shown as
// "входа" but recorded as "входната врата".
TEST(BookCompiler, SpokenMarkUpChangesOnlyTheRecording)
{
    Compiled c;
    compile(c);
    PhraseCatalog cat(c.db);
    ASSERT_TRUE(cat.start(0, 0));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cat.next());
    EXPECT_EQ(utf8(cat.targetText()), "Забравих си ПИН кода за [].");
    const auto variants = cat.targetVariants();
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(utf8(variants[1].text), "входа");
    EXPECT_EQ(c.speech[1][cat.targetSound()], "Забравих си пин кода за картата.");
    EXPECT_EQ(c.speech[1][variants[1].soundNumber], "Забравих си пин кода за входната врата.");
}

// Topic 1's only phrase has the same English text as topic 0's first, so both report one source
// sound. SelectPath({}) goes to the root view, where childTitleSound(1) is the recording of topic
// 1's title. The map sizes equal the script sizes only when no number is repeated, because compile
// overwrote duplicates.
TEST(BookCompiler, EqualSpokenTextsShareOneRecordingAndTitlesAreSpoken)
{
    Compiled c;
    compile(c);
    PhraseCatalog cat(c.db);
    ASSERT_TRUE(cat.start(0, 0));
    const int32_t hello = cat.sourceSound();
    ASSERT_TRUE(cat.start(1, 0));
    EXPECT_EQ(cat.sourceSound(), hello); // "Hello!" twice: one recording
    EXPECT_EQ(cat.subtopicFlags(1, 0), 8u);
    c.db.SelectPath({});
    EXPECT_EQ(c.speech[1][c.db.targetView().childTitleSound(1)], "Хотел");
    // The speech scripts list each number once.
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ(c.speech[side].size(), c.book.speech[size_t(side)].size());
}

// Parsing accepts 日本, but compileBook fails on it, and the error must carry the "t.txt:3:"
// location and the text 1251.
TEST(BookCompiler, RefusesTextsOutsideTheCodePage)
{
    Book book;
    std::string error;
    ASSERT_TRUE(parseBookSource("t.txt", "topic: A = Б\nsubtopic: A = Б\nJapan = 日本\n", book, error));
    CompiledBook out;
    EXPECT_FALSE(compileBook(book, out, error));
    EXPECT_NE(error.find("t.txt:3:"), std::string::npos) << error;
    EXPECT_NE(error.find("1251"), std::string::npos) << error;
}
