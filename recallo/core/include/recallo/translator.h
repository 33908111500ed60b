#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Interface texts. Every text the program shows is written in the code as an English key
// ("OK_D13", "Flash Cards_M1", "Info23", or a plain English sentence); an interface-language
// file maps the 32-bit hash of a key to the text in that language.
namespace recallo {

// One language the interface can be shown in.
struct InterfaceLanguage {
    uint16_t id;       // Windows primary language id (9 English)
    std::string name;  // English name of the language
};

// Loaded texts of one interface language, with the built-in English texts behind them.
// Not thread-safe for loading; translate() may run in parallel once loaded.
class Translator {
public:
    enum class LoadStatus { Ok, CannotOpen, TooLarge };

    // The key of a text: h = h * 31 + c over its bytes taken as signed 8-bit values, mod 2^32.
    [[nodiscard]] static uint32_t hashKey(std::string_view text);

    // At most this many entries are taken from one file; with equal keys the first one wins.
    static constexpr size_t kMaxEntries = 256;
    // Language files are small; anything larger is not a language file.
    static constexpr size_t kMaxFileBytes = 256 * 1024;

    // Replaces the loaded entries by those of `path`, whose texts are in `codePage`
    // (converted to UTF-8). On failure the loaded entries stay as they were.
    [[nodiscard]] LoadStatus loadFile(const std::filesystem::path& path, unsigned codePage);

    // Replaces the loaded entries by those parsed from the bytes of a language file.
    void loadText(std::string_view bytes, unsigned codePage);

    // Forgets the loaded entries (English interface).
    void clear() { m_entries.clear(); }

    // The loaded text for `key`, else the built-in English text, else `key` itself. UTF-8.
    [[nodiscard]] std::string translate(std::string_view key) const;

    // Number of loaded entries (without the built-in English ones).
    size_t size() const { return m_entries.size(); }

    // The parsed entries of language-file bytes (value bytes as they stand, escapes applied),
    // in file order, at most kMaxEntries, first of equal keys only. For tools and tests.
    [[nodiscard]] static std::vector<std::pair<uint32_t, std::string>> parse(std::string_view bytes);

private:
    std::unordered_map<uint32_t, std::string> m_entries;
};

// The built-in English text of a key, or nullptr. Covers every key the program uses.
[[nodiscard]] const char* builtinEnglish(std::string_view key);

// Every key the program uses, with its built-in English text (for tools that write language
// files and for tests that check a language file is complete).
[[nodiscard]] const std::vector<std::pair<std::string_view, std::string_view>>& builtinEnglishTexts();

// "English" (9) first, then one entry per file "lang.<number>" of `langsFolder` whose number
// is not 0 or 9, in the byte order of the file names (lang.25 before lang.7); at most 30 in all.
[[nodiscard]] std::vector<InterfaceLanguage> listInterfaceLanguages(const std::filesystem::path& langsFolder);

// The file of an interface language: <langsFolder>/lang.<id>.
[[nodiscard]] std::filesystem::path languageFilePath(const std::filesystem::path& langsFolder, uint16_t id);

} // namespace recallo
