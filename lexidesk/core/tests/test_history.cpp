/*
 * Covers HistoryList, the list of looked-up words kept newest first, and HistoryDropDown, which
 * drives the drop-down under the search box. Words enter the list through Add, are filtered by
 * prefix with matches, and are written and read with Save and Load as UTF-16LE words, each
 * followed by a zero. The drop-down reads one list, is fed the box's events (text changes, Down,
 * list keys, Enter, Escape, the history button, clicks) and answers each with a DropDownAction
 * that tells the caller what text to put in the box and where focus goes. It keeps what the user
 * typed and the selected row between calls.
 */
#include "lexidesk/history_drop_down.h"
#include "lexidesk/history_list.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace lexidesk;
using lexidesk::test::TempFolder;

namespace {
// Builds distinct four-character words: for example, i = 27 gives 'w', 'B' (27 % 26 = 1), '1' (27
// / 26 % 10) and '0' (27 / 260), that is "wB10".
std::u16string word(int i) { return u"w" + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26 % 10) + char16_t(u'0' + i / 260); }
} // namespace

TEST(HistoryList, AddingKeepsTheNewestFiveHundredAndMovesRepeatsToTheFront)
{
    TempFolder dir;
    HistoryList h(dir / "history.dat");
    for (int i = 0; i < 500; ++i) h.Add(word(i));
    ASSERT_EQ(h.count(), 500u);
    // Adding a word already in the list moves it to the front without growing the count.
    h.Add(word(3));
    EXPECT_EQ(h.count(), 500u);
    EXPECT_EQ(h.entries().front(), word(3));
    // The leading and trailing spaces, tab and U+200F marks are stripped before the word is
    // stored.
    h.Add(u"  \u200Fbrand new\u200F\t");
    EXPECT_EQ(h.count(), 500u);
    EXPECT_EQ(h.entries().front(), u"brand new");
    EXPECT_EQ(h.entries().back(), word(1)) << "the oldest entry (word 0) is dropped";
    h.Add(u" \u200F ");
    EXPECT_EQ(h.entries().front(), u"brand new") << "an empty word adds nothing";
    // 300 units are cut to kMaxWordLength.
    h.Add(std::u16string(300, u'x'));
    EXPECT_EQ(h.entries().front().size(), HistoryList::kMaxWordLength);
}

TEST(HistoryList, PrefixMatchingIsCaseSensitiveAndInListOrder)
{
    TempFolder dir;
    HistoryList h(dir / "history.dat");
    // Added in this order and kept newest first, the list reads abc, xyz, Abc, ab; Abc does not
    // match "ab" because case counts.
    for (auto w : {u"ab", u"Abc", u"xyz", u"abc"}) h.Add(w);
    auto texts = [&](std::u16string_view t) {
        std::vector<std::u16string> out;
        for (size_t i : h.matches(t)) out.push_back(h.entries()[i]);
        return out;
    };
    EXPECT_EQ(texts(u"ab"), (std::vector<std::u16string>{u"abc", u"ab"}));
    // The query is trimmed before matching.
    EXPECT_EQ(texts(u" ab "), (std::vector<std::u16string>{u"abc", u"ab"}));
    // An empty prefix matches all four entries.
    EXPECT_EQ(texts(u"").size(), 4u);
    EXPECT_TRUE(texts(u"abcd").empty());
}

TEST(HistoryList, SavesAndLoadsTheFileFormat)
{
    TempFolder dir;
    HistoryList h(dir / "history.dat");
    // Load returns -1 for a missing file and otherwise the number of words read, and Save returns
    // the number written.
    EXPECT_EQ(h.Load(), -1) << "a missing file is an empty history";
    h.Add(u"дума");
    h.Add(u"word");
    ASSERT_EQ(h.Save(), 2);
    // The newest word is written first, so "word" comes before "дума".
    EXPECT_EQ(test::readBytes(dir / "history.dat"), test::utf16le(u"word") + test::utf16le(u"дума"));
    HistoryList again(dir / "history.dat");
    EXPECT_EQ(again.Load(), 2);
    EXPECT_EQ(again.entries(), h.entries());

    HistoryList empty(dir / "empty.dat");
    // An empty list writes a zero-length file, and loading that file gives 0, not -1.
    ASSERT_EQ(empty.Save(), 0);
    EXPECT_EQ(test::readBytes(dir / "empty.dat"), "");
    EXPECT_EQ(empty.Load(), 0);
}

TEST(HistoryList, LoadsDamagedAndForeignFilesSafely)
{
    TempFolder dir;
    const auto file = dir / "history.dat";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::u16string> expected;
    } cases[] = {
        {"no final zero", test::utf16le(u"one") + test::utf16le(u"two", false), {u"one", u"two"}},
        {"odd trailing byte", test::utf16le(u"one") + "x", {u"one"}},
        {"empty words skipped", test::utf16le(u"") + test::utf16le(u"one") + test::utf16le(u""), {u"one"}},
        {"over-long word cut", test::utf16le(std::u16string(400, u'q')) + test::utf16le(u"b"),
         {std::u16string(255, u'q'), u"b"}},
    };
    // Each case overwrites the same file and loads it into a fresh list.
    for (const Case& c : cases) {
        test::writeBytes(file, c.bytes);
        HistoryList h(file);
        EXPECT_EQ(h.Load(), int(c.expected.size())) << c.what;
        EXPECT_EQ(std::vector<std::u16string>(h.entries().begin(), h.entries().end()), c.expected) << c.what;
    }
    // Written by something else with more than 500 words: the first 500 are kept.
    std::string many;
    // The file holds 700 words in order; Load keeps the first 500 in file order, so word(0) stays
    // at the front.
    for (int i = 0; i < 700; ++i) many += test::utf16le(word(i));
    test::writeBytes(file, many);
    HistoryList h(file);
    EXPECT_EQ(h.Load(), 500);
    EXPECT_EQ(h.entries().front(), word(0));
    EXPECT_EQ(h.entries().back(), word(499));
}

TEST(HistoryDropDown, NavigatesCopiesAndRestoresTypedText)
{
    TempFolder dir;
    HistoryList h(dir / "history.dat");
    for (auto w : {u"ab", u"Abc", u"abc"}) h.Add(w);
    // The list reads abc, Abc, ab.
    HistoryDropDown d(h);

    d.onBoxTextChanged(u"a");
    ASSERT_TRUE(d.isShown());
    EXPECT_EQ(d.rows(), (std::vector<std::u16string>{u"abc", u"ab"}));
    // Two rows with a row height of 20 give 44.
    EXPECT_EQ(d.height(20), 44);

    // Down from the box focuses the list and returns the first row's text for the box, while
    // typed() still holds "a".
    DropDownAction a = d.onBoxDown(u"a");
    EXPECT_TRUE(a.focusList);
    EXPECT_EQ(a.boxText, u"abc");
    d.onBoxTextChanged(u"abc"); // the echo of our own copy is not typing
    EXPECT_TRUE(d.isShown());
    EXPECT_EQ(d.typed(), u"a");

    // End selects the last row, "ab"; after each move the test echoes the new box text back, as
    // the edit box would.
    a = d.onListKey(DropDownKey::End, 5);
    EXPECT_EQ(a.boxText, u"ab");
    d.onBoxTextChanged(u"ab");
    a = d.onListKey(DropDownKey::Up, 5);
    EXPECT_EQ(a.boxText, u"abc");
    d.onBoxTextChanged(u"abc");
    a = d.onListKey(DropDownKey::Up, 5);
    EXPECT_EQ(a.boxText, u"a") << "Up on the first entry gives back what was typed";
    EXPECT_TRUE(a.focusBox);
    EXPECT_EQ(d.selected(), -1);
    d.onBoxTextChanged(u"a");

    a = d.onBoxDown(u"a");
    // The copied text is echoed back before Enter, just as the box would echo it.
    d.onBoxTextChanged(*a.boxText);
    // With a row selected, Enter is consumed, asks for a search, selects the box text and hides
    // the list.
    a = d.onEnter();
    EXPECT_TRUE(a.consumed && a.runSearch && a.selectBoxText);
    EXPECT_EQ(a.boxText, u"abc");
    EXPECT_FALSE(d.isShown());
    EXPECT_FALSE(d.onEnter().consumed) << "Enter goes on to the window when the list is hidden";

    d.onBoxTextChanged(u"abc");
    // Typing "Ab" filters anew and matches only Abc; Escape then hides the list and returns the
    // typed text.
    d.onBoxTextChanged(u"Ab");
    EXPECT_EQ(d.rows(), (std::vector<std::u16string>{u"Abc"}));
    a = d.onEscape();
    EXPECT_EQ(a.boxText, u"Ab");
    EXPECT_FALSE(d.isShown());

    d.onBoxTextChanged(u"zz");
    EXPECT_FALSE(d.isShown()) << "nothing matches: hidden";
    // The first press of the history button shows every entry even though "zz" matches none, and
    // the second press hides the list and leaves the box text as it was.
    d.onHistoryButton(u"zz");
    EXPECT_EQ(d.rows().size(), 3u) << "the button shows every entry";
    a = d.onHistoryButton(u"zz");
    EXPECT_EQ(a.boxText, u"zz");
    EXPECT_FALSE(d.isShown());

    d.onHistoryButton(u"");
    // Row 2 in list order abc, Abc, ab is "ab".
    a = d.onClick(2);
    EXPECT_EQ(a.boxText, u"ab");
    EXPECT_FALSE(d.isShown());
}
