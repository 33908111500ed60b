/*
 * Tests the book source parser and the form expander on their own. parseBookSource turns "topic:"
 * lines, "subtopic [flags]:" lines, "English = Bulgarian" phrase lines and indented "+" variant
 * lines into a Book of topics, subtopics and phrases that hold text for both sides, passing over
 * "#" comments and blank lines. expandForms picks one branch from each {A:..|..}, {B:..|..} and
 * {S:..|..} group, and usesSwitch reports whether a text contains a given group. Errors are
 * checked to start with the file name and the line number.
 */
#include "book_source.h"

#include <gtest/gtest.h>

using namespace orvida::parlando::build;

// Titles keep their parentheses. Each variant is a pair indexed by side, so variants[1][1] is the
// Bulgarian of "the station". A subtopic without a [...] list gets flags 0.
TEST(BookSource, ParsesTopicsSubtopicsPhrasesAndVariants)
{
    const std::string text =
        "# comment\n"
        "topic: Basics = Основни изрази\n"
        "\n"
        "subtopic [export, hear]: Greetings (words) = Поздрави (думи)\n"
        "Hello! = {A:Здравейте!|Здравей!}\n"
        "Where is []? = Къде е []?\n"
        "  + the toilet = тоалетната\n"
        "  + the station = гарата\n"
        "subtopic: Hidden = Скрито\n";
    Book book;
    std::string error;
    ASSERT_TRUE(parseBookSource("a.txt", text, book, error)) << error;
    ASSERT_EQ(book.topics.size(), 1u);
    const auto& t = book.topics[0];
    EXPECT_EQ(t.title[1], "Основни изрази");
    ASSERT_EQ(t.subtopics.size(), 2u);
    EXPECT_EQ(t.subtopics[0].flags, 9u);
    EXPECT_EQ(t.subtopics[0].title[0], "Greetings (words)");
    ASSERT_EQ(t.subtopics[0].phrases.size(), 2u);
    EXPECT_EQ(t.subtopics[0].phrases[1].variants.size(), 2u);
    EXPECT_EQ(t.subtopics[0].phrases[1].variants[1][1], "гарата");
    EXPECT_EQ(t.subtopics[1].flags, 0u);
}

// rfind(message, 0) == 0 checks that the error begins with "a.txt:N: " and the expected message.
// An unknown group letter such as C gets the same "bad {A:" prefix as an unclosed group. The last
// case checks that line counting stays right past variant lines and a blank line.
TEST(BookSource, RejectsBadSourcesWithTheLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"subtopic: A = Б\n", "a.txt:1: subtopic before any topic"},
        {"topic: A = Б\nHello = Здравей\n", "a.txt:2: phrase before any subtopic"},
        {"topic: A = Б\nsubtopic: A = Б\nHello\n", "a.txt:3: expected"},
        {"topic: A = Б\nsubtopic: A = Б\nHello = \n", "a.txt:3: expected"},
        {"topic: A = Б\nsubtopic [loud]: A = Б\n", "a.txt:2: unknown subtopic flag"},
        {"topic: A = Б\nsubtopic: A = Б\n+ x = y\n", "a.txt:3: a variant line needs"},
        {"topic: A = Б\nsubtopic: A = Б\nI want [] = Искам []\n", "a.txt:3: a phrase with \"[]\" needs"},
        {"topic: A = Б\nsubtopic: A = Б\nI want [] = Искам\n+ x = y\n", "a.txt:3: a phrase with variants needs"},
        {"topic: A = Б\nsubtopic: A = Б\n[] and [] = [] и []\n+ x = y\n", "a.txt:3: \"[]\" appears more than once"},
        {"topic: A = Б\nsubtopic: A = Б\nHi = {A:Здравей\n", "a.txt:3: bad {A:"},
        {"topic: A = Б\nsubtopic: A = Б\nHi = {C:a|b}\n", "a.txt:3: bad {A:"},
        // After a good phrase with variants, later errors still name their own line.
        {"topic: A = Б\nsubtopic: A = Б\nI [] = Аз []\n+ x = y\n\nNo sides here\n", "a.txt:6: expected"},
    };
    for (const auto& c : cases) {
        Book book;
        std::string error;
        EXPECT_FALSE(parseBookSource("a.txt", c.text, book, error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
}

// A false switch selects the first branch and a true one the second, for A and B independently.
// expandForms fails on a stray "}", on three branches, on an unclosed "{" and on the letter C.
TEST(BookSource, FormsOfTheTwoSwitches)
{
    const std::string text = "{A:Можете|Можеш} ли, {B:готов|готова}?";
    const struct {
        bool a, b;
        const char* expected;
    } cases[] = {{false, false, "Можете ли, готов?"},
                 {true, false, "Можеш ли, готов?"},
                 {false, true, "Можете ли, готова?"},
                 {true, true, "Можеш ли, готова?"}};
    for (const auto& c : cases) {
        std::string out;
        ASSERT_TRUE(expandForms(text, c.a, c.b, out));
        EXPECT_EQ(out, c.expected);
    }
    EXPECT_TRUE(usesSwitch(text, 'A'));
    EXPECT_FALSE(usesSwitch("plain", 'B'));
    std::string out;
    EXPECT_FALSE(expandForms("a } b", false, false, out));
    EXPECT_FALSE(expandForms("{A:x|y|z}", false, false, out));
    EXPECT_FALSE(expandForms("x {", false, false, out));
    EXPECT_FALSE(expandForms("{C:x|y}", false, false, out));
}

// The fifth argument true asks for the spoken form. S groups then take their second branch, while
// shown text takes their first. parseBookSource accepts a target made of a single S group.
TEST(BookSource, SpokenFormsAreShownOneWayAndSpokenAnother)
{
    // {S:x|y}: shown as x, spoken as y; independent of the two switches.
    const std::string text = "{A:Въведете|Въведи} {S:ПИН|пин} кода.";
    std::string shown, spoken;
    ASSERT_TRUE(expandForms(text, true, false, shown));
    ASSERT_TRUE(expandForms(text, true, false, spoken, true));
    EXPECT_EQ(shown, "Въведи ПИН кода.");
    EXPECT_EQ(spoken, "Въведи пин кода.");
    EXPECT_FALSE(usesSwitch(text, 'B'));
    Book book;
    std::string error;
    EXPECT_TRUE(parseBookSource("a.txt", "topic: A = Б\nsubtopic: A = Б\nPIN = {S:ПИН|пин}\n", book, error))
        << error;
}
