/*
 * Names, reads and writes the frame shared by the .DIC files. The whole file is read under a size
 * cap, and the header is checked against the expected version and language pair. A file that
 * cannot be used can be moved aside under a ".bad" name.
 */
#include "dic_file.h"

#include "common/atomic_file.h"
#include "common/flashcard/language.h"

#include <system_error>

namespace lexidesk {


std::string dicFileName(std::string_view prefix, uint16_t lang1, uint16_t lang2)
{
    return std::string(prefix) + std::string(orvida::flashcard::languageName(lang1)) + "_" +
           std::string(orvida::flashcard::languageName(lang2)) + ".DIC";
}

namespace detail {

DicLoadResult readDicFile(const std::filesystem::path& file, std::string& bytes)
{
    std::error_code ec;
    // exists also reports false on an error, so a path that cannot be checked counts as Missing.
    if (!std::filesystem::exists(file, ec)) return DicLoadResult::Missing;
    if (!orvida::readFileCapped(file, kMaxDicFileBytes, bytes)) return DicLoadResult::Unreadable;
    return DicLoadResult::Loaded;
}

DicLoadResult readDicHeader(ByteReader& in, uint32_t version, uint16_t lang1, uint16_t lang2,
                            uint32_t counts[2])
{
    uint32_t v = 0;
    uint16_t l1 = 0, l2 = 0;
    if (!in.u32(v) || !in.u16(l1) || !in.u16(l2)) return DicLoadResult::Unreadable;
    // The version and pair are checked before the counts are read, so a file of another pair is
    // told apart from a cut-off one. The title is read only to step past it and must fit in 64
    // units.
    if (v != version || l1 != lang1 || l2 != lang2) return DicLoadResult::WrongVersionOrPair;
    std::u16string title;
    if (!in.u32(counts[0]) || !in.u32(counts[1]) || !in.text(title, 64)) return DicLoadResult::Unreadable;
    return DicLoadResult::Loaded;
}

void writeDicHeader(ByteWriter& out, uint32_t version, uint16_t lang1, uint16_t lang2,
                    std::array<uint32_t, 2> counts, std::u16string_view title)
{
    // The fields are written in the order readDicHeader expects them.
    out.u32(version);
    out.u16(lang1);
    out.u16(lang2);
    out.u32(counts[0]);
    out.u32(counts[1]);
    out.text(title);
}

void keepDamagedFile(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::path bad = file;
    bad += ".bad";
    std::filesystem::rename(file, bad, ec);
}

} // namespace detail
} // namespace lexidesk
