// Writes the seed files of the flash-card fuzzers with our own writers:
//   common_flashcard_make_seeds <exchange folder> <working folder>
#include "common/flashcard/exchange_file.h"
#include "common/flashcard/working_file.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace orvida::flashcard;

namespace {

// statusText is printed through %.*s with its size, so it needs no terminating NUL; Ok passes
// silently and returns true.
bool check(FlashcardStatus status, const std::string& what)
{
    if (status != FlashcardStatus::Ok) {
        std::fprintf(stderr, "%s: %.*s\n", what.c_str(), int(statusText(status).size()),
                     statusText(status).data());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes: 2 for wrong usage, 1 when any seed failed, 0 when all were written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <exchange folder> <working folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path exchangeDir = argv[1];
    const std::filesystem::path workingDir = argv[2];
    // Missing parent folders are created too; a folder that already exists is left as it is.
    std::filesystem::create_directories(exchangeDir);
    std::filesystem::create_directories(workingDir);

    const CWordPair cat{"cat", "pet", "\xEA\xEE\xF8\xEA\xE0", "", 8};  // Russian in 1251
    const CWordPair run{"run", "", "\xE1\xE5\xE3\xE0\xF2\xFC", "verb", 17};
    // The pairs mix filled and empty fields and a text with spaces and punctuation, to give the
    // fuzzers varied starting points.
    const CWordPair phrase{"Good morning!", "", "\xC4\xEE\xE1\xF0\xEE \xF3\xF2\xF0\xEE!", "", 255};
    // ok &= keeps going after a failure, so every seed is attempted and each failure is reported.
    bool ok = true;

    ExchangeFileWriter one("Animals", 9, 25);
    ok &= check(one.add(cat), "one.add");
    ok &= check(one.writeTo(exchangeDir / "one_entry.pdb"), "one_entry.pdb");

    ExchangeFileWriter three("ENG-BUL-RCDICT", 9, 2);
    for (const CWordPair* pair : {&cat, &run, &phrase}) {
        ok &= check(three.add(*pair), "three.add");
    }
    ok &= check(three.writeTo(exchangeDir / "three_entries.pdb"), "three_entries.pdb");

    // A working file with no entries at all seeds the empty case.
    WorkingFileWriter empty("Travel", 9, 25);
    ok &= check(empty.writeTo(workingDir / "empty.wfc"), "empty.wfc");

    WorkingFileWriter two("Verbs", 9, 25);
    ok &= check(two.add(run), "two.add");
    // A pair whose fields are all empty and whose number is zero checks that the writer accepts
    // the smallest entry.
    ok &= check(two.add(CWordPair{"", "", "", "", 0}), "two.add");
    ok &= check(two.writeTo(workingDir / "two_entries.wfc"), "two_entries.wfc");
    return ok ? 0 : 1;
}
