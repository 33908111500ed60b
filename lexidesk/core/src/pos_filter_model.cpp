/*
 * Models a part-of-speech filter as a checkable tree whose whole state is one mask. Item 0 is a
 * root that stands for all bits, and each child carries one bit. items() derives every check mark
 * from the mask, and toggle() changes the mask and returns it.
 */
#include "lexidesk/pos_filter_model.h"

#include <algorithm>
#include <array>

namespace lexidesk {

bool PosFilterModel::isKnownAbbreviation(const std::u16string& abbreviation)
{
    static const std::array<std::u16string_view, 18> kKnown = {
        u"A", u"ABBR", u"ADV", u"ART", u"AUX", u"CONJ", u"ID", u"INTRJ", u"N",
        u"NPR", u"NUM", u"PART", u"PHR", u"PREF", u"PREP", u"PRON", u"SUFF", u"V"};
    // The match is exact and case-sensitive against this fixed list.
    return std::find(kKnown.begin(), kKnown.end(), abbreviation) != kKnown.end();
}

std::vector<PosFilterModel::Item> PosFilterModel::items() const
{
    std::vector<Item> out;
    // The root shows checked only when the mask equals kAllMask exactly; a partial mask leaves it
    // unchecked.
    out.push_back({m_rootLabel, 0, m_mask == kAllMask});
    for (Item c : m_children) {
        c.checked = (uint32_t(m_mask) & c.bit) != 0;
        out.push_back(std::move(c));
    }
    return out;
}

int32_t PosFilterModel::toggle(size_t item)
{
    if (item == 0) {
        // The root switches between all and none, so a partial mask becomes all.
        m_mask = m_mask == kAllMask ? kNoneMask : kAllMask;
    } else if (item <= m_children.size()) {
        // Item n maps to child n - 1; an index past the children leaves the mask unchanged.
        m_mask = int32_t(uint32_t(m_mask) ^ m_children[item - 1].bit);
    }
    return m_mask;
}

} // namespace lexidesk
