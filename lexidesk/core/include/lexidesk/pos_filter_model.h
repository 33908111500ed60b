#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexidesk {

// The part-of-speech filter panel as a model: a root item ("tfpofs_ALL") and one child per
// part-of-speech code 1..n-1 carrying the bit 1 << (code - 1). The mask -1 means all parts of
// speech; kNoneMask (no bit of the 18 codes) means none. Not thread-safe.
class PosFilterModel {
public:
    static constexpr int32_t kAllMask = -1;
    static constexpr int32_t kNoneMask = int32_t(0xFFFC0000u);
    static constexpr int kApplyDelayMs = 1000;

    struct Item {
        std::u16string label;     // root: the key's translation; child: "%s - %s"
        uint32_t bit = 0;         // 0 for the root
        bool checked = false;
    };

    // `abbreviations[i]` is the module's name of code i (index 0, the empty code, is skipped).
    // `translate` maps a locale key to its text (a key without text comes back unchanged).
    template <class Translate>
    PosFilterModel(const std::vector<std::u16string>& abbreviations, Translate translate)
    {
        m_rootLabel = translate(u"tfpofs_ALL");
        for (size_t i = 1; i < abbreviations.size() && i <= 32; ++i) {
            const std::u16string& a = abbreviations[i];
            std::u16string longName = isKnownAbbreviation(a) ? translate(u"tfpofs_" + a) : std::u16string();
            m_children.push_back({a + u" - " + longName, 1u << (i - 1), false});
        }
        setMask(kAllMask);
    }

    // True for the 18 abbreviations whose long names the locale files carry.
    static bool isKnownAbbreviation(const std::u16string& abbreviation);

    // The root (index 0) and the children, with their check marks for the current mask.
    std::vector<Item> items() const;

    // Clicking or Space on an item: the root switches between all and none, a child flips
    // its bit. Returns the new mask; the window applies it kApplyDelayMs after the last toggle.
    int32_t toggle(size_t item);

    int32_t mask() const { return m_mask; }
    void setMask(int32_t mask) { m_mask = mask; }

    // Hiding the panel remembers the mask and the dictionary gets all parts of speech again;
    // showing it gives back the remembered mask.
    int32_t onHide()
    {
        m_remembered = m_mask;
        return kAllMask;
    }
    int32_t onShow()
    {
        m_mask = m_remembered;
        return m_mask;
    }

private:
    std::u16string m_rootLabel;
    std::vector<Item> m_children;
    int32_t m_mask = kAllMask;
    int32_t m_remembered = kAllMask;
};

} // namespace lexidesk
