#pragma once

#include "lexidesk/rc_word_list.h"

#include "byte_io.h"

#include <array>
#include <filesystem>
#include <string>

// The frame shared by the user dictionary and the RC word list files: version, the language
// pair, two counts and a title, then the two lists.
namespace lexidesk::detail {

// Files of this size and more are not ours (the biggest real list is far below).
inline constexpr size_t kMaxDicFileBytes = 64u << 20;

// Reads the whole file: Loaded, Missing (no such file) or Unreadable.
DicLoadResult readDicFile(const std::filesystem::path& file, std::string& bytes);
// Checks version and pair and reads the counts and the title.
DicLoadResult readDicHeader(ByteReader& in, uint32_t version, uint16_t lang1, uint16_t lang2,
                            uint32_t counts[2]);
void writeDicHeader(ByteWriter& out, uint32_t version, uint16_t lang1, uint16_t lang2,
                    std::array<uint32_t, 2> counts, std::u16string_view title);
// Renames a file we could not use to "<name>.bad" (replacing an older one), best effort.
void keepDamagedFile(const std::filesystem::path& file);

} // namespace lexidesk::detail
