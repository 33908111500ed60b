/*
 * Turns a product identifier string into a ProductId by splitting it at '-' and newline characters
 * and matching the fields, in a fixed order, against constant tables of type, platform, language,
 * voice and edition codes, followed by a four-digit version. Each field kind is optional: a kind
 * that does not match the current field is skipped, and the same field is offered to the next
 * kind. The same tables are exposed read-only through span accessors, and productTypeCode maps a
 * type back to its code.
 */
#include "common/product_id.h"

#include <array>
#include <optional>
#include <utility>

namespace orvida {
namespace {

using T = ProductType;
// Row 0 is what productTypeCode returns for any type not found here; lookUp compares codes exactly
// and case-sensitively.
constexpr std::array<ProductCode<ProductType>, 17> kTypes{{
    {"UNPR", T::Unrecognised, "Unrecognised product"},
    {"LX", T::Dictionary, "Lexidesk"},
    {"RC", T::FlashCards, "Recallo"},
    {"PV", T::PhraseBook, "Parlando"},
    {"GT", T::GrammarTutor, "Grammar Tutor"},
    {"VC", T::VerbCoach, "Verb Coach"},
    {"TK", T::TravelKit, "Travel Kit"},
    {"RPR1", T::Reserved1, "Reserved 1"},
    {"RPR2", T::Reserved2, "Reserved 2"},
    {"RPR3", T::Reserved3, "Reserved 3"},
    {"RPR4", T::Reserved4, "Reserved 4"},
    {"RPR5", T::Reserved5, "Reserved 5"},
    {"RPR6", T::Reserved6, "Reserved 6"},
    {"RPR7", T::Reserved7, "Reserved 7"},
    {"RPR8", T::Reserved8, "Reserved 8"},
    {"RPR9", T::Reserved9, "Reserved 9"},
    {"RPR10", T::Reserved10, "Reserved 10"},
}};

using P = ProductPlatform;
constexpr std::array<ProductCode<ProductPlatform>, 16> kPlatforms{{
    {"UNOS", P::Unrecognised, "Unrecognised platform"},
    {"WIND", P::Windows, "Windows"},
    {"LNX", P::Linux, "Linux"},
    {"PKPC", P::PocketPc, "Pocket PC"},
    {"PALM", P::Palm, "Palm OS"},
    {"SYMB_UIQ", P::SymbianUiq, "Symbian UIQ"},
    {"SYMB_60", P::Symbian60, "Symbian 60"},
    {"SMPH", P::SmartPhone, "SmartPhone"},
    {"ROS1", P::Reserved1, "Reserved 1"},
    {"ROS2", P::Reserved2, "Reserved 2"},
    {"ROS3", P::Reserved3, "Reserved 3"},
    {"ROS4", P::Reserved4, "Reserved 4"},
    {"ROS5", P::Reserved5, "Reserved 5"},
    {"ROS6", P::Reserved6, "Reserved 6"},
    {"ROS7", P::Reserved7, "Reserved 7"},
    {"ROS8", P::Reserved8, "Reserved 8"},
}};

using V = ProductVoice;
constexpr std::array<ProductCode<ProductVoice>, 4> kVoices{{
    {"UNKN_SUFF1", V::None, "None"},
    {"NT", V::NotTalking, "Not talking"},
    {"T", V::Talking, "Talking"},
    {"RSF1", V::Reserved1, "Reserved 1"},
}};

using E = ProductEdition;
constexpr std::array<ProductCode<ProductEdition>, 8> kEditions{{
    {"UNKN_SUFF2", E::None, "None"},
    {"F", E::F, "F"},
    {"B", E::B, "B"},
    {"S", E::S, "S"},
    {"G", E::G, "G"},
    {"RSF1", E::Reserved1, "Reserved 1"},
    {"RSF2", E::Reserved2, "Reserved 2"},
    {"RSF3", E::Reserved3, "Reserved 3"},
}};

// Some codes are prefixes of others, such as "EN" of "ENEX" and "ZH" of "ZHCSM", so language
// fields are matched by longest prefix rather than by the order of this table.
constexpr std::array<ProductLanguage, 59> kLanguages{{
    {"SQ", "Albanian"},
    {"AR", "Arabic"},
    {"HY", "Armenian"},
    {"AZ", "Azerbaijani"},
    {"BN", "Bengali"},
    {"BS", "Bosnian"},
    {"BG", "Bulgarian"},
    {"ZHSM", "Chinese (Simplify)"},
    {"ZHTR", "Chinese (Traditional)"},
    {"HR", "Croatian"},
    {"CS", "Czech"},
    {"DA", "Danish"},
    {"NL", "Dutch"},
    {"ENEX", "English explanatory"},
    {"EN", "English"},
    {"ET", "Estonian"},
    {"FA", "Farsi"},
    {"FI", "Finnish"},
    {"FR", "French"},
    {"DE", "German"},
    {"EL", "Greek"},
    {"HE", "Hebrew"},
    {"HI", "Hindi"},
    {"HU", "Hungarian"},
    {"ID", "Indonesian"},
    {"IT", "Italian"},
    {"JAKN", "Japanese (Kana)"},
    {"JAKJ", "Japanese (Kanji)"},
    {"JARO", "Japanese (Romanization)"},
    {"KO", "Korean"},
    {"LA", "Latin"},
    {"LV", "Latvian"},
    {"LT", "Lithuanian"},
    {"NO", "Norwegian"},
    {"PL", "Polish"},
    {"PT", "Portuguese"},
    {"RO", "Romanian"},
    {"RU", "Russian"},
    {"SR", "Serbian"},
    {"SK", "Slovak"},
    {"ES", "Spanish"},
    {"SV", "Swedish"},
    {"TL", "Tagalog"},
    {"TH", "Thai"},
    {"TR", "Turkish"},
    {"UK", "Ukrainian"},
    {"VI", "Vietnamese"},
    {"YI", "Yiddish"},
    {"BE", "Belarusian"},
    {"SL", "Slovenian"},
    {"JA", "Japan"},
    {"ZH", "Chinese"},
    {"ZHRO", "Chinese Romanization"},
    {"ZHCSM", "Chinese Contonese Simplified"},
    {"ZHCTR", "Chinese Contonese Traditional"},
    {"ZHCRO", "Chinese Contonese Romanization"},
    {"ZHMSM", "Chinese Mandarine Simplified"},
    {"ZHMTR", "Chinese Mandarine Traditional"},
    {"ZHMRO", "Chinese Mandarine Romanization"},
}};

// Linear scan that returns the value of the first row whose code equals the whole field; an empty
// field, or one with extra characters, finds nothing.
template <typename Value, size_t N>
std::optional<Value> lookUp(const std::array<ProductCode<Value>, N>& table, std::string_view field)
{
    for (const auto& row : table) {
        if (row.code == field) {
            return row.value;
        }
    }
    return std::nullopt;
}

// The longest language code at the start of `text`, if any.
const ProductLanguage* longestLanguageAt(std::string_view text)
{
    // A longer match replaces a shorter one even if the shorter code comes first in the table: for
    // "ENEXFR", both "EN" and "ENEX" match, and "ENEX" is returned.
    const ProductLanguage* best = nullptr;
    for (const ProductLanguage& row : kLanguages) {
        if (text.starts_with(row.code) && (best == nullptr || row.code.size() > best->code.size())) {
            best = &row;
        }
    }
    return best;
}

// Greedily takes codes from the front of the field, so "ZHCSMEN" yields ZHCSM and then EN.
// Scanning stops at the first position where no code starts; any rest is ignored and the field
// still counts as matched. Out is only replaced when at least one code was found.
bool parseLanguages(std::string_view field, std::vector<ProductLanguage>& out)
{
    std::vector<ProductLanguage> found;
    while (const ProductLanguage* row = longestLanguageAt(field)) {
        found.push_back(*row);
        field.remove_prefix(row->code.size());
    }
    if (found.empty()) {
        return false;
    }
    out = std::move(found);
    return true;
}

// Requires exactly four ASCII digits: the first is major, the second minor and the last two the
// build. "1203" gives major 1, minor 2, build 3 and versionValue 1203, and "1999" gives 1, 9, 99
// and 1999.
bool parseVersion(std::string_view field, ProductId& id)
{
    if (field.size() != 4) {
        return false;
    }
    for (char c : field) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    id.major = field[0] - '0';
    id.minor = field[1] - '0';
    id.build = (field[2] - '0') * 10 + (field[3] - '0');
    id.versionValue = id.major * 1000 + id.minor * 100 + id.build;
    return true;
}

// Every separator ends a field, so empty text gives one empty field, "A--B" gives "A", "", "B",
// and a trailing separator adds a final empty field. The views point into text, which must outlive
// them.
std::vector<std::string_view> splitFields(std::string_view text)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '-' || text[i] == '\n') {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

} // namespace

std::span<const ProductCode<ProductType>> productTypeCodes() { return kTypes; }
std::span<const ProductCode<ProductPlatform>> productPlatformCodes() { return kPlatforms; }
std::span<const ProductCode<ProductVoice>> productVoiceCodes() { return kVoices; }
std::span<const ProductCode<ProductEdition>> productEditionCodes() { return kEditions; }
std::span<const ProductLanguage> productLanguageCodes() { return kLanguages; }

std::string_view productTypeCode(ProductType type)
{
    for (const auto& row : kTypes) {
        if (row.value == type) {
            return row.code;
        }
    }
    // Unknown values map to the code of row 0 rather than to an empty view.
    return kTypes[0].code;
}

std::vector<std::string_view> ProductId::languageCodes() const
{
    std::vector<std::string_view> codes;
    for (const ProductLanguage& language : languages) {
        codes.push_back(language.code);
    }
    return codes;
}

// Each of the six kinds is tried at most once, in order. For "RC-LNX-DEFR-1203", RC sets the type,
// LNX the platform and DEFR the languages DE and FR. "1203" then fails the voice and edition
// lookups without being consumed, and the version step reads it. A field that no remaining kind
// accepts stops all further progress, because next never moves past it. Fields after that point
// are ignored, and members whose kind never matched stay as ProductId initialises them.
ProductId parseProductId(std::string_view text)
{
    ProductId id;
    const std::vector<std::string_view> fields = splitFields(text);
    size_t next = 0;
    // Each kind in turn gets one chance at the current field; only a match consumes it.
    for (int kind = 0; kind < 6 && next < fields.size(); ++kind) {
        const std::string_view field = fields[next];
        bool matched = false;
        switch (kind) {
        case 0:
            if (const auto type = lookUp(kTypes, field)) {
                id.type = *type;
                matched = true;
            }
            break;
        case 1:
            if (const auto platform = lookUp(kPlatforms, field)) {
                id.platform = *platform;
                matched = true;
            }
            break;
        case 2:
            matched = parseLanguages(field, id.languages);
            break;
        case 3:
            if (const auto voice = lookUp(kVoices, field)) {
                id.voice = *voice;
                matched = true;
            }
            break;
        case 4:
            if (const auto edition = lookUp(kEditions, field)) {
                id.edition = *edition;
                matched = true;
            }
            break;
        default:
            matched = parseVersion(field, id);
            break;
        }
        if (matched) {
            ++next;
        }
    }
    return id;
}

} // namespace orvida
