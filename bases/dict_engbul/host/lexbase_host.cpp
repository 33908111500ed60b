// lexbase: a command-line host for dictionary modules. Loads a module the way Lexidesk does
// (DllGetDictFunc "3", Open, SetFilter(-1)) and answers look-ups on standard output.
#include "dict/dict_interface.h"

#include "common/codepage.h"
#include "common/dynamic_library.h"
#include "common/json_text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using orvida::DictInterface;
using orvida::TranslationItem;
using orvida::WordRecord;

// Written to stdout for --help and to stderr when the command line is wrong.
void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: lexbase [--module PATH] [--lang en|bg] [--json] COMMAND\n"
                 "commands:\n"
                 "  info                        module name, languages and entry counts\n"
                 "  search KEY                  the entry a typed key finds and its display text\n"
                 "  article KEY                 headword, transcription and translations\n"
                 "  list [--from KEY] [--count N]  browse the word list (default 20 entries)\n"
                 "  dump                        every visible headword: word TAB transcription\n"
                 "  grep TEXT                   headwords containing TEXT (any case)\n"
                 "The module defaults to Lexbase.so beside this program.\n");
}

// Counts units up to the terminating zero before converting, so s must be non-null and
// zero-terminated.
std::string utf8(const char16_t* s)
{
    std::size_t n = 0;
    while (s[n] != 0) ++n;
    return orvida::codepage::utf16ToUtf8(std::u16string_view(s, n));
}

std::u16string utf16(std::string_view s) { return orvida::codepage::utf8ToUtf16(s); }

// The result is already a quoted JSON string, so the printf templates below insert it with a bare
// %s.
std::string json(std::string_view s) { return orvida::jsonQuoted(s); }

// Resolves the running program through /proc/self/exe; if that link cannot be read, it falls back
// to the current folder, giving ./Lexbase.so.
std::filesystem::path defaultModule()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : exe.parent_path()) / "Lexbase.so";
}

// args keeps the command and its operands in order, with the global flags taken out wherever they
// stood on the command line.
struct Options {
    std::string module;
    std::string lang = "en";
    bool asJson = false;
    std::vector<std::string> args;
};

// Returns its code so that callers can write return fail(...); the callers here pass 2 for usage
// mistakes, and the default 1 covers loading failures.
int fail(const std::string& message, int code = 1)
{
    std::fprintf(stderr, "lexbase: %s\n", message.c_str());
    return code;
}

// first suppresses the leading comma, so successive JSON objects join into one array; text mode
// writes one tab-separated line per word.
void printWordLine(DictInterface& d, int index, bool asJson, bool first)
{
    WordRecord rec{};
    d.GetWord(index, &rec);
    if (asJson) {
        std::printf("%s{\"index\":%d,\"word\":%s,\"transcription\":%s}", first ? "" : ",", index,
                    json(utf8(rec.word)).c_str(), json(utf8(rec.transcription)).c_str());
    } else {
        std::printf("%s\t%s\n", utf8(rec.word).c_str(), utf8(rec.transcription).c_str());
    }
}

// Exits with 3 when the key finds no entry and 0 otherwise; display is zeroed beforehand so it
// prints empty if the module writes nothing.
int runSearch(DictInterface& d, const Options& o)
{
    char16_t display[256] = {};
    const int index = d.Search(utf16(o.args[1]).c_str(), display, 256);
    if (o.asJson) {
        std::printf("{\"index\":%d,\"display\":%s}\n", index, json(utf8(display)).c_str());
    } else {
        std::printf("%d\t%s\n", index, utf8(display).c_str());
    }
    return index >= 0 ? 0 : 3;
}

int runArticle(DictInterface& d, const Options& o)
{
    // A null buffer with zero capacity asks Search for the index only.
    const int index = d.Search(utf16(o.args[1]).c_str(), nullptr, 0);
    if (index < 0) {
        if (o.asJson) std::printf("{\"index\":-1}\n");
        else std::printf("no entry\n");
        return 3;
    }
    WordRecord rec{};
    d.GetWord(index, &rec);
    int count = 0;
    // The caller owns the returned array; it is released after both output branches, further down.
    TranslationItem* items = d.GetTranslations(index, &count);
    if (o.asJson) {
        std::printf("{\"index\":%d,\"word\":%s,\"transcription\":%s,\"items\":[", index,
                    json(utf8(rec.word)).c_str(), json(utf8(rec.transcription)).c_str());
        for (int i = 0; i < count; ++i) {
            const TranslationItem& it = items[i];
            std::printf("%s{\"text\":%s,\"pos\":%s,\"gender\":%s,\"transcription\":%s,"
                        "\"entry\":%d,\"language\":%u,\"link\":%s}",
                        i ? "," : "", json(utf8(it.text)).c_str(), json(utf8(it.partOfSpeech)).c_str(),
                        json(utf8(it.gender)).c_str(), json(utf8(it.transcription)).c_str(), it.entry,
                        it.language, it.isLink ? "true" : "false");
        }
        std::printf("]}\n");
    } else {
        std::printf("%s", utf8(rec.word).c_str());
        // The transcription is bracketed only when it is non-empty; the same test guards each
        // item's part of speech and transcription below.
        if (rec.transcription[0] != 0) std::printf(" [%s]", utf8(rec.transcription).c_str());
        std::printf("\n");
        for (int i = 0; i < count; ++i) {
            const TranslationItem& it = items[i];
            // Items that are links are marked with an arrow in text output.
            std::printf("  %s%s", it.isLink ? "-> " : "", utf8(it.text).c_str());
            if (it.partOfSpeech[0] != 0) std::printf("  (%s)", utf8(it.partOfSpeech).c_str());
            if (it.transcription[0] != 0) std::printf("  [%s]", utf8(it.transcription).c_str());
            std::printf("\n");
        }
    }
    orvida::freeTranslations(items);
    return 0;
}

// Parses its own options after the command name; --count must be a whole non-negative decimal, so
// "12x" and "-1" are rejected with code 2, and 0 prints nothing (or [] in JSON).
int runList(DictInterface& d, const Options& o)
{
    std::string from;
    long count = 20;
    for (std::size_t i = 1; i < o.args.size(); ++i) {
        if (o.args[i] == "--from" && i + 1 < o.args.size()) {
            from = o.args[++i];
        } else if (o.args[i] == "--count" && i + 1 < o.args.size()) {
            char* end = nullptr;
            count = std::strtol(o.args[++i].c_str(), &end, 10);
            if (*end != 0 || count < 0) return fail("bad --count", 2);
        } else {
            return fail("bad list argument '" + o.args[i] + "'", 2);
        }
    }
    // Without --from the list starts at entry 0; if --from finds no entry, start is negative,
    // nothing is printed and the exit code is still 0.
    const int start = from.empty() ? 0 : d.Search(utf16(from).c_str(), nullptr, 0);
    // Seek places the browse position, so the Next calls below continue from start.
    int index = start < 0 ? -1 : d.Seek(start);
    if (o.asJson) std::printf("[");
    for (long n = 0; n < count && index >= 0; ++n) {
        printWordLine(d, index, o.asJson, n == 0);
        index = d.Next();
    }
    if (o.asJson) std::printf("]\n");
    return 0;
}

int runDump(DictInterface& d, const Options& o)
{
    // Walks every visible entry of the current direction until Next returns a negative index.
    int index = d.Seek(0);
    bool first = true;
    if (o.asJson) std::printf("[");
    while (index >= 0) {
        printWordLine(d, index, o.asJson, first);
        first = false;
        index = d.Next();
    }
    if (o.asJson) std::printf("]\n");
    return 0;
}

// Matching ignores case by upper-casing both the needle and every headword with the source
// language's table, then searching for a plain substring.
int runGrep(DictInterface& d, const Options& o)
{
    const orvida::LanguageId lang = d.GetSourceLanguage();
    std::u16string needle = utf16(o.args[1]);
    // Trimmed as the search box text is.
    while (!needle.empty() && (needle.back() == u' ' || needle.back() == u'\t')) needle.pop_back();
    while (!needle.empty() && (needle.front() == u' ' || needle.front() == u'\t')) needle.erase(0, 1);
    if (needle.empty()) return fail("grep needs a text that is not blank", 2);
    // The needle is cut to 255 units and given a terminator for the call, because MakeUpper works
    // on a zero-terminated buffer; the terminator is removed afterwards so it cannot take part in
    // find.
    needle.resize(std::min<std::size_t>(needle.size(), 255));
    needle.push_back(0);
    d.MakeUpper(lang, needle.data());
    needle.pop_back();
    int index = d.Seek(0);
    bool first = true;
    int found = 0;
    if (o.asJson) std::printf("[");
    while (index >= 0) {
        WordRecord rec{};
        d.GetWord(index, &rec);
        // Only the local copy is upper-cased; printWordLine fetches the word again, so the output
        // keeps its stored case.
        d.MakeUpper(lang, rec.word);
        if (std::u16string_view(rec.word).find(needle) != std::u16string_view::npos) {
            printWordLine(d, index, o.asJson, first);
            first = false;
            ++found;
        }
        index = d.Next();
    }
    if (o.asJson) std::printf("]\n");
    // Like search, grep exits with 3 when nothing matched.
    return found > 0 ? 0 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    // Flags may appear anywhere; anything else, including a --module or --lang given without a
    // value, is kept in args in order.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--module" && i + 1 < argc) {
            o.module = argv[++i];
        } else if (a == "--lang" && i + 1 < argc) {
            o.lang = argv[++i];
        } else if (a == "--json") {
            o.asJson = true;
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else {
            o.args.push_back(a);
        }
    }
    if (o.args.empty()) {
        usage(stderr);
        return 2;
    }
    const std::string& cmd = o.args[0];
    // The operand count of list is not checked here; runList parses its own arguments.
    const bool needsText = cmd == "search" || cmd == "article" || cmd == "grep";
    if (!(needsText || cmd == "info" || cmd == "list" || cmd == "dump")) {
        usage(stderr);
        return fail("unknown command '" + cmd + "'", 2);
    }
    if (needsText && o.args.size() != 2) {
        return fail(cmd + " needs one text argument", 2);
    }
    if ((cmd == "info" || cmd == "dump") && o.args.size() != 1) {
        return fail(cmd + " takes no argument", 2);
    }
    if (o.lang != "en" && o.lang != "bg") {
        return fail("--lang must be en or bg", 2);
    }

    const std::filesystem::path modulePath = o.module.empty() ? defaultModule() : std::filesystem::path(o.module);
    std::error_code ec;
    if (!std::filesystem::exists(modulePath, ec)) {
        return fail("no module at " + modulePath.string());
    }
    orvida::DynamicLibrary library;
    if (!library.load(modulePath)) {
        return fail("cannot load " + modulePath.string() + ": " + library.error());
    }
    library.keepLoaded(); // the module's static object lives until the process ends
    auto getInfo = library.function<DllGetDictInfoFn>(orvida::kDllGetDictInfoName);
    auto getFunc = library.function<DllGetDictFuncFn>(orvida::kDllGetDictFuncName);
    if (getInfo == nullptr || getFunc == nullptr) {
        return fail(modulePath.string() + " is not a dictionary module");
    }
    // A null result means the module offers no object for the interface version requested.
    DictInterface* d = getFunc(orvida::kDictInterfaceVersion);
    if (d == nullptr) {
        return fail(modulePath.string() + " does not offer interface version 3");
    }
    if (!d->Open()) {
        return fail("the module's word data could not be opened");
    }
    d->SetFilter(-1);
    const orvida::DictModuleInfo* info = getInfo();
    // --lang en selects the module's first language and bg its second, whatever languages those
    // are.
    d->SetDirection(o.lang == "en" ? info->firstLanguage : info->secondLanguage);

    if (cmd == "info") {
        // The comma operator runs SetDirection before GetEntryCount, so each count belongs to the
        // direction set just before it.
        const int entries0 = (d->SetDirection(info->firstLanguage), d->GetEntryCount());
        const int visible0 = d->GetVisibleCount();
        const int entries1 = (d->SetDirection(info->secondLanguage), d->GetEntryCount());
        const int visible1 = d->GetVisibleCount();
        if (o.asJson) {
            std::printf("{\"name\":%s,\"languages\":[%u,%u],\"entries\":[%d,%d],\"visible\":[%d,%d]}\n",
                        json(utf8(info->displayName)).c_str(), info->firstLanguage,
                        info->secondLanguage, entries0, entries1, visible0, visible1);
        } else {
            std::printf("name: %s\nlanguages: %u %u\nentries: %d %d\nvisible: %d %d\n",
                        utf8(info->displayName).c_str(), info->firstLanguage, info->secondLanguage,
                        entries0, entries1, visible0, visible1);
        }
        return 0;
    }
    if (cmd == "search") return runSearch(*d, o);
    if (cmd == "article") return runArticle(*d, o);
    if (cmd == "list") return runList(*d, o);
    if (cmd == "dump") return runDump(*d, o);
    // After the validation above, grep is the only command left.
    return runGrep(*d, o);
}
