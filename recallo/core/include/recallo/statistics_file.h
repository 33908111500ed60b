#pragma once

#include "recallo/dict_recordset.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

// The statistics file of a dictionary: the stored part of its seven record sets.
//
// Layout (little-endian): magic "RCST", version (2 bytes, 1), record count (2 bytes, 7); per
// record: current index, words, tries (4 bytes each, signed), byte count n (4 bytes, at most
// kMaxBitBytes) and n progress bytes; then a CRC-32 (IEEE) of every byte before it. A reader
// accepts exactly this and nothing else.
namespace recallo {

using StatisticsRecords = std::array<RecordsetRecord, kSlotCount>;

enum class StatisticsStatus {
    Ok,
    Missing,            // no file: fresh progress
    CannotRead,         // the file exists but cannot be read
    Damaged,            // wrong magic, version, sizes or checksum
    CannotCreateFolder, // saving: the folder could not be made
    CannotCreateFile,   // saving: the file could not be created
    WriteError,         // saving: writing or replacing the file failed
};

inline constexpr uint16_t kStatisticsVersion = 1;
inline constexpr uint32_t kMaxBitBytes = (10000 + 7) / 8; // a working file holds 10000 words
inline constexpr size_t kMaxStatisticsBytes = 12 + kSlotCount * (16 + kMaxBitBytes) + 4;

// The bytes of a statistics file.
[[nodiscard]] std::string encodeStatistics(const StatisticsRecords& records);

// Parses a statistics file strictly; on failure `out` is unchanged.
[[nodiscard]] StatisticsStatus decodeStatistics(std::string_view bytes, StatisticsRecords& out);

// Reads `path`: Ok, Missing, CannotRead or Damaged; on failure `out` is unchanged.
[[nodiscard]] StatisticsStatus loadStatistics(const std::filesystem::path& path, StatisticsRecords& out);

// Writes `path` crash-safely, creating missing folders: Ok, CannotCreateFolder (the write
// was still tried and failed), CannotCreateFile or WriteError. *error says why.
[[nodiscard]] StatisticsStatus saveStatistics(const std::filesystem::path& path, const StatisticsRecords& records,
                                              std::string* error = nullptr);

} // namespace recallo
