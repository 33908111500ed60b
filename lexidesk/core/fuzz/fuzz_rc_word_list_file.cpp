// Fuzzes the reader of "RC_<Lang1>_<Lang2>.DIC": a damaged file is refused and leaves the list
// as it was; a file taken gives Ids 0, 1, 2... and reads back the same after writing.
#include "lexidesk/rc_word_list.h"

#include "dict/dict_interface.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using lexidesk::DicLoadResult;
using lexidesk::RcEntry;
using lexidesk::RcWordList;

namespace {
// Compares both language lists, 0 and 1, entry by entry, and returns false at the first difference
// in size, id, word, translation, part of speech or entry index.
bool sameLists(const RcWordList& a, const RcWordList& b)
{
    for (int l = 0; l < 2; ++l) {
        const auto &x = a.list(l), &y = b.list(l);
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].id != y[i].id || x[i].word != y[i].word || x[i].translation != y[i].translation ||
                x[i].partOfSpeech != y[i].partOfSpeech || x[i].entryIndex != y[i].entryIndex)
                return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RcWordList list;
    // A known entry is added before loading, so that the snapshot in `before` can show whether a
    // refused load left any trace.
    list.Create(orvida::kLangEnglish, orvida::kLangBulgarian, ".");
    list.Append({0, u"keep", u"пази", u"V", 7});
    const std::string before = list.toBytes();
    const DicLoadResult r = list.loadFromBytes(bytes);
    // Loading from bytes has no file to miss, so Missing is never an acceptable answer here.
    if (r == DicLoadResult::Missing) std::abort();
    if (r != DicLoadResult::Loaded) {
        if (list.toBytes() != before) std::abort(); // a failed load changes nothing
        return 0;
    }
    // A taken file must number each list's entries by position (0, 1, 2...) and keep every text
    // within kMaxText units.
    for (int l = 0; l < 2; ++l)
        for (size_t i = 0; i < list.list(l).size(); ++i) {
            const RcEntry& e = list.list(l)[i];
            if (e.id != int32_t(i) || e.word.size() > RcWordList::kMaxText || e.translation.size() > RcWordList::kMaxText)
                std::abort();
        }
    RcWordList again;
    again.Create(orvida::kLangEnglish, orvida::kLangBulgarian, ".");
    // Writing the taken lists and reading them back must give identical lists.
    if (again.loadFromBytes(list.toBytes()) != DicLoadResult::Loaded || !sameLists(list, again)) std::abort();
    // In each direction, an appended entry must be findable by its returned id, and removing it
    // must bring the count back to what it was.
    for (uint16_t lang : {orvida::kLangEnglish, orvida::kLangBulgarian}) {
        list.SetDirection(lang);
        const size_t n = list.entries().size();
        const int32_t id = list.Append({0, u"word", u"дума", u"N", 1});
        if (list.entries().size() != n + 1 || !list.find(id)) std::abort();
        if (n > 0 && !list.Replace(list.entries().front().id, u"w", u"ADV", u"т")) std::abort();
        if (!list.Remove(id) || list.entries().size() != n) std::abort();
    }
    return 0;
}
