#pragma once

#include "dictionary_builder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Encodes the compiled lists into the six blobs of the module.
namespace orvida::lexc {

struct Blob {
    int id = 0;               // 102..105, 110, 111
    const char* role = "";
    std::size_t entries = 0;
    std::size_t rawBytes = 0; // the list as plain bytes (words with terminators, links as text)
    std::vector<std::uint8_t> bytes;
};

// The six blobs in the order 105, 104, 103, 102, 111, 110. False with a message when the
// encoder refuses a list.
[[nodiscard]] bool encodeBlobs(const CompiledDictionary& d, std::array<Blob, 6>& blobs,
                               std::string& error);

// The precomputed part-of-speech masks of the English (120) and Bulgarian (121) entries,
// read back from the encoded link blobs 103 and 102 of `blobs` with the module's own reader
// and mask rule, so that they equal what the module would compute. False with a message when
// a link blob cannot be read.
[[nodiscard]] bool encodePosMaskBlobs(const CompiledDictionary& d, const std::array<Blob, 6>& blobs,
                                      std::array<Blob, 2>& masks, std::string& error);

// The file name of a blob in the output folder: "lexbase_<id>.bin".
[[nodiscard]] std::string blobFileName(int id);

} // namespace orvida::lexc
