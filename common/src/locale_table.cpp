/*
 * Keeps the list of locales found in a folder of .loc files and the translated strings of the
 * current one, and applies them to windows and menus. ScanLocaleFiles reads only each file's
 * header to build the list, then loads the default file's strings. SelectLocaleByIndex and
 * SelectLocaleById set the current locale and reload, loading its own file first and the default
 * file after, so the default fills only the keys the locale lacks. Strings are held as key hash
 * plus text, and lookups fall back to the key or phrase itself.
 */
#include "common/locale_table.h"

#include "common/locale_file.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

namespace orvida {
namespace {

// Deeper trees than this are not real windows or menus; stopping guards against cycles.
constexpr int kMaxDepth = 64;

constexpr int16_t kEnglish = 9;

bool hasLocaleExtension(const std::string& name)
{
    if (name.size() < 4) {
        return false;
    }
    // The last four characters are compared case-insensitively, so "de.loc" and "DE.LOC" both
    // count.
    std::string ext = name.substr(name.size() - 4);
    upperCaseAscii(ext);
    return ext == ".LOC";
}

// The order files are listed in: case-insensitive by name, then by bytes, so that the list
// (and which of two English files comes first) does not depend on the file system.
bool scanOrder(const std::string& a, const std::string& b)
{
    std::string ua = a;
    std::string ub = b;
    upperCaseAscii(ua);
    upperCaseAscii(ub);
    // "a.loc" and "B.loc" sort as a, then B. "A.loc" and "a.loc" are equal when uppercased, so
    // byte order puts "A.loc" first.
    return ua != ub ? ua < ub : a < b;
}

std::vector<std::string> localeFileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // An error opening or advancing the listing ends it quietly with the names gathered so far.
    // is_regular_file follows links, and entries whose type cannot be read are skipped.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (hasLocaleExtension(name) && it->is_regular_file(typeEc)) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end(), scanOrder);
    return names;
}

// Has no fileName, so ReloadStrings loads only the default file for it.
LocaleInfo builtInEnglish(std::u16string name)
{
    LocaleInfo info;
    info.langId = kEnglish;
    info.codePage = 1252;
    info.name = std::move(name);
    return info;
}

std::u16string asciiToUtf16(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string capUnits(std::u16string text)
{
    if (text.size() > kLocaleMaxTextUnits) {
        size_t cut = kLocaleMaxTextUnits;
        if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) {
            --cut; // keep a surrogate pair whole or leave it out
        }
        text.resize(cut);
    }
    return text;
}

} // namespace

LocaleTable::LocaleTable(Variant variant, LocaleMessages* messages)
    : m_variant(variant), m_messages(messages)
{
    m_strings.reserve(kMaxStrings);
}

bool LocaleTable::ScanLocaleFiles(const std::filesystem::path& folder)
{
    m_folder = folder;
    m_locales.clear();
    m_current = 0;

    const std::vector<std::string> names = localeFileNames(folder);
    if (names.empty()) {
        m_locales.push_back(builtInEnglish(u"EnglishDefault"));
    } else {
        for (const std::string& name : names) {
            // After kMaxLocales accepted files the rest are not read, and over-long names are
            // skipped rather than cut.
            if (m_locales.size() == kMaxLocales) {
                break;
            }
            if (name.size() > kMaxFileNameBytes) {
                continue;
            }
            std::FILE* file = std::fopen((folder / name).c_str(), "rb");
            if (file == nullptr) {
                continue;
            }
            LocaleLineReader reader(file);
            // The name without its four-character extension serves as the locale name when the
            // header has no LANGUAGE.
            const std::string stem = name.substr(0, name.size() - 4);
            std::optional<LocaleHeader> header = readLocaleHeader(reader, stem);
            std::fclose(file);
            if (!header) {
                continue;
            }
            LocaleInfo info;
            info.langId = header->langId;
            info.codePage = header->codePage;
            info.name = std::move(header->name);
            info.fileName = name;
            m_locales.push_back(std::move(info));
        }
        // Lexidesk swaps the first English locale to index 0, which moves the former first locale
        // to English's old place. It adds no built-in entry when every file was rejected, so its
        // list can be empty.
        if (m_variant == Variant::Lexidesk) {
            const auto english = std::find_if(m_locales.begin(), m_locales.end(),
                                              [](const LocaleInfo& l) { return l.langId == kEnglish; });
            if (english != m_locales.end()) {
                std::iter_swap(m_locales.begin(), english);
            }
        } else if (m_locales.empty()) {
            m_locales.push_back(builtInEnglish(u"Default English"));
        }
    }

    // Only the default file is loaded here, although m_current is 0; the current locale's own
    // texts come with the next select or ReloadStrings.
    m_strings.clear();
    return loadFile(std::string(kDefaultFileName), true);
}

bool LocaleTable::SelectLocaleByIndex(size_t index)
{
    if (index >= m_locales.size()) {
        return false;
    }
    m_current = index;
    // The reload's result is not passed on: true only means the index was valid.
    ReloadStrings();
    return true;
}

bool LocaleTable::SelectLocaleById(int16_t langId)
{
    const auto it = std::find_if(m_locales.begin(), m_locales.end(),
                                 [langId](const LocaleInfo& l) { return l.langId == langId; });
    if (it == m_locales.end()) {
        return false;
    }
    return SelectLocaleByIndex(size_t(it - m_locales.begin()));
}

int16_t LocaleTable::CurrentLangId() const
{
    return m_current < m_locales.size() ? m_locales[m_current].langId : int16_t(0);
}

bool LocaleTable::ReloadStrings()
{
    m_strings.clear();
    const std::string defaultName(kDefaultFileName);
    if (m_current >= m_locales.size() || m_locales[m_current].fileName.empty()) {
        return loadFile(defaultName, true);
    }
    // A file that vanished since the scan simply fails to open: the default texts remain.
    const bool own = loadFile(m_locales[m_current].fileName, false);
    // The result is true only when both files opened.
    const bool fallback = loadFile(defaultName, true);
    return own && fallback;
}

unsigned LocaleTable::currentCodePage() const
{
    return m_current < m_locales.size() ? m_locales[m_current].codePage : 1252u;
}

bool LocaleTable::loadFile(const std::string& fileName, bool isDefault)
{
    const std::filesystem::path path = m_folder / fileName;
    std::error_code ec;
    std::FILE* file = std::filesystem::is_regular_file(path, ec) ? std::fopen(path.c_str(), "rb")
                                                                  : nullptr;
    // Only a regular file is opened. The error is shown only for the default file and only when a
    // message sink was given.
    if (file == nullptr) {
        if (isDefault && m_messages != nullptr) {
            m_messages->showError(u"Can't load default locale file", u"");
        }
        return false;
    }

    // The current locale's code page decodes the texts of every file loaded, the default file
    // included; Lexidesk converts keys with code page 0 instead.
    const unsigned textCodePage = currentCodePage();
    const unsigned keyCodePage = m_variant == Variant::Lexidesk ? 0u : textCodePage;
    // Keys of the files loaded before this one win; lines of this file are not compared with
    // each other, so a repeated key is stored again and its first occurrence is found.
    const size_t before = m_strings.size();
    LocaleLineReader reader(file);
    std::string line;
    bool inStrings = false;
    while (m_strings.size() < kMaxStrings && reader.next(line)) {
        // Lines up to and including the [LOCALE STRINGS] line are skipped. After it every
        // remaining line is parsed, with no later section ending it.
        if (!inStrings) {
            inStrings = isLocaleSectionLine(line, "[LOCALE STRINGS]");
            continue;
        }
        std::optional<LocaleStringLine> parsed = parseLocaleStringLine(line);
        if (!parsed) {
            continue;
        }
        const int32_t hash =
            localeKeyHash(localeTextToUtf16(parsed->key, keyCodePage, kLocaleMaxTextUnits));
        const auto known = std::find_if(m_strings.begin(), m_strings.begin() + ptrdiff_t(before),
                                        [hash](const StringEntry& e) { return e.keyHash == hash; });
        if (known != m_strings.begin() + ptrdiff_t(before)) {
            continue;
        }
        m_strings.push_back(
            {hash, localeTextToUtf16(parsed->text, textCodePage, kLocaleMaxTextUnits)});
    }
    std::fclose(file);
    // True means only that the file opened, even if it had no strings section.
    return true;
}

const LocaleTable::StringEntry* LocaleTable::find(std::u16string_view key) const
{
    // Two keys with equal hashes are treated as the same key, and the first entry stored wins.
    const int32_t hash = localeKeyHash(key);
    for (const StringEntry& entry : m_strings) {
        if (entry.keyHash == hash) {
            return &entry;
        }
    }
    return nullptr;
}

std::u16string LocaleTable::Translate(std::u16string_view key) const
{
    const StringEntry* entry = find(key);
    return entry != nullptr ? entry->text : std::u16string(key);
}

std::u16string LocaleTable::FormatErrorCode(std::u16string_view key, int number) const
{
    char digits[16];
    // Number 7 gives "07", so the text is the translated "error_Error Code", a space, 07, a colon
    // and the translated key, cut to kLocaleMaxTextUnits.
    std::snprintf(digits, sizeof digits, "%02d", number);
    std::u16string text = Translate(u"error_Error Code");
    text += u' ';
    text += asciiToUtf16(digits);
    text += u": ";
    text += Translate(key);
    return capUnits(std::move(text));
}

std::u16string LocaleTable::TranslatePhrase(std::u16string_view text) const
{
    // "Chinese (Simplified)" looks up LANG_Chinese_Simplified; without an entry the text comes
    // back unchanged.
    std::u16string key = u"LANG_";
    for (char16_t c : text) {
        if (c == u' ') {
            key += u'_';
        } else if (c != u'(' && c != u')') {
            key += c;
        }
    }
    const StringEntry* entry = find(key);
    return entry != nullptr ? entry->text : std::u16string(text);
}

void LocaleTable::translateItem(LocalizableItem& item) const
{
    const std::u16string text = item.text();
    std::u16string translated = Translate(text);
    // setText is called only when the translation differs from the current text.
    if (translated != text) {
        item.setText(translated);
    }
}

void LocaleTable::LocalizeWindow(LocalizableItem& window) const
{
    localizeWindow(window, 0);
}

void LocaleTable::localizeWindow(LocalizableItem& window, int depth) const
{
    // The window itself is translated even at the depth limit; only its children are then left
    // alone. Null children are skipped.
    translateItem(window);
    if (depth >= kMaxDepth) {
        return;
    }
    const size_t count = window.childCount();
    for (size_t i = 0; i < count; ++i) {
        if (std::unique_ptr<LocalizableItem> child = window.child(i)) {
            localizeWindow(*child, depth + 1);
        }
    }
}

LocalizableItem& LocaleTable::LocalizeMenu(LocalizableItem& menu) const
{
    localizeMenu(menu, 0);
    return menu;
}

void LocaleTable::localizeMenu(LocalizableItem& menu, int depth) const
{
    // The menu's own text is left alone. Each entry's submenu is localized before the entry's
    // text, and separators and null entries are skipped.
    const size_t count = menu.childCount();
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<LocalizableItem> entry = menu.child(i);
        if (!entry || entry->isSeparator()) {
            continue;
        }
        // Past the depth limit submenus are no longer entered, but the entries at that depth are
        // still translated.
        if (depth < kMaxDepth) {
            if (std::unique_ptr<LocalizableItem> sub = entry->submenu()) {
                localizeMenu(*sub, depth + 1);
            }
        }
        translateItem(*entry);
    }
}

} // namespace orvida
