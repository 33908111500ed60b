// Fuzzes the statistics-file reader: any bytes either decode to records that encode back to
// the same bytes, or are refused without touching the output.
#include "recallo/statistics_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    recallo::StatisticsRecords records;
    records[0].words = 12345;
    const recallo::StatisticsRecords before = records;
    if (recallo::decodeStatistics(bytes, records) == recallo::StatisticsStatus::Ok) {
        if (recallo::encodeStatistics(records) != bytes) std::abort();
    } else if (!(records == before)) {
        std::abort();
    }
    return 0;
}
