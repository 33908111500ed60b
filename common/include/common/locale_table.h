#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The interface languages and locale strings of Lexidesk and Parlando. Every text a program
// shows is a locale key ("mbox_msg_Dictionary Error"); LocaleTable turns keys into the texts of
// the selected "*.loc" file, falling back to "Default.loc" and then to the key itself.
namespace orvida {

// One available interface language: one valid "*.loc" file, or the built-in fallback entry.
struct LocaleInfo {
    int16_t langId = 0;      // Windows language identifier (9 = English); never 0 for a file
    uint16_t codePage = 0;   // code page the file's texts are written in
    std::u16string name;     // display name, at most 19 units
    std::string fileName;    // file name without folder, at most 20 bytes; empty = built-in
};

// How a program tells the user about a locale problem; the program's front end implements it.
class LocaleMessages {
public:
    virtual ~LocaleMessages() = default;
    // Shows `text` under `caption` with the error icon and returns when the user closed it.
    virtual void showError(std::u16string_view text, std::u16string_view caption) = 0;
};

// A window, a control, a menu or a menu item whose text can be localised. Adapters over the
// toolkit's objects implement it; child() and submenu() may return fresh adapter objects.
class LocalizableItem {
public:
    virtual ~LocalizableItem() = default;
    virtual std::u16string text() const = 0;
    virtual void setText(std::u16string_view text) = 0;
    // The direct children: child windows of a window, entries of a menu.
    virtual size_t childCount() const = 0;
    virtual std::unique_ptr<LocalizableItem> child(size_t index) = 0;
    // For menu entries: a separator is left alone; an entry may open a submenu (whose
    // children are its entries). Windows keep the defaults.
    virtual bool isSeparator() const { return false; }
    virtual std::unique_ptr<LocalizableItem> submenu() { return nullptr; }
};

// The process-wide locale table of one program. Not thread-safe: use it from the user
// interface thread only.
class LocaleTable {
public:
    static constexpr size_t kMaxLocales = 22;
    static constexpr size_t kMaxStrings = 1000;
    static constexpr size_t kMaxFileNameBytes = 20;
    static constexpr std::string_view kDefaultFileName = "Default.loc";

    // Lexidesk lists English first and reads keys in the system code page; Parlando keeps the
    // scan order, lists "Default English" when no file was valid, and reads keys in the file's
    // code page.
    enum class Variant { Lexidesk, Parlando };

    // An empty table (no languages, no strings, current locale 0). `messages` (may be null:
    // nothing is shown) must outlive the table.
    explicit LocaleTable(Variant variant, LocaleMessages* messages = nullptr);

    // Lists the valid "*.loc" files of `folder` (the program folder; kept for later reloads),
    // selects index 0 and loads "Default.loc" as the string table. False when "Default.loc"
    // cannot be read (the user has then been told).
    bool ScanLocaleFiles(const std::filesystem::path& folder);

    // Selects the language at `index` and reloads its strings. False only for an index out of
    // range (then nothing changes); a failed reload still returns true.
    bool SelectLocaleByIndex(size_t index);

    // Selects the first language with this identifier and reloads. False (nothing changes)
    // when no language has it.
    bool SelectLocaleById(int16_t langId);

    // The identifier of the selected language (0 when the list is empty).
    int16_t CurrentLangId() const;

    // Reloads the string table for the selected language: its file first, then
    // "Default.loc" for the keys the file lacks. True when both files were read.
    bool ReloadStrings();

    // The text for `key`; the key itself, unchanged, when no entry has its hash.
    std::u16string Translate(std::u16string_view key) const;

    // "%s %02d: %s" of Translate("error_Error Code"), `number` and Translate(key), at most 255
    // units.
    std::u16string FormatErrorCode(std::u16string_view key, int number) const;

    // Parlando's language names: looks up "LANG_" + text with spaces as "_" and without "("
    // and ")"; the unchanged text when there is no such entry.
    std::u16string TranslatePhrase(std::u16string_view text) const;

    // Translates the item's text and then that of every descendant, all levels down.
    void LocalizeWindow(LocalizableItem& window) const;

    // For every entry of the menu that is not a separator: localises its submenu first, then
    // translates its text. Returns `menu`.
    LocalizableItem& LocalizeMenu(LocalizableItem& menu) const;

    Variant variant() const { return m_variant; }
    size_t localeCount() const { return m_locales.size(); }
    size_t currentLocale() const { return m_current; }
    std::span<const LocaleInfo> locales() const { return m_locales; }
    size_t stringCount() const { return m_strings.size(); }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    struct StringEntry {
        int32_t keyHash;
        std::u16string text;
    };

    const StringEntry* find(std::u16string_view key) const;
    bool loadFile(const std::string& fileName, bool isDefault);
    unsigned currentCodePage() const;
    void localizeWindow(LocalizableItem& window, int depth) const;
    void localizeMenu(LocalizableItem& menu, int depth) const;
    void translateItem(LocalizableItem& item) const;

    Variant m_variant;
    LocaleMessages* m_messages;
    std::filesystem::path m_folder;
    std::vector<LocaleInfo> m_locales;
    size_t m_current = 0;
    std::vector<StringEntry> m_strings;
};

} // namespace orvida
