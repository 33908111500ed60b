/*
 * Reads the line-based locale files. LocaleLineReader yields raw lines, readLocaleHeader picks the
 * language name, code page and language id from the [HEADER] section, and parseLocaleStringLine
 * splits one key=value line of the strings section. Keys are compared through localeKeyHash, which
 * folds ASCII case. localeTextToUtf16 converts texts to UTF-16 in the file's code page and caps
 * their length without splitting a surrogate pair.
 */
#include "common/locale_file.h"

#include "common/codepage.h"

#include <algorithm>
#include <utility>

namespace orvida {
namespace {

// Every byte up to and including space counts as blank, so tabs, carriage returns and other
// control bytes are trimmed too.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Replaces "\x" by the control character for each x of `letters` ("tnr" or "TNR").
void replaceEscapes(std::string& text, std::string_view letters)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            // Any other escape stays as written. Two backslashes before t give a backslash and a
            // tab, since only the second backslash pairs with the letter.
            if (next == letters[0] || next == letters[1] || next == letters[2]) {
                out.push_back(next == letters[0] ? '\t' : next == letters[1] ? '\n' : '\r');
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    text = std::move(out);
}

// Like atoi, but without undefined behaviour on overflow: the value wraps in 32 bits, and
// the callers keep only its low 16 bits anyway.
uint32_t parseDecimal(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + uint32_t(text[i] - '0');
    }
    // Parsing stops at the first non-digit, and an empty text gives 0. "-1" gives 0xFFFFFFFF,
    // whose low 16 bits are 0xFFFF.
    return negative ? 0u - value : value;
}

} // namespace

bool LocaleLineReader::next(std::string& line)
{
    line.clear();
    if (m_file == nullptr) {
        return false;
    }
    // A line ends at a newline and keeps any carriage return. After a NUL, or once
    // kLocaleLineBufferBytes - 1 bytes are held, the rest of the line is read and dropped. False
    // comes only at end of file with nothing read, so a last line without a newline is still
    // returned.
    bool any = false;
    bool ended = false; // a NUL ended the text, or the buffer is full
    for (int c = std::getc(m_file); c != EOF; c = std::getc(m_file)) {
        any = true;
        if (c == '\n') {
            return true;
        }
        if (c == 0) {
            ended = true;
        }
        if (!ended) {
            line.push_back(char(c));
            if (line.size() == kLocaleLineBufferBytes - 1) {
                ended = true;
            }
        }
    }
    return any;
}

std::string_view trimLocaleText(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void upperCaseAscii(std::string& text)
{
    for (char& c : text) {
        c = upperAscii(c);
    }
}

void upperCaseAscii(std::u16string& text)
{
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = char16_t(c - u'a' + u'A');
        }
    }
}

int32_t localeKeyHash(std::u16string_view key)
{
    uint32_t hash = 0;
    // Only the first kLocaleMaxTextUnits units are hashed, with a-z folded to A-Z, so "ab" and
    // "AB" both give 65 * 31 + 66 = 2081; the sum wraps in 32 bits.
    const size_t count = std::min(key.size(), kLocaleMaxTextUnits);
    for (size_t i = 0; i < count; ++i) {
        char16_t c = key[i];
        if (c >= u'a' && c <= u'z') {
            c = char16_t(c - u'a' + u'A');
        }
        hash = hash * 31u + c;
    }
    return static_cast<int32_t>(hash);
}

bool isLocaleSectionLine(std::string_view line, std::string_view section)
{
    return equalsIgnoringAsciiCase(trimLocaleText(line), section);
}

std::optional<LocaleHeader> readLocaleHeader(LocaleLineReader& reader, std::string_view fallbackName)
{
    std::string line;
    bool found = false;
    // Lines before the header section are skipped, and a file without one yields nothing.
    while (reader.next(line)) {
        if (isLocaleSectionLine(line, "[HEADER]")) {
            found = true;
            break;
        }
    }
    if (!found) {
        return std::nullopt;
    }

    LocaleHeader header;
    std::optional<std::string> name;
    bool haveLangId = false;
    while (reader.next(line)) {
        const std::string_view trimmed = trimLocaleText(line);
        // The header ends at the next line that starts a section. Lines without '=' are ignored,
        // and a later value for the same key overwrites an earlier one.
        if (!trimmed.empty() && trimmed.front() == '[') {
            break;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string_view key = trimLocaleText(std::string_view(line).substr(0, equals));
        const std::string_view value = trimLocaleText(std::string_view(line).substr(equals + 1));
        if (equalsIgnoringAsciiCase(key, "LANGUAGE")) {
            // A too-long name, or a LANGID that parses to 0 (including one with no digits),
            // rejects the whole file.
            if (value.size() > kLocaleMaxNameBytes) {
                return std::nullopt;
            }
            name = std::string(value);
        } else if (equalsIgnoringAsciiCase(key, "CODEPAGE")) {
            header.codePage = uint16_t(parseDecimal(value));
        } else if (equalsIgnoringAsciiCase(key, "LANGID")) {
            const uint16_t id = uint16_t(parseDecimal(value));
            if (id == 0) {
                return std::nullopt;
            }
            header.langId = int16_t(id);
            haveLangId = true;
        }
    }
    // Texts in a code page we cannot convert would all come out garbled; leave such a file out.
    if (!haveLangId || !codepage::isSupported(header.codePage)) {
        return std::nullopt;
    }
    if (name) {
        header.name = localeTextToUtf16(*name, header.codePage, kLocaleMaxNameBytes);
    } else {
        // Without LANGUAGE, the caller's fallback name is cut to kLocaleMaxNameBytes bytes and
        // read as code page 1252.
        header.name = localeTextToUtf16(fallbackName.substr(0, kLocaleMaxNameBytes), 1252,
                                        kLocaleMaxNameBytes);
    }
    return header;
}

std::optional<LocaleStringLine> parseLocaleStringLine(std::string_view line)
{
    // Only a '#' in the very first column marks a comment; an indented one is parsed like any
    // other line.
    if (!line.empty() && line.front() == '#') {
        return std::nullopt;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    LocaleStringLine result;
    result.key = std::string(trimLocaleText(line.substr(0, equals)));
    // An empty key would give every empty widget text this entry's text.
    if (result.key.empty()) {
        return std::nullopt;
    }
    // The key is uppercased before its escapes are replaced, hence the uppercase letters:
    // "Save\nAs" becomes SAVE, a newline and AS. The key ends at the first '=', so the text may
    // hold more of them.
    upperCaseAscii(result.key);
    replaceEscapes(result.key, "TNR");
    result.text = std::string(trimLocaleText(line.substr(equals + 1)));
    replaceEscapes(result.text, "tnr");
    return result;
}

std::u16string localeTextToUtf16(std::string_view bytes, unsigned codePage, size_t maxUnits)
{
    std::u16string text = codepage::toUtf16(bytes, codePage);
    if (text.size() > maxUnits) {
        size_t cut = maxUnits;
        // With maxUnits 3 and a text of two letters followed by a surrogate pair, the third unit
        // is a high surrogate, so only the two letters are kept.
        if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) {
            --cut; // keep the pair whole or leave it out
        }
        text.resize(cut);
    }
    return text;
}

} // namespace orvida
