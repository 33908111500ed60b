#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Product ids such as "LX-WIND-ENBG-T-3130": the name of each installed program's
// related-software entry and the key of its settings. Pure functions and constant tables;
// thread-safe.
namespace orvida {

enum class ProductType : uint8_t {
    Unrecognised, // "UNPR"
    Dictionary,   // "LX" Lexidesk
    FlashCards,   // "RC" Recallo
    PhraseBook,   // "PV" Parlando
    GrammarTutor, // "GT"
    VerbCoach,    // "VC"
    TravelKit,    // "TK"
    Reserved1,    // "RPR1" ... "RPR10"
    Reserved2,
    Reserved3,
    Reserved4,
    Reserved5,
    Reserved6,
    Reserved7,
    Reserved8,
    Reserved9,
    Reserved10,
};

enum class ProductPlatform : uint8_t {
    Unrecognised, // "UNOS"
    Windows,      // "WIND"
    Linux,        // "LNX"
    PocketPc,     // "PKPC"
    Palm,         // "PALM"
    SymbianUiq,   // "SYMB_UIQ"
    Symbian60,    // "SYMB_60"
    SmartPhone,   // "SMPH"
    Reserved1,    // "ROS1" ... "ROS8"
    Reserved2,
    Reserved3,
    Reserved4,
    Reserved5,
    Reserved6,
    Reserved7,
    Reserved8,
};

enum class ProductVoice : uint8_t {
    None,       // "UNKN_SUFF1"
    NotTalking, // "NT"
    Talking,    // "T"
    Reserved1,  // "RSF1"
};

enum class ProductEdition : uint8_t {
    None,      // "UNKN_SUFF2"
    F,         // "F"
    B,         // "B"
    S,         // "S"
    G,         // "G"
    Reserved1, // "RSF1" ... "RSF3"
    Reserved2,
    Reserved3,
};

// One row of a code table: the code as written in product ids and an English name.
template <typename Value>
struct ProductCode {
    std::string_view code;
    Value value;
    std::string_view name;
};

// One row of the language-code table.
struct ProductLanguage {
    std::string_view code; // "EN", "ZHMSM", ...
    std::string_view name; // "English", "Chinese Mandarine Simplified", ...
};

// The code tables, in their fixed order (17 types, 16 platforms, 4 voices, 8 editions, 59
// languages).
std::span<const ProductCode<ProductType>> productTypeCodes();
std::span<const ProductCode<ProductPlatform>> productPlatformCodes();
std::span<const ProductCode<ProductVoice>> productVoiceCodes();
std::span<const ProductCode<ProductEdition>> productEditionCodes();
std::span<const ProductLanguage> productLanguageCodes();

// The code of a product type ("RC" for FlashCards).
std::string_view productTypeCode(ProductType type);

// A parsed product id. Fields missing from the text keep these defaults.
struct ProductId {
    ProductType type = ProductType::Unrecognised;
    ProductPlatform platform = ProductPlatform::Unrecognised;
    std::vector<ProductLanguage> languages; // in the order written
    ProductVoice voice = ProductVoice::None;
    ProductEdition edition = ProductEdition::None;
    int major = 0;
    int minor = 0;
    int build = 0;
    int versionValue = 0; // major * 1000 + minor * 100 + build

    // The languages' codes, e.g. {"EN", "BG"}.
    std::vector<std::string_view> languageCodes() const;
};

// Parses fields separated by "-" or LF in the order type, platform, languages, voice,
// edition, version. A field that does not fit the expected kind is tried as the next kind
// without being consumed; fields left over are ignored. Never fails: any text gives an id.
// A languages field is read left to right taking the longest code at each position; it counts
// as one when at least its start is a code (an unknown rest is ignored). A version is exactly
// four digits.
ProductId parseProductId(std::string_view text);

} // namespace orvida
