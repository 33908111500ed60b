/*
 * Finds installed sister programs in the related-software registry key by matching subkey names
 * made of a kind-specific prefix and a four-letter language pair. It also publishes this product's
 * data folder under its own subkey there. Matching ignores case and accepts the language pair in
 * either order.
 */
#include "recallo/sister_programs.h"

#include "common/flashcard/language.h"

#include <algorithm>
#include <cctype>

namespace recallo {
namespace {

std::string upper(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

} // namespace

std::optional<orvida::RelatedProduct> findSisterProgram(orvida::Registry& registry, SisterProgram kind, uint16_t a,
                                                        uint16_t b)
{
    const std::string prefix = kind == SisterProgram::Lexidesk ? "LX-WIND-" : "PV-WIND-";
    const std::string codeA = upper(orvida::flashcard::languageCode2(a));
    const std::string codeB = upper(orvida::flashcard::languageCode2(b));
    const std::string pair1 = codeA + codeB, pair2 = codeB + codeA;
    const std::string root(orvida::kRelatedSoftwareKey);
    for (const std::string& name : registry.subkeys(root)) {
        const std::string up = upper(name);
        // Names shorter than the prefix plus four letters are skipped before substr. For example,
        // with the 8-character 'LX-WIND-' a name needs at least 12 characters.
        if (up.size() < prefix.size() + 4 || up.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string languages = up.substr(prefix.size(), 4);
        if (languages != pair1 && languages != pair2) continue;
        const orvida::RegistryKey key(registry, root + "\\" + name);
        orvida::RelatedProduct product;
        product.name = name;
        product.executable = key.readString("Executable");
        // A matching subkey without an Executable value is passed over, so a later subkey can
        // still match.
        if (product.executable.empty()) continue;
        product.location = key.readString("Location");
        product.dataLocation = key.readString("data_location");
        return product;
    }
    return std::nullopt;
}

orvida::RegistryStatus publishDataLocation(orvida::Registry& registry, const std::string& productId,
                                           const std::string& folder)
{
    const orvida::RegistryKey key(registry, std::string(orvida::kRelatedSoftwareKey) + "\\" + productId);
    // The write is skipped when the stored value already equals the folder.
    if (key.readString("data_location") == folder) return orvida::RegistryStatus::Ok;
    return key.writeString("data_location", folder);
}

std::string sisterProgramName(SisterProgram kind) { return kind == SisterProgram::Lexidesk ? "Lexidesk" : "Parlando"; }

} // namespace recallo
