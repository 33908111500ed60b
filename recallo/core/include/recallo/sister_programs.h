#pragma once

#include "common/registry.h"
#include "common/related_software.h"

#include <cstdint>
#include <optional>
#include <string>

// Finding Lexidesk and Parlando for the current language pair.
namespace recallo {

enum class SisterProgram { Lexidesk = 1, Parlando = 2 };

// The first entry under "Software\Orvida\Related Software" (in enumeration order) whose name
// begins with "LX-WIND-" (Lexidesk) or "PV-WIND-" (Parlando) followed by the two-letter codes
// of `a` and `b` in either order (both comparisons ignore case) and that has an Executable.
// Nothing when none does.
[[nodiscard]] std::optional<orvida::RelatedProduct> findSisterProgram(orvida::Registry& registry, SisterProgram kind,
                                                                      uint16_t a, uint16_t b);

// Enters `folder` as the "data_location" of Recallo's own "Related Software" entry in the
// user layer, so that Lexidesk's conversion and Parlando's export save their flash-card files
// where Recallo keeps its dictionaries. An installer cannot do this here: the folder is per
// user. Writes nothing when the value is already there; returns the store's status.
orvida::RegistryStatus publishDataLocation(orvida::Registry& registry, const std::string& productId,
                                           const std::string& folder);

// The program's name as the "not installed" dialog shows it.
[[nodiscard]] std::string sisterProgramName(SisterProgram kind);

} // namespace recallo
