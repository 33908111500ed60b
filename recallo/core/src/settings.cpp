/*
 * Reads the product ID from product.ini in the program folder and wraps registry access for
 * per-product settings. readProductId scans the file line by line for a ProductID key inside a
 * [Recallo] section, matching both names without regard to case. It falls back to
 * kDefaultProductId when the file cannot be read, the key is absent or its value fails isPlainId.
 * Settings keeps a registry reference and the product ID, and its readers and writers all address
 * the key returned by settingsKey().
 */
#include "recallo/settings.h"

#include "common/atomic_file.h"

#include <algorithm>
#include <cctype>

namespace recallo {
namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Accepts only letters, digits, '-', '_' and '.', up to kMaxProductIdLength characters, and
// rejects the names '.' and '..' outright.
bool isPlainId(std::string_view id)
{
    return !id.empty() && id.size() <= kMaxProductIdLength && id != "." && id != ".." &&
           std::all_of(id.begin(), id.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
           });
}

} // namespace

std::string readProductId(const std::filesystem::path& programFolder)
{
    std::string text;
    // If readFileCapped fails (limit 64 KiB), the default ID is returned.
    if (!orvida::readFileCapped(programFolder / "product.ini", 64 * 1024, text)) return std::string(kDefaultProductId);
    std::string_view rest = text;
    bool inSection = false;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = trim(rest.substr(0, end));
        // When no newline is left, the final line is taken whole and rest becomes empty, which
        // ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // A header opens the section only if it ends with ']' and its trimmed name is Recallo
            // in any case; any other header closes it. For example, '[ recallo ]' matches, and a
            // lone '[' fails the ']' test before substr runs.
            inSection = line.back() == ']' && equalsIgnoringCase(trim(line.substr(1, line.size() - 2)), "Recallo");
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos) continue;
        if (!equalsIgnoringCase(trim(line.substr(0, eq)), "ProductID")) continue;
        const std::string_view value = trim(line.substr(eq + 1));
        // The first ProductID line in the section decides: an invalid value gives the default
        // instead of looking on for another line.
        return isPlainId(value) ? std::string(value) : std::string(kDefaultProductId);
    }
    return std::string(kDefaultProductId);
}

Settings::Settings(orvida::Registry& registry, std::string productId)
    : m_registry(registry), m_productId(std::move(productId))
{
}

std::string Settings::rootKey() const { return "Software\\Orvida\\" + m_productId + "\\Recallo"; }

uint32_t Settings::readInt(std::string_view name, uint32_t fallback) const
{
    return orvida::RegistryKey(m_registry, settingsKey()).readDword(name, fallback);
}

std::string Settings::readText(std::string_view name, std::string_view fallback) const
{
    return orvida::RegistryKey(m_registry, settingsKey()).readString(name, fallback);
}

orvida::RegistryStatus Settings::writeInt(std::string_view name, uint32_t value) const
{
    return m_registry.setValue(settingsKey(), name, orvida::RegistryValue::fromDword(value));
}

orvida::RegistryStatus Settings::writeText(std::string_view name, std::string_view value) const
{
    return m_registry.setValue(settingsKey(), name, orvida::RegistryValue::fromString(std::string(value)));
}

} // namespace recallo
