#pragma once

#include "common/registry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The product id and the per-user settings of Recallo in the registry store.
namespace recallo {

inline constexpr std::string_view kDefaultProductId = "RC-WIND-ENEN-NT-1509";
inline constexpr size_t kMaxProductIdLength = 63;

// The product id from <folder>/product.ini, section [Recallo], key ProductID; the default when
// the file, the section or the key is missing or the value is not a plain id (at most 63
// characters of letters, digits, "-", "_" and ".").
[[nodiscard]] std::string readProductId(const std::filesystem::path& programFolder);

// Settings values, names as stored.
namespace setting {
inline constexpr std::string_view kTimesRun = "n_times_runned";
inline constexpr std::string_view kUiLang = "UI_Lang";
inline constexpr std::string_view kLastDir = "last_dir";
inline constexpr std::string_view kBlockSize = "block_size";
inline constexpr std::string_view kRandomOrder = "random_order";
inline constexpr std::string_view kInvertDirection = "invert_direction";
inline constexpr std::string_view kLastDictionary = "last_dictionary";
} // namespace setting

// Software\Orvida\<product id>\Recallo with its subkeys Settings and Dictionaries. Thread-safety
// is that of the registry store.
class Settings {
public:
    Settings(orvida::Registry& registry, std::string productId);

    const std::string& productId() const { return m_productId; }
    orvida::Registry& registry() const { return m_registry; }
    std::string rootKey() const;
    std::string settingsKey() const { return rootKey() + "\\Settings"; }
    std::string dictionariesKey() const { return rootKey() + "\\Dictionaries"; }

    uint32_t readInt(std::string_view name, uint32_t fallback) const;
    std::string readText(std::string_view name, std::string_view fallback = {}) const;
    orvida::RegistryStatus writeInt(std::string_view name, uint32_t value) const;
    orvida::RegistryStatus writeText(std::string_view name, std::string_view value) const;

private:
    orvida::Registry& m_registry;
    std::string m_productId;
};

} // namespace recallo
