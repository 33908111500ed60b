/*
 * Implements the English–Bulgarian dictionary on top of the shared DictCommon. The constructor
 * hands the base a description of the pair (the two languages, their table sets and a key-spelling
 * hook) and keeps the blob spans, which Open later passes to loadData. The remaining methods
 * answer questions about parts of speech, genders, letters and case from the tables in
 * engbul_tables, using either the current direction or the language passed in. Case mapping
 * converts each UTF-16 unit to its code-page byte, maps the byte through the table and converts it
 * back.
 */
#include "engbul/pair_dict.h"

#include "engbul/engbul_tables.h"

#include "common/codepage.h"

namespace orvida::engbul {
namespace {

// Code page 1251 has no ѝ (the pronoun "her"); the word list spells it "и`" so that it stays
// apart from the conjunction и, and a typed ѝ (also as и + combining grave) is spelled so too.
// ѐ is only е with a stress mark.
std::u16string spellBulgarianKey(int direction, std::u16string_view key)
{
    // Only direction 1, the Bulgarian side, is respelled; English keys are returned unchanged.
    if (direction != 1) {
        return std::u16string(key);
    }
    std::u16string out;
    out.reserve(key.size() + 2);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char16_t c = key[i];
        const bool graveFollows = i + 1 < key.size() && key[i + 1] == 0x0300;
        if (c == u'ѝ' || c == u'Ѝ' || ((c == u'и' || c == u'И') && graveFollows)) {
            out += (c == u'ѝ' || c == u'и') ? u"и`" : u"И`";
            // The combining grave after и is consumed together with it: "и" + U+0300 and a single
            // "ѝ" both become "и`", so the output can be one unit longer than the input.
            i += graveFollows ? 1 : 0;
        } else if (c == u'ѐ') {
            out += u'е';
        } else if (c == u'Ѐ') {
            out += u'Е';
        } else {
            out += c;
        }
    }
    return out;
}

dict::PairDescription describePair()
{
    dict::PairDescription p{};
    p.languages[0] = kLangEnglish;
    p.languages[1] = kLangBulgarian;
    p.tables[0] = &englishTables();
    p.tables[1] = &bulgarianTables();
    p.utf8FirstLanguage = true;
    p.spellKey = spellBulgarianKey;
    return p;
}

constexpr int kCaseUnits = 256;

} // namespace

PairDict::PairDict(const dict::DictBlobs& blobs) : DictCommon(describePair()), m_blobs(blobs) {}

bool PairDict::Open() { return loadData(m_blobs); }

int PairDict::GetPartOfSpeechCount() { return kPartOfSpeechCount; }

// Returns the length written without the terminator, and 0 for a null buffer, an unknown code, or
// text that does not fit with its terminator; code 8 gives "INTRJ", which needs a capacity of at
// least 6.
int PairDict::GetPartOfSpeechName(int code, char16_t* buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    buffer[0] = 0;
    const std::string_view name = partOfSpeechAbbreviation(code);
    if (name.empty()) {
        return 0;
    }
    const std::u16string text = codepage::toUtf16(name, 1252);
    if (text.size() >= static_cast<std::size_t>(capacity)) {
        return 0;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<int>(text.size());
}

int PairDict::GetGenderCount(LanguageId lang) { return lang == kLangBulgarian ? 2 : 0; }

int PairDict::GetGenderName(LanguageId lang, int code, char16_t* buffer, int capacity)
{
    (void)lang;
    (void)code;
    if (buffer != nullptr && capacity > 0) {
        buffer[0] = 0; // the gender table holds one label without text
    }
    return 0;
}

int PairDict::Compare(const char16_t* a, const char16_t* b) { return compareKeys(a, b); }

void PairDict::mapCase(LanguageId lang, char16_t* text, bool upper)
{
    // A language outside the pair gives a negative direction and leaves the text unchanged.
    const int d = directionOf(lang);
    if (d < 0 || text == nullptr) {
        return;
    }
    // At most kCaseUnits - 1 = 255 units are mapped; anything after them keeps its case.
    const dict::LanguageTables& t = *pair().tables[d];
    const auto& table = upper ? t.upper : t.lower;
    // Character by character through the code page; a character the page cannot hold stays
    // as it is instead of turning into '?'.
    for (int i = 0; i < kCaseUnits - 1 && text[i] != 0; ++i) {
        if (const auto b = codepage::utf16ToByte(text[i], t.codePage)) {
            text[i] = codepage::byteToUtf16(table[*b], t.codePage);
        }
    }
}

void PairDict::MakeUpper(LanguageId lang, char16_t* text) { mapCase(lang, text, true); }

void PairDict::MakeLower(char16_t* text, LanguageId lang) { mapCase(lang, text, false); }

// English has 26 letters and Bulgarian 30, so this gives 25 or 29 depending on the current
// direction.
int PairDict::GetLastLetterPosition() { return pair().tables[direction()]->alphabetLength - 1; }

// A character missing from the code page, or one that is not a letter of the alphabet, reports
// position 0, the same as the first letter; 'b' upper-cases to 'B' and reports 1.
int PairDict::GetLetterPosition(char16_t ch)
{
    const dict::LanguageTables& t = *pair().tables[direction()];
    const auto b = codepage::utf16ToByte(ch, t.codePage);
    if (!b) {
        return 0;
    }
    const std::uint8_t up = t.upper[*b];
    for (int i = 0; i < t.alphabetLength; ++i) {
        if (t.alphabet[static_cast<std::size_t>(i)] == up) {
            return i;
        }
    }
    return 0;
}

char16_t PairDict::GetLetter(int position)
{
    const dict::LanguageTables& t = *pair().tables[direction()];
    // Out-of-range positions give 0; position 0 of the Bulgarian direction gives А.
    if (position < 0 || position >= t.alphabetLength) {
        return 0;
    }
    return codepage::byteToUtf16(t.upper[t.alphabet[static_cast<std::size_t>(position)]], t.codePage);
}

void PairDict::GetDictionaryInfo(LanguagePairInfo* info)
{
    if (info == nullptr) {
        return;
    }
    info->firstLanguage = kLangEnglish;
    info->secondLanguage = kLangBulgarian;
    info->kind = 2;
    info->isMainDictionary = 1;
}

} // namespace orvida::engbul
