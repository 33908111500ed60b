/*
 * Tests PosFilterModel, which turns part-of-speech abbreviations into checkable items topped by an
 * "all" root and keeps an int32 mask with one bit per abbreviation; the test expects toggling the
 * root or an item to return the new mask, and hiding and showing the list to bring back the
 * earlier mask.
 */
#include "lexidesk/pos_filter_model.h"

#include <gtest/gtest.h>

using lexidesk::PosFilterModel;

TEST(PosFilterModel, LabelsMasksAndToggles)
{
    const std::vector<std::u16string> names = {u"", u"A", u"ABBR", u"xyz", u"N"};
    // The lookup stands in for a locale table: only "tfpofs_N" has text, and any other key comes
    // back unchanged.
    PosFilterModel m(names, [](const std::u16string& key) {
        return key == u"tfpofs_N" ? std::u16string(u"Noun") : key;
    });
    auto items = m.items();
    ASSERT_EQ(items.size(), 5u);
    // Item 0, from the empty name, is the root.
    EXPECT_EQ(items[0].label, u"tfpofs_ALL");
    EXPECT_EQ(items[1].label, u"A - tfpofs_A") << "a key without text is shown unchanged";
    EXPECT_EQ(items[3].label, u"xyz - ") << "unknown abbreviations have no long name";
    EXPECT_EQ(items[4].label, u"N - Noun");
    // Item i uses bit 1 << (i - 1), so item 4 gets 8.
    EXPECT_EQ(items[4].bit, 8u);
    for (const auto& it : items) EXPECT_TRUE(it.checked);

    // Toggling the root while everything is checked clears every item.
    EXPECT_EQ(m.toggle(0), PosFilterModel::kNoneMask);
    for (const auto& it : m.items()) EXPECT_FALSE(it.checked);
    // From the empty state, checking item 4 gives N's bit 8 together with the bits of 0xFFFC0000.
    EXPECT_EQ(m.toggle(4), int32_t(0xFFFC0008u));
    EXPECT_TRUE(m.items()[4].checked);
    EXPECT_FALSE(m.items()[0].checked);
    EXPECT_EQ(m.toggle(0), -1) << "the root switches from a partial mask to all";
    // With all checked, unchecking item 2 clears only its bit 2.
    EXPECT_EQ(m.toggle(2), int32_t(~2u));
    EXPECT_FALSE(m.items()[2].checked);

    // onHide reports -1, and after setMask(-1) onShow still brings back ~2u, the mask from before
    // hiding.
    EXPECT_EQ(m.onHide(), -1);
    m.setMask(-1);
    EXPECT_EQ(m.onShow(), int32_t(~2u));
}
