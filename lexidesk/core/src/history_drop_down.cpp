/*
 * Drives the search box's history drop-down with no widget code. Each event handler returns a
 * DropDownAction telling the caller what to put in the box, where to move focus and whether to
 * search. The shown rows are indexes into the history's entries, and m_selected is -1 when no row
 * is picked. m_typed keeps the box text to give back on Escape or on leaving the list upwards.
 * Whenever an action puts text in the box, m_echo remembers it so the resulting change
 * notification is not taken for typing.
 */
#include "lexidesk/history_drop_down.h"

#include <algorithm>

namespace lexidesk {

void HistoryDropDown::showMatches(std::u16string_view boxText)
{
    m_rows = m_history.matches(boxText);
    m_selected = -1;
    if (m_rows.empty()) {
        hide();
        return;
    }
    m_typed = std::u16string(boxText);
    m_shown = true;
}

void HistoryDropDown::hide()
{
    m_shown = false;
    m_selected = -1;
}

void HistoryDropDown::onBoxTextChanged(std::u16string_view boxText)
{
    // The change we caused by copying an entry into the box is not typing.
    if (m_echo) {
        const bool ours = *m_echo == boxText;
        m_echo.reset();
        if (ours) return;
    }
    if (boxText.empty()) hide();
    else showMatches(boxText);
}

DropDownAction HistoryDropDown::onHistoryButton(std::u16string_view boxText)
{
    if (m_shown) return onEscape();
    // An empty prefix lists the history. m_typed is set after showMatches, so Escape gives back
    // the box's text.
    showMatches(u"");
    m_typed = std::u16string(boxText);
    return {};
}

DropDownAction HistoryDropDown::onBoxDown(std::u16string_view boxText)
{
    // The first Down only opens the list for the box text and selects nothing; the next one
    // selects the first row and moves focus to the list.
    if (!m_shown) {
        showMatches(boxText);
        DropDownAction a;
        a.consumed = true;
        return a;
    }
    DropDownAction a = select(0);
    a.focusList = true;
    return a;
}

DropDownAction HistoryDropDown::select(int row)
{
    DropDownAction a;
    a.consumed = true;
    if (m_rows.empty()) return a;
    // Rows out of range are clamped: with 3 rows, select(5) picks row 2. Picking the row already
    // selected leaves the box text alone.
    row = std::clamp(row, 0, int(m_rows.size()) - 1);
    if (row != m_selected) {
        m_selected = row;
        a.boxText = m_history.entries()[m_rows[size_t(row)]];
        // m_echo makes onBoxTextChanged ignore the change that this copy causes.
        m_echo = a.boxText;
    }
    return a;
}

DropDownAction HistoryDropDown::onListKey(DropDownKey key, int pageRows)
{
    if (!m_shown) return {};
    // Example: with 10 rows and row 7 selected, PageDown with 5 rows to a page picks min(12, 9) =
    // 9.
    pageRows = std::max(pageRows, 1);
    const int last = int(m_rows.size()) - 1;
    const int cur = m_selected;
    if ((key == DropDownKey::Up || key == DropDownKey::PageUp) && cur <= 0) {
        // Leaving the list upwards gives the user back what he had typed.
        m_selected = -1;
        DropDownAction a;
        a.consumed = true;
        a.boxText = m_typed;
        a.focusBox = true;
        m_echo = a.boxText;
        return a;
    }
    switch (key) {
    case DropDownKey::Down: return select(cur + 1);
    case DropDownKey::Up: return select(cur - 1);
    case DropDownKey::PageDown: return select(std::min(cur + pageRows, last));
    case DropDownKey::PageUp: return select(std::max(cur - pageRows, 0));
    case DropDownKey::Home: return select(0);
    case DropDownKey::End: return select(last);
    }
    return {};
}

DropDownAction HistoryDropDown::onClick(int row)
{
    if (!m_shown || row < 0 || row >= int(m_rows.size())) return {};
    DropDownAction a;
    a.consumed = true;
    a.boxText = m_history.entries()[m_rows[size_t(row)]];
    a.selectBoxText = true;
    a.focusBox = true;
    m_echo = a.boxText;
    hide();
    return a;
}

DropDownAction HistoryDropDown::onEnter()
{
    if (!m_shown) return {};
    DropDownAction a;
    a.consumed = true;
    // Without a selection no box text is given, so the search runs on what was typed.
    if (m_selected >= 0) a.boxText = m_history.entries()[m_rows[size_t(m_selected)]];
    a.selectBoxText = true;
    a.runSearch = true;
    a.focusBox = true;
    m_echo = a.boxText;
    hide();
    return a;
}

DropDownAction HistoryDropDown::onEscape()
{
    if (!m_shown) return {};
    DropDownAction a;
    a.consumed = true;
    a.boxText = m_typed;
    a.focusBox = true;
    m_echo = a.boxText;
    hide();
    return a;
}

std::vector<std::u16string> HistoryDropDown::rows() const
{
    std::vector<std::u16string> out;
    if (!m_shown) return out;
    for (size_t i : m_rows) out.push_back(m_history.entries()[i]);
    return out;
}

int HistoryDropDown::height(int itemHeight) const
{
    // Each row adds itemHeight + 2, capped at kMaxHeight: an itemHeight of 16 and 5 rows give 90.
    return std::min(kMaxHeight, (itemHeight + 2) * int(m_rows.size()));
}

} // namespace lexidesk
