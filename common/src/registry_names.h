#pragma once

// Name rules shared by the registry tree and the store (private to the library).
#include "common/registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvida::regnames {

// Strict UTF-8 check (no overlong forms, surrogates or values past U+10FFFF); fills *out with
// the code points when given.
bool decodeUtf8(std::string_view text, std::u32string* out);

// The case-folded (upper-case) form used to compare names; invalid UTF-8 is returned as is.
std::string fold(std::string_view name);

bool validKeyName(std::string_view name);
bool validValueName(std::string_view name);
bool validValue(const RegistryValue& value);

// Splits a key path into its components after dropping one leading and one trailing
// backslash. False when a component is empty or invalid or the path is too deep.
bool splitPath(std::string_view path, std::vector<std::string_view>& parts);

} // namespace orvida::regnames
