#include "bulgarian_text.h"

#include "common/codepage.h"

namespace orvida::lexc {
namespace {

void appendItem(std::vector<std::string>& items, std::string_view raw)
{
    std::string item;
    bool space = false;
    for (char c : raw) {
        if (c == ' ' || c == '\t') {
            space = !item.empty();
            continue;
        }
        if (space) {
            item += ' ';
            space = false;
        }
        item += c;
    }
    if (!item.empty()) {
        items.push_back(std::move(item));
    }
}

bool isCyrillic(char16_t c) { return c >= 0x400 && c <= 0x4FF; }
bool isSmallCyrillic(char16_t c) { return (c >= 0x430 && c <= 0x44F) || (c >= 0x450 && c <= 0x45F); }
// Latin letters, and the accented ones a stress mark on a look-alike letter turns into ("á").
bool isLatin(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           std::u16string_view(u"áéóýÁÉÓÝ").find(c) != std::u16string_view::npos;
}

char16_t cyrillicLookAlike(char16_t c)
{
    constexpr std::u16string_view kLatin = u"ABCEHKMOPTXYaceopxykáéóýÁÉÓÝ";
    constexpr std::u16string_view kCyrillic = u"АВСЕНКМОРТХУасеорхукаеоуАЕОУ";
    const std::size_t i = kLatin.find(c);
    return i == std::u16string_view::npos ? 0 : kCyrillic[i];
}

} // namespace

std::vector<std::string> splitTranslationLine(std::string_view line)
{
    // First resolve wiki links and drop notes, then split.
    std::string text;
    std::size_t i = 0;
    int depth = 0;
    while (i < line.size()) {
        if (line.substr(i, 2) == "[[") {
            const std::size_t end = line.find("]]", i + 2);
            if (end == std::string_view::npos) {
                break;
            }
            std::string_view link = line.substr(i + 2, end - i - 2);
            const std::size_t bar = link.find('|');
            if (bar != std::string_view::npos) {
                link = link.substr(bar + 1);
            }
            if (depth == 0) {
                text += link;
            }
            i = end + 2;
            continue;
        }
        const char c = line[i++];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (depth == 0) {
            text += c;
        }
    }
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t k = 0; k <= text.size(); ++k) {
        if (k == text.size() || text[k] == ',' || text[k] == ';') {
            appendItem(items, std::string_view(text).substr(start, k - start));
            start = k + 1;
        }
    }
    return items;
}

std::optional<std::string> toBulgarianHeadword(std::string_view item, BulgarianStats& stats)
{
    bool bad = false;
    const std::u16string in = codepage::utf8ToUtf16(item, &bad);
    if (bad) {
        ++stats.unconvertible;
        return std::nullopt;
    }
    std::u16string text;
    for (char16_t c : in) {
        if (c == 0x0301 || c == 0x0300) {
            continue; // stress marks
        }
        if (c == 0x2011 || c == 0x2010) {
            text += u'-';
        } else if (c == 0x045D) {
            text += u"и`";
        } else if (c == 0x040D) {
            text += u"И`";
        } else if (c == 0x0450) {
            text += u'е';
        } else if (c == 0x0400) {
            text += u'Е';
        } else {
            text += c;
        }
    }
    // Typing slips inside Bulgarian words: an apostrophe standing for a stress mark
    // ("заду'шен") and a zero for the letter о ("0ценявам"). An apostrophe before a capital
    // stays ("Кот д'Ивоар").
    for (std::size_t j = 0; j < text.size(); ++j) {
        const bool before = j > 0 && isSmallCyrillic(text[j - 1]);
        const bool after = j + 1 < text.size() && isSmallCyrillic(text[j + 1]);
        if (text[j] == u'\'' && before && after) {
            text.erase(j--, 1);
            ++stats.typingSlips;
        } else if (text[j] == u'0' && after && !(j > 0 && text[j - 1] >= u'0' && text[j - 1] <= u'9')) {
            text[j] = u'о';
            ++stats.typingSlips;
        }
    }
    // Latin look-alikes inside words that also hold Cyrillic ("Xpиста"), but never in purely
    // Latin words ("USB", "SIM карта"). Another Latin letter in a mostly Cyrillic word is a
    // stray keystroke ("lлюбител"). An item written wholly in look-alikes with small letters
    // among them is a Bulgarian word typed on the wrong layout ("Mapc"); capitals alone
    // ("C", "XXL") are Latin.
    bool wholeLookAlike = !text.empty();
    bool smallLookAlike = false;
    for (char16_t c : text) {
        wholeLookAlike = wholeLookAlike && cyrillicLookAlike(c) != 0;
        smallLookAlike = smallLookAlike || (c >= u'a' && c <= u'z');
    }
    const bool wrongLayout = wholeLookAlike && smallLookAlike;
    std::size_t k = 0;
    while (k < text.size()) {
        std::size_t end = k;
        std::size_t cyrillic = 0;
        std::size_t latin = 0;
        while (end < text.size() && (isCyrillic(text[end]) || isLatin(text[end]))) {
            ++(isCyrillic(text[end]) ? cyrillic : latin);
            ++end;
        }
        if (cyrillic > 0 || wrongLayout) {
            for (std::size_t j = k; j < end; ++j) {
                if (!isLatin(text[j])) {
                    continue;
                }
                if (const char16_t r = cyrillicLookAlike(text[j])) {
                    text[j] = r;
                    ++stats.lookAlikes;
                } else if (cyrillic > latin) {
                    text.erase(j, 1);
                    --j;
                    --end;
                    ++stats.typingSlips;
                }
            }
        }
        k = end == k ? k + 1 : end;
    }
    bool lossy = false;
    std::string out = codepage::fromUtf16(text, 1251, &lossy);
    if (lossy || out.empty() || out.size() > 255) {
        ++stats.unconvertible;
        return std::nullopt;
    }
    ++stats.items;
    return out;
}

} // namespace orvida::lexc
