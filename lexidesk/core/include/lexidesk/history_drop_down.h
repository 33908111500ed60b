#pragma once

#include "lexidesk/history_list.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexidesk {

// What the window does after a history drop-down event.
struct DropDownAction {
    bool consumed = false;                  // the key was handled here; do not dispatch it
    std::optional<std::u16string> boxText;  // put this text into the search box
    bool selectBoxText = false;             // select the whole box text (else caret at the end)
    bool runSearch = false;                 // look the box text up now
    bool focusBox = false;                  // give the search box the focus
    bool focusList = false;                 // give the drop-down list the focus
};

enum class DropDownKey { Down, Up, PageDown, PageUp, Home, End };

// The drop-down list under the search box as a model: which history entries it shows, which
// is selected, what was typed before navigating, and what each key or click does to the box.
// The window draws `rows()` and applies the returned actions. Not thread-safe.
class HistoryDropDown {
public:
    static constexpr int kMaxHeight = 150;

    // The list must outlive the model; the model reads it on every refresh.
    explicit HistoryDropDown(const HistoryList& history) : m_history(history) {}

    // Shows the entries beginning with the box text (all for an empty text), remembers the box
    // text as Typed and clears the selection; hides the list when nothing matches.
    void showMatches(std::u16string_view boxText);
    void hide();
    bool isShown() const { return m_shown; }

    // The box text changed. Typing refreshes the list (hides it for an empty text); the one
    // change caused by copying an entry while navigating is ignored.
    void onBoxTextChanged(std::u16string_view boxText);
    // The history button: acts as Esc when the list is shown, otherwise shows every entry.
    DropDownAction onHistoryButton(std::u16string_view boxText);
    // Down in the search box: into the list when shown (first entry selected), else show the
    // matches of the box text.
    DropDownAction onBoxDown(std::u16string_view boxText);
    // Keys in the list; `pageRows` is the number of rows one page moves.
    DropDownAction onListKey(DropDownKey key, int pageRows);
    // A left click on a row: copies the entry into the box, hides the list, selects the text.
    DropDownAction onClick(int row);
    // Enter / Esc offered before normal dispatch; consumed only while the list is shown.
    DropDownAction onEnter();
    DropDownAction onEscape();

    // Rows shown (history entries), the selected row (-1 none) and the hovered row.
    std::vector<std::u16string> rows() const;
    int selected() const { return m_selected; }
    const std::u16string& typed() const { return m_typed; }
    bool navigating() const { return m_echo.has_value(); }

    // Height in pixels: min(150, (itemHeight + 2) x rows).
    int height(int itemHeight) const;

private:
    DropDownAction select(int row);

    const HistoryList& m_history;
    std::vector<size_t> m_rows;
    std::u16string m_typed;
    int m_selected = -1;
    bool m_shown = false;
    std::optional<std::u16string> m_echo; // box text we set and expect to hear back
};

} // namespace lexidesk
