#pragma once

#include <string>
#include <string_view>

namespace orvida {

// `utf8` as a JSON string literal, quotes included: '"', '\' and control characters escaped,
// everything else (UTF-8 included) passed through unchanged. Pure and thread-safe.
[[nodiscard]] std::string jsonQuoted(std::string_view utf8);

} // namespace orvida
