/*
 * Finds an installed companion program in the registry and starts it with a word to look up, and
 * parses that same request when this program is the one started. FindRelatedProduct scans the
 * subkeys of kRelatedSoftwareKey whose names start with a product prefix, keeps the highest
 * version and reads its paths and languages. relatedArguments turns a UTF-16 word into "-W <base64
 * bytes> -L <code>", with the bytes in the language's ANSI code page or UTF-8, and
 * ParseRelatedCommandLine undoes exactly those steps. All lookups go through three constant tables
 * keyed by primary language or program kind.
 */
#include "common/related_software.h"

#include "common/base64.h"
#include "common/codepage.h"
#include "common/process.h"
#include "common/registry.h"

#include <array>
#include <utility>

namespace orvida {
namespace {

// Searched linearly by relatedProgram; the first row doubles as the fallback for a kind that is
// not listed.
constexpr std::array<RelatedProgram, 3> kPrograms{{
    {RelatedKind::FlashCards, ProductType::FlashCards, "Recallo", "https://www.orvida.example/recallo"},
    {RelatedKind::PhraseBook, ProductType::PhraseBook, "Parlando", "https://www.orvida.example/parlando"},
    {RelatedKind::Dictionary, ProductType::Dictionary, "Lexidesk", "https://www.orvida.example/lexidesk"},
}};

// Maps primary language numbers to the codes passed after "-L". commandLineLanguageCode and
// languageFromCommandLineCode both search it in order, so each number and each code must appear
// once for the two directions to agree.
constexpr std::array<CommandLineLanguage, 35> kCommandLineLanguages{{
    {25, "RUS"},    {9, "ENG"},     {7, "GER"},     {12, "FRE"},    {10, "SPA"},
    {16, "ITA"},    {19, "DUT"},    {21, "POL"},    {22, "POR"},    {31, "TUR"},
    {29, "SWE"},    {5, "CZE"},     {28, "ALB"},    {254, "BOS"},   {2, "BUL"},
    {37, "EST"},    {11, "FIN"},    {14, "HUN"},    {33, "IND"},    {38, "LAV"},
    {1, "ARA"},     {13, "HEV"},    {41, "PER"},    {250, "JPNKN"}, {249, "JPNKJ"},
    {248, "JPNRO"}, {30, "THA"},    {18, "KOR"},    {42, "VIE"},    {246, "CHICSM"},
    {245, "CHICTR"}, {244, "CHICRO"}, {243, "CHIMSM"}, {242, "CHIMTR"}, {241, "CHIMRO"},
}};

struct LanguageCodePage {
    int langId;
    unsigned codePage;
};

// Windows primary language identifiers and their ANSI code pages. Where Windows uses a
// double-byte or Thai page, or none (Unicode-only languages), words travel as UTF-8; so do the
// suite's private Chinese and Japanese variants 241-250, whose romanisations carry tone marks
// and macrons that no single-byte page holds. 254 is the suite's number for Bosnian (Latin).
constexpr unsigned kUtf8 = codepage::kUtf8;
// Looked up by primary language only, so any sublanguage bits are masked off first; an ID missing
// here falls back to 1252 in ansiCodePageForLanguage. For example 0x0419 masks to 0x19 and gives
// 1251.
constexpr auto kCodePages = std::to_array<LanguageCodePage>({
    {0x01, 1256}, {0x02, 1251}, {0x03, 1252}, {0x04, kUtf8}, {0x05, 1250}, {0x06, 1252},
    {0x07, 1252}, {0x08, 1253}, {0x09, 1252}, {0x0A, 1252}, {0x0B, 1252}, {0x0C, 1252},
    {0x0D, 1255}, {0x0E, 1250}, {0x0F, 1252}, {0x10, 1252}, {0x11, kUtf8}, {0x12, kUtf8},
    {0x13, 1252}, {0x14, 1252}, {0x15, 1250}, {0x16, 1252}, {0x18, 1250}, {0x19, 1251},
    {0x1A, 1250}, {0x1B, 1250}, {0x1C, 1250}, {0x1D, 1252}, {0x1E, kUtf8}, {0x1F, 1254},
    {0x20, 1256}, {0x21, 1252}, {0x22, 1251}, {0x23, 1251}, {0x24, 1250}, {0x25, 1257},
    {0x26, 1257}, {0x27, 1257}, {0x29, 1256}, {0x2A, 1258}, {0x2B, kUtf8}, {0x2C, 1254},
    {0x2D, 1252}, {0x2F, 1251}, {0x36, 1252}, {0x37, kUtf8}, {0x38, 1252}, {0x39, kUtf8},
    {0x3E, 1252}, {0x3F, 1251}, {0x41, 1252}, {0x45, kUtf8}, {0x64, 1252},
    {241, kUtf8}, {242, kUtf8}, {243, kUtf8}, {244, kUtf8}, {245, kUtf8}, {246, kUtf8},
    {248, kUtf8}, {249, kUtf8}, {250, kUtf8}, {254, 1250},
});

// Our own numbers 241-254 fit in the 10 bits of a primary language identifier.
int primaryLanguage(int langId) { return langId & 0x3FF; }

// A text value as RegQueryValueEx with a buffer of `maxUnits` + 1 units would give it: a
// value that does not fit cannot be read and counts as empty, as does one of another type.
std::string readText(Registry& registry, const std::string& key, std::string_view name, size_t maxUnits)
{
    const std::optional<RegistryValue> value = registry.value(key, name);
    if (!value || (value->type != RegistryType::String && value->type != RegistryType::ExpandString)) {
        return {};
    }
    // The limit counts UTF-16 units, not UTF-8 bytes, so a 300-letter Cyrillic path (600 UTF-8
    // bytes) still fits under 511 units.
    if (codepage::utf8ToUtf16(value->text).size() > maxUnits) {
        return {};
    }
    return value->text;
}

// "Lang1" and "Lang2" are read into three bytes: a short text or up to three binary bytes.
std::string readLanguage(Registry& registry, const std::string& key, std::string_view name)
{
    const std::optional<RegistryValue> value = registry.value(key, name);
    if (!value) {
        return {};
    }
    // Text longer than three bytes is dropped whole rather than cut.
    if ((value->type == RegistryType::String || value->type == RegistryType::ExpandString) &&
        value->text.size() <= 3) {
        return value->text;
    }
    // Binary bytes are copied as they are, zeros included.
    if (value->type == RegistryType::Binary && value->binary.size() <= 3) {
        return std::string(value->binary.begin(), value->binary.end());
    }
    return {};
}

} // namespace

// An unlisted kind does not fail: it gets the first table row.
const RelatedProgram& relatedProgram(RelatedKind kind)
{
    for (const RelatedProgram& program : kPrograms) {
        if (program.kind == kind) {
            return program;
        }
    }
    return kPrograms[0];
}

// If productTypeCode gives "T" and pairCode is "AB", the prefix is "T-WIND-AB"; FindRelatedProduct
// compares subkey names against it.
std::string relatedProductPrefix(RelatedKind kind, std::string_view pairCode)
{
    std::string prefix(productTypeCode(relatedProgram(kind).type));
    prefix += "-WIND-";
    prefix += pairCode;
    return prefix;
}

std::optional<RelatedProduct> FindRelatedProduct(Registry& registry, std::string_view prefix)
{
    const std::string root(kRelatedSoftwareKey);
    // No root key means nothing is installed; this is not treated as an error.
    if (!registry.keyExists(root)) {
        return std::nullopt;
    }
    std::optional<RelatedProduct> best;
    // Among matching subkeys the highest versionValue wins; because the test is a strict ">", a
    // tie keeps the subkey enumerated first.
    for (const std::string& name : registry.subkeys(root)) {
        // The store matches key names without regard to case; the choice does not.
        if (!name.starts_with(prefix)) {
            continue;
        }
        // The name is parsed as code page 1251 bytes, so any character outside that page reaches
        // parseProductId converted, not as the UTF-8 original.
        const std::string narrow = codepage::fromUtf16(codepage::utf8ToUtf16(name), 1251);
        ProductId id = parseProductId(narrow);
        if (!best || id.versionValue > best->id.versionValue) {
            best = RelatedProduct{};
            best->name = name;
            best->id = std::move(id);
        }
    }
    if (!best) {
        return std::nullopt;
    }
    // Values are read only from the chosen subkey; each missing or oversized value leaves its
    // field empty.
    const std::string key = root + "\\" + best->name;
    constexpr size_t kMaxPathUnits = 511;
    best->location = readText(registry, key, "Location", kMaxPathUnits);
    best->executable = readText(registry, key, "Executable", kMaxPathUnits);
    best->lang1 = readLanguage(registry, key, "Lang1");
    best->lang2 = readLanguage(registry, key, "Lang2");
    best->dataLocation = readText(registry, key, "data_location", kMaxPathUnits);
    return best;
}

// Same search against the process-wide registry.
std::optional<RelatedProduct> FindRelatedProduct(std::string_view prefix)
{
    return FindRelatedProduct(Registry::instance(), prefix);
}

std::span<const CommandLineLanguage> commandLineLanguages() { return kCommandLineLanguages; }

// The ID is masked before the lookup, so 0x0419 becomes 25 and gives "RUS"; an ID with no row
// gives "Unknown", which languageFromCommandLineCode will not accept back.
std::string_view commandLineLanguageCode(int langId)
{
    const int primary = primaryLanguage(langId);
    for (const CommandLineLanguage& row : kCommandLineLanguages) {
        if (row.langId == primary) {
            return row.code;
        }
    }
    return "Unknown";
}

// Only ASCII a-z in the argument are upper-cased before comparing, so "eng" gives 9. The result is
// the table's number, not a full language ID with sublanguage bits.
std::optional<int> languageFromCommandLineCode(std::string_view code)
{
    for (const CommandLineLanguage& row : kCommandLineLanguages) {
        if (row.code.size() != code.size()) {
            continue;
        }
        bool same = true;
        for (size_t i = 0; i < code.size() && same; ++i) {
            const char c = (code[i] >= 'a' && code[i] <= 'z') ? char(code[i] - 'a' + 'A') : code[i];
            same = c == row.code[i];
        }
        if (same) {
            return row.langId;
        }
    }
    return std::nullopt;
}

// Unlisted languages get 1252.
unsigned ansiCodePageForLanguage(int langId)
{
    const int primary = primaryLanguage(langId);
    for (const LanguageCodePage& row : kCodePages) {
        if (row.langId == primary) {
            return row.codePage;
        }
    }
    return 1252;
}

// An empty word yields no arguments at all, so LaunchRelated would start the program bare.
std::vector<std::string> relatedArguments(std::u16string_view word, int langId)
{
    if (word.empty()) {
        return {};
    }
    const unsigned codePage = ansiCodePageForLanguage(langId);
    // Characters the code page cannot hold become the default character, so the word can reach the
    // receiver altered.
    std::string bytes = codepage::fromUtf16(word, codePage);
    // The byte limit is applied after conversion. In UTF-8 the cut steps back while bytes[cut] is
    // a continuation byte: with a limit of 4 and a three-byte character at offsets 2-4, the cut
    // moves from 4 to 2 and keeps two bytes. Single-byte pages cut at the limit exactly.
    if (bytes.size() > kRelatedWordMaxBytes) {
        size_t cut = kRelatedWordMaxBytes;
        if (codePage == codepage::kUtf8) {
            while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80) {
                --cut; // bytes[cut] continues a sequence: drop the whole sequence
            }
        }
        bytes.resize(cut);
    }
    // The order matters: ParseRelatedCommandLine expects "-W" at index 0 and "-L" at index 2.
    return {"-W", base64::encode(bytes), "-L", std::string(commandLineLanguageCode(langId))};
}

LaunchResult LaunchRelated(const std::filesystem::path& executable,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder, std::string* message)
{
    // No start is tried for an empty path.
    if (executable.empty()) {
        return LaunchResult::NotInstalled;
    }
    const StartResult started = startDetached(executable, arguments, workingFolder);
    // The message is handed back on success as well as on failure.
    if (message != nullptr) {
        *message = started.message;
    }
    return started.ok() ? LaunchResult::Started : LaunchResult::Failed;
}

LaunchResult LaunchRelated(const std::optional<RelatedProduct>& product, std::u16string_view word,
                           int langId, std::string* message)
{
    if (!product || product->executable.empty()) {
        return LaunchResult::NotInstalled;
    }
    // The program is started in its installed location as working folder.
    return LaunchRelated(product->executable, relatedArguments(word, langId), product->location,
                         message);
}

std::optional<RelatedRequest> ParseRelatedCommandLine(std::span<const std::string> arguments)
{
    // At least four arguments are needed; any after the fourth are ignored.
    if (arguments.size() < 4 || arguments[0] != "-W" || arguments[2] != "-L") {
        return std::nullopt;
    }
    // The language is checked first, because it decides how the decoded bytes are read.
    const std::optional<int> langId = languageFromCommandLineCode(arguments[3]);
    if (!langId) {
        return std::nullopt;
    }
    std::string bytes;
    // Any decoding error or an output over kRelatedWordBufferBytes rejects the whole request.
    if (base64::decode(arguments[1], bytes, kRelatedWordBufferBytes) != base64::DecodeError::None) {
        return std::nullopt;
    }
    // The sender wrote a C string: its text ends at the first NUL.
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
        bytes.resize(nul);
    }
    // Must pick the same code page that relatedArguments used for this language, or the bytes
    // decode as other characters.
    const unsigned codePage = ansiCodePageForLanguage(*langId);
    std::u16string word;
    // UTF-8 input is strict: one malformed sequence rejects the request; single-byte pages accept
    // every byte.
    if (codePage == codepage::kUtf8) {
        bool hadErrors = false;
        word = codepage::utf8ToUtf16(bytes, &hadErrors);
        if (hadErrors) {
            return std::nullopt;
        }
    } else {
        word = codepage::toUtf16(bytes, codePage);
    }
    if (word.size() > kRelatedWordMaxUnits) {
        size_t cut = kRelatedWordMaxUnits;
        // When the last kept unit is a high surrogate, it is dropped too, so no half pair survives
        // the cut.
        if (word[cut - 1] >= 0xD800 && word[cut - 1] <= 0xDBFF) {
            --cut;
        }
        word.resize(cut);
    }
    // A word that is empty after the NUL cut is rejected; "AA==" decodes to one zero byte and ends
    // here.
    if (word.empty()) {
        return std::nullopt;
    }
    return RelatedRequest{std::move(word), *langId};
}

} // namespace orvida
