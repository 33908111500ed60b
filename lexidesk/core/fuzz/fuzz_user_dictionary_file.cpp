// Fuzzes the reader of "USER_<Lang1>_<Lang2>.DIC", then uses what it took the way the window
// does: browsing, look-ups and articles in both directions, alone and merged with a module,
// and edits. A damaged file is refused and leaves the dictionary as it was; a file taken
// reads back the same after writing.
#include "lexidesk/merged_dict.h"
#include "lexidesk/user_dictionary.h"

#include "fake_dict.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

using lexidesk::DicLoadResult;
using lexidesk::UserDictionary;

namespace {

lexidesk::test::FakeDict& module()
{
    static lexidesk::test::FakeDict d(lexidesk::test::sampleEnglish(), lexidesk::test::sampleBulgarian());
    static const bool opened = d.Open();
    if (!opened) std::abort();
    return d;
}

void browse(orvida::DictInterface& d)
{
    int steps = 0;
    for (int e = d.Seek(0); e >= 0 && steps < 300; e = d.Next(), ++steps) {
        orvida::WordRecord r;
        d.GetCurrentWord(&r);
        char16_t display[orvida::kWordUnits];
        (void)d.Search(r.word, display, orvida::kWordUnits);
        if (steps < 20) {
            int count = 0;
            orvida::freeTranslations(d.GetTranslations(e, &count));
        }
    }
    for (int e = d.Seek(0x7FFFFF); e >= 0 && steps < 600; e = d.Prev(), ++steps) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto& m = module();
    m.SetDirection(orvida::kLangEnglish);
    m.SetFilter(-1);
    // The merged dictionary keeps its alphabet files here: written at the first run, read after,
    // removed at exit.
    static const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("lexidesk-fuzz-user-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } scratch;
    const std::filesystem::path& folder = scratch.path;
    UserDictionary user;
    user.Create(&m, folder);
    user.AddPair(u"keep", u"пази", 17);
    const std::string before = user.toBytes();
    const DicLoadResult r = user.loadFromBytes(bytes);
    if (r == DicLoadResult::Missing) std::abort();
    if (r != DicLoadResult::Loaded) {
        if (user.toBytes() != before) std::abort(); // a failed load changes nothing
        return 0;
    }
    UserDictionary again;
    again.Create(&m, folder);
    if (again.loadFromBytes(user.toBytes()) != DicLoadResult::Loaded || again.toBytes() != user.toBytes()) std::abort();

    lexidesk::MergedDict merged(folder);
    merged.AddDictionary(&m);
    merged.AddDictionary(&user);
    for (int dir = 0; dir < 2; ++dir) {
        merged.SetDirection(dir == 0 ? orvida::kLangEnglish : orvida::kLangBulgarian);
        browse(merged);
        browse(user);
        for (int32_t id = 0; id < int32_t(user.words().size()) && id < 50; ++id) {
            std::u16string word, translation;
            uint8_t pos = 0;
            for (int link = 0; user.GetEntry(id, link, word, translation, pos); ++link) {
            }
        }
    }
    merged.SetDirection(orvida::kLangEnglish);
    if (user.AddPair(u"fuzz", u"тест", 5) < 0) return 0; // a word may already hold 255 links
    if (!user.words().empty()) {
        (void)user.RenameWord(0, u"zz");
        (void)user.DeleteWord(int32_t(user.words().size()) - 1);
    }
    browse(merged);
    return 0;
}
