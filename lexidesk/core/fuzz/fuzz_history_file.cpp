// Fuzzes the reader of "history.dat": any bytes give at most 500 words of 1..255 units without
// zeros, and what the writer makes of them reads back the same.
#include "lexidesk/history_list.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using lexidesk::HistoryList;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HistoryList history("history.dat");
    const int n = history.loadFromBytes(bytes);
    if (n < 0 || size_t(n) != history.count() || history.count() > HistoryList::kMaxEntries) std::abort();
    for (const std::u16string& w : history.entries())
        if (w.empty() || w.size() > HistoryList::kMaxWordLength || w.find(u'\0') != std::u16string::npos) std::abort();
    HistoryList again("history.dat");
    if (again.loadFromBytes(history.toBytes()) != n || again.entries() != history.entries()) std::abort();
    if (history.count() > 0 && history.matches(history.entries().front().substr(0, 1)).empty()) std::abort();
    history.Add(u" probe\t");
    if (history.entries().front() != u"probe" || history.count() < size_t(n) || history.count() > size_t(n) + 1 ||
        history.count() > HistoryList::kMaxEntries)
        std::abort();
    return 0;
}
