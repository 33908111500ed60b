/*
 * Loads interface translations from language files whose entries are keyed by a 32-bit hash of the
 * English text, and lists the available interface languages. parse extracts '$hex$' entries, and
 * loadText converts each value from the given code page to UTF-8 and replaces the whole table.
 * translate looks a text up by its hash, falling back to built-in English and then to the key
 * itself. loadFile checks the file size before reading.
 */
#include "recallo/translator.h"

#include "common/atomic_file.h"
#include "common/codepage.h"
#include "common/flashcard/language.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <unordered_set>

namespace recallo {
namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string unescape(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // A backslash at the very end of the text is kept as it is.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        const char next = raw[++i];
        // Only \n and \r mean something; any other pair stands for its second character.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

} // namespace

uint32_t Translator::hashKey(std::string_view text)
{
    uint32_t h = 0;
    for (char c : text) {
        // Each byte is sign-extended before it is added, so bytes of 0x80 and above add negative
        // values. For example, 'A' then 'B' gives 65*31+66 = 2081.
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return h;
}

std::vector<std::pair<uint32_t, std::string>> Translator::parse(std::string_view bytes)
{
    std::vector<std::pair<uint32_t, std::string>> out;
    std::unordered_set<uint32_t> seen;
    size_t pos = 0;
    // Parsing stops once kMaxEntries distinct entries are collected; lines that do not start with
    // '$' are skipped.
    while (pos < bytes.size() && out.size() < kMaxEntries) {
        size_t lineEnd = bytes.find('\n', pos);
        if (lineEnd == std::string_view::npos) lineEnd = bytes.size();
        size_t next = lineEnd + 1;
        if (bytes[pos] == '$') {
            size_t p = pos + 1;
            uint32_t key = 0;
            int digits = 0;
            while (p < lineEnd && hexDigit(bytes[p]) >= 0) {
                key = key << 4 | static_cast<uint32_t>(hexDigit(bytes[p]));
                ++p;
                ++digits;
            }
            // The key must be one to eight hex digits closed by '$', and the '=' after it is
            // optional. For example, '$1A$=Open' gives key 0x1A and the value 'Open'.
            if (digits > 0 && digits <= 8 && p < lineEnd && bytes[p] == '$') {
                ++p;
                if (p < lineEnd && bytes[p] == '=') ++p;
                std::string_view raw;
                if (p < bytes.size() && bytes[p] == '"') {
                    // A quoted value runs to the next quote and may span lines.
                    size_t close = bytes.find('"', p + 1);
                    if (close == std::string_view::npos) close = bytes.size();
                    raw = bytes.substr(p + 1, close - p - 1);
                    const size_t after = bytes.find('\n', close);
                    // Parsing resumes at the line after the closing quote, so any text after the
                    // quote on that line is ignored. An unclosed quote takes the rest of the
                    // input.
                    next = after == std::string_view::npos ? bytes.size() : after + 1;
                } else {
                    raw = bytes.substr(p, lineEnd - p);
                    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
                }
                // Only the first value for a key is kept; later duplicates are dropped and do not
                // count toward kMaxEntries.
                if (seen.insert(key).second) out.emplace_back(key, unescape(raw));
            }
        }
        pos = next;
    }
    return out;
}

void Translator::loadText(std::string_view bytes, unsigned codePage)
{
    std::unordered_map<uint32_t, std::string> entries;
    for (auto& [key, value] : parse(bytes)) {
        entries.emplace(key, orvida::codepage::utf16ToUtf8(orvida::codepage::toUtf16(value, codePage)));
    }
    // The table is swapped in only after every entry has been converted, so a load replaces the
    // old entries instead of merging with them.
    m_entries = std::move(entries);
}

Translator::LoadStatus Translator::loadFile(const std::filesystem::path& path, unsigned codePage)
{
    std::error_code ec;
    // Anything other than a regular file, including a missing path, gives CannotOpen.
    if (!std::filesystem::is_regular_file(path, ec)) return LoadStatus::CannotOpen;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return LoadStatus::CannotOpen;
    if (size > kMaxFileBytes) return LoadStatus::TooLarge;
    std::string bytes;
    if (!orvida::readFileCapped(path, kMaxFileBytes, bytes)) return LoadStatus::CannotOpen;
    loadText(bytes, codePage);
    return LoadStatus::Ok;
}

std::string Translator::translate(std::string_view key) const
{
    if (auto it = m_entries.find(hashKey(key)); it != m_entries.end()) return it->second;
    if (const char* english = builtinEnglish(key)) return english;
    return std::string(key);
}

std::filesystem::path languageFilePath(const std::filesystem::path& langsFolder, uint16_t id)
{
    return langsFolder / ("lang." + std::to_string(id));
}

std::vector<InterfaceLanguage> listInterfaceLanguages(const std::filesystem::path& langsFolder)
{
    // English, with id 9, is always listed first; files naming id 0 or 9 are skipped.
    std::vector<InterfaceLanguage> out{{9, "English"}};
    // The folder is listed in the order of the file names (byte order), so lang.25 comes before
    // lang.7, as the file list of the folder shows them; the order of readdir() itself is
    // arbitrary.
    std::vector<std::pair<std::string, uint16_t>> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(langsFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 5 || name.compare(0, 5, "lang.") != 0) continue;
        unsigned id = 0;
        const char* first = name.data() + 5;
        const char* last = name.data() + name.size();
        const auto [ptr, err] = std::from_chars(first, last, id);
        // from_chars must consume the whole suffix, so a name like 'lang.7x' is skipped.
        if (err != std::errc() || ptr != last || id == 0 || id == 9 || id > 0xFFFF) continue;
        files.emplace_back(name, static_cast<uint16_t>(id));
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const uint16_t id = file.second;
        // The list holds at most 30 languages, English included.
        if (out.size() >= 30) break;
        // "lang.07" and "lang.7" name the same language: list it once.
        if (std::any_of(out.begin(), out.end(), [id](const InterfaceLanguage& l) { return l.id == id; })) continue;
        const std::string_view name = orvida::flashcard::languageName(id);
        // Ids with no known name are shown as 'Language N'.
        out.push_back({id, name == orvida::flashcard::kUnknownLanguage
                               ? "Language " + std::to_string(id) : std::string(name)});
    }
    return out;
}

} // namespace recallo
