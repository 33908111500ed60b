#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The phrase sound files keep each 20 ms AMR-WB frame in a packing of their own: a head byte
// (bit 0: type in transmit form, bits 1-2: frame type, bits 3-6: codec mode) followed by
// floor(n / 16) + 1 little-endian 16-bit words that carry the n coded bits in serial order,
// least significant bit first. The decoder and encoder libraries use the storage format instead:
// a table-of-contents byte FT << 3 | Q << 2 and the bits in their sorted order, most significant
// bit first. These functions convert between the two. All are pure and thread-safe.
namespace orvida::parlando::amrwb {

inline constexpr int kSampleRate = 16000;
inline constexpr int kSamplesPerFrame = 320;
inline constexpr int kSidBits = 35;
// Largest storage frame: TOC byte + 477 bits.
inline constexpr size_t kMaxStorageBytes = 61;

// Storage-format frame types (the TOC byte's FT field).
inline constexpr int kFtSid = 9;
inline constexpr int kFtSpeechLost = 14;
inline constexpr int kFtNoData = 15;

// Number of coded bits of codec mode 0..8, or -1 for any other mode.
int speechBits(int mode);

// One frame converted to the storage format: `bytes[0..size)` is what the decoder takes.
struct StorageFrame {
    std::array<uint8_t, kMaxStorageBytes> bytes{};
    size_t size = 0;
};

// Converts the packed frame at the start of `in`. Returns the bytes it occupies, or 0 when the
// frame is incomplete or its head byte names a mode that never occurs (12-15): the recording
// ends there.
size_t unpackFrame(std::span<const uint8_t> in, StorageFrame& out);

// Appends the packing of one storage-format frame (as the encoder writes it) to `out`. False,
// with `out` unchanged, for a frame type the packing cannot carry or a frame that is too short.
bool packFrame(std::span<const uint8_t> storage, std::string& out);

// The decoder homing frame of codec mode 0..8 as serial bits (one bit per element); empty for
// another mode.
std::vector<uint8_t> homingFrameBits(int mode);

// Packs serial bits of a speech frame of `mode` into the sound files' packing (transmit form,
// speech good). Used by tests and tools that build frames bit by bit.
std::string packSerialSpeechFrame(int mode, std::span<const uint8_t> serialBits);

} // namespace orvida::parlando::amrwb
