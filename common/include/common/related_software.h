#pragma once

#include "common/product_id.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How the programs of the suite find and start each other. Every installed program has an
// entry "Software\Orvida\Related Software\<product id>" in the registry store (written by the
// installer, only read here); a caller picks the newest matching entry and starts its
// executable, optionally with "-W <word> -L <language>", which the receiving program parses.
namespace orvida {

class Registry;

inline constexpr std::string_view kRelatedSoftwareKey = "Software\\Orvida\\Related Software";

// The sister programs, numbered as the programs' menus and callers number them.
enum class RelatedKind {
    FlashCards = 1, // Recallo
    PhraseBook = 2, // Parlando
    Dictionary = 3, // Lexidesk
};

// What the "not installed" dialog shows about a sister program.
struct RelatedProgram {
    RelatedKind kind;
    ProductType type;
    std::string_view displayName; // in place of %s in the dialog's texts
    std::string_view pageAddress; // the program's page on the maker's web site
};

// The name of the maker's web site, for the dialog's link line ("Visit %s page on" ...).
inline constexpr std::string_view kMakerSiteName = "www.orvida.example";

// The table row of a sister program.
const RelatedProgram& relatedProgram(RelatedKind kind);

// The registry prefix of a sister program for a language pair, e.g. "RC-WIND-ENBG" for
// (FlashCards, "ENBG").
std::string relatedProductPrefix(RelatedKind kind, std::string_view pairCode);

// One entered product: its subkey name, the parsed id and the five values (each empty when
// missing, of another type or too long to read).
struct RelatedProduct {
    std::string name;
    ProductId id;
    std::string location;     // folder; the working folder when it is started
    std::string executable;   // full path of the program file; empty: not installed
    std::string lang1;        // at most 3 bytes
    std::string lang2;        // at most 3 bytes
    std::string dataLocation; // the program's data folder
};

// The newest product whose subkey name begins with `prefix` (case-sensitive): the highest
// version value wins, the first enumerated among equals. Nothing when the "Related Software"
// key is missing or no subkey matches. Thread-safety is that of the Registry.
std::optional<RelatedProduct> FindRelatedProduct(Registry& registry, std::string_view prefix);
// The same on the process-wide store.
std::optional<RelatedProduct> FindRelatedProduct(std::string_view prefix);

// One row of the command-line language table: a Windows primary language identifier (or one
// of the suite's private numbers 241-254) and the code used after "-L".
struct CommandLineLanguage {
    int langId;
    std::string_view code;
};

// The 35 rows of the command-line language table.
std::span<const CommandLineLanguage> commandLineLanguages();

// The code for a language ("ENG" for 9); "Unknown" when the table lacks it. Full 16-bit
// identifiers are reduced to their primary language (low 10 bits) first, so 1033 gives "ENG".
std::string_view commandLineLanguageCode(int langId);

// The language of a code, compared whole after ASCII upper-casing ("eng", "JPNKN"); nothing
// for a code not in the table.
std::optional<int> languageFromCommandLineCode(std::string_view code);

// The code page a language's words travel in on the command line: its Windows ANSI code page
// (2 Bulgarian and 25 Russian 1251, 9 English and 12 French 1252, ...). Languages whose ANSI
// page is a double-byte or Thai page, which the conversion module lacks, use UTF-8 (65001), so
// their words survive; unknown languages use the system code page (1252).
unsigned ansiCodePageForLanguage(int langId);

// The word travels in a 256-byte buffer: the caller sends at most 255 bytes (room for the
// terminator), the receiver takes at most 256 decoded bytes and keeps at most 255 units.
inline constexpr size_t kRelatedWordMaxBytes = 255;
inline constexpr size_t kRelatedWordBufferBytes = 256;
inline constexpr size_t kRelatedWordMaxUnits = 255;

// The caller's arguments for a look-up: {"-W", Base64 of the word's bytes, "-L", code}. The
// word is converted to ansiCodePageForLanguage(langId) (a character the page lacks becomes
// "?") and cut to 255 bytes without splitting a UTF-8 sequence. Empty for an empty word.
std::vector<std::string> relatedArguments(std::u16string_view word, int langId);

enum class LaunchResult {
    Started,
    NotInstalled, // no entry, or its Executable is empty: show the "not installed" dialog
    Failed,       // the program could not be started
};

// Starts `executable` detached with `arguments` in `workingFolder` (empty: ours).
// *message (when given) says why a start failed.
LaunchResult LaunchRelated(const std::filesystem::path& executable,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder,
                           std::string* message = nullptr);

// Starts a found product in its Location, with the look-up arguments when `word` is not
// empty. NotInstalled when `product` is empty or has no Executable.
LaunchResult LaunchRelated(const std::optional<RelatedProduct>& product, std::u16string_view word = {},
                           int langId = 0, std::string* message = nullptr);

// A look-up request received on the command line.
struct RelatedRequest {
    std::u16string word; // 1 to 255 UTF-16 units
    int langId = 0;      // from the command-line language table
};

// Reads the arguments after the program name. They must begin with "-W", the word, "-L" and
// the code (anything after is ignored). The code is compared whole, so codes longer than three
// letters ("JPNKN", "CHICSM") are accepted. Nothing when the pattern does not match, the code
// is unknown, the Base64 is not canonical or decodes to more than 256 bytes, the bytes are not
// valid in the language's code page, or the word is empty (a NUL byte ends the word).
std::optional<RelatedRequest> ParseRelatedCommandLine(std::span<const std::string> arguments);

} // namespace orvida
