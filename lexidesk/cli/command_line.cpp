/*
 * Answers a lookup or a text search from the command line, printing plain text or JSON. A return
 * of −1 means no request was given, so the caller falls back to the window; 2 marks bad arguments
 * or input, 1 a failure to open data or find an entry, and 0 success. After validating, the
 * function binds the dictionary from the program folder and the user data folder. A lookup runs
 * under the lexicon's lock. A text search runs after the lock is released, since TextSearch is
 * handed the same mutex.
 */
#include "command_line.h"

#include "lexidesk/article.h"
#include "lexidesk/lexicon.h"
#include "lexidesk/lookup.h"
#include "lexidesk/text_search.h"
#include "lexidesk/word_text.h"

#include "common/codepage.h"
#include "common/folders.h"
#include "common/json_text.h"
#include "common/locale_table.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace lexidesk {

namespace {

// The product id under which the user data folder is resolved.
constexpr std::string_view kProductId = "LX-WIND-ENBG-T-3130";

// Prints each message the lexicon reports while opening as one "caption: text" line on err. The
// icon is ignored.
struct PrintedMessages : UserMessages {
    std::FILE* err;
    explicit PrintedMessages(std::FILE* e) : err(e) {}
    void showMessage(MessageIcon, const std::u16string& caption, const std::u16string& text) override
    {
        std::fprintf(err, "lexidesk: %s: %s\n", toUtf8(caption).c_str(), toUtf8(text).c_str());
    }
};

// Converts to UTF-8, then quotes as a JSON string.
std::string jsonString(std::u16string_view text) { return orvida::jsonQuoted(toUtf8(text)); }

// Plain, and any value not listed, give "plain".
const char* kindName(PieceKind k)
{
    switch (k) {
    case PieceKind::Headword: return "headword";
    case PieceKind::Translation: return "translation";
    case PieceKind::Link: return "link";
    case PieceKind::PartOfSpeech: return "part-of-speech";
    case PieceKind::Gender: return "gender";
    case PieceKind::Transcription: return "transcription";
    case PieceKind::Plain: break;
    }
    return "plain";
}

// The article as text; the pieces a click opens are marked <like this>.
std::string plainArticle(const Article& a)
{
    std::string out;
    for (const LinkRecord& p : a.pieces) {
        // Only translation and link pieces that point at an entry (entry ≥ 0) are bracketed.
        const bool link = (p.kind == PieceKind::Translation || p.kind == PieceKind::Link) && p.entry >= 0;
        if (!link) {
            out += toUtf8(p.text);
            continue;
        }
        std::u16string_view t = p.text;
        // Leading newlines, tabs, spaces and dashes stay outside the brackets, so "\n- word"
        // prints as "\n- <word>".
        size_t lead = 0;
        while (lead < t.size() && (t[lead] == u'\n' || t[lead] == u'\t' || t[lead] == u' ' || t[lead] == u'-')) ++lead;
        out += toUtf8(t.substr(0, lead)) + "<" + toUtf8(t.substr(lead)) + ">";
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\t')) out.pop_back();
    // Trailing newlines and tabs were stripped above, so the text ends in exactly one newline.
    return out + "\n";
}

int usage(std::FILE* err)
{
    std::fprintf(err, "usage: lexidesk --lookup WORD [--lang en|bg] [--json]\n"
                      "       lexidesk --results-for TEXT [--lang en|bg] [--json]\n");
    return 2;
}

} // namespace

int runCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    std::string mode, query, lang;
    bool json = false;
    // An option that takes a value consumes the next argument, and a later one overrides an
    // earlier one. The same option without a value, or --help, prints usage. Any other "--" option
    // is an error, and plain words are ignored.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if ((a == "--lookup" || a == "--results-for") && i + 1 < argc) {
            mode = a;
            query = argv[++i];
        } else if (a == "--lang" && i + 1 < argc) {
            lang = argv[++i];
        } else if (a == "--json") {
            json = true;
        } else if (a == "--lookup" || a == "--results-for" || a == "--lang" || a == "--help") {
            return usage(err);
        } else if (a.starts_with("--")) {
            std::fprintf(err, "lexidesk: unknown option %s\n", argv[i]);
            return usage(err);
        }
    }
    // No request was given, so main goes on to the window.
    if (mode.empty()) return -1;
    if (!lang.empty() && lang != "en" && lang != "bg") {
        std::fprintf(err, "lexidesk: --lang takes en or bg, not \"%s\"\n", lang.c_str());
        return 2;
    }
    bool utf8Errors = false;
    const std::u16string word = orvida::codepage::utf8ToUtf16(query, &utf8Errors);
    // Invalid UTF-8, or a word left empty by trimmedWord, is refused with code 2.
    if (utf8Errors || trimmedWord(word).empty()) {
        std::fprintf(err, "lexidesk: the word must be non-empty UTF-8 text\n");
        return 2;
    }

    Lexicon::Options options;
    const char* moduleDir = std::getenv("LEXIDESK_PROGRAM_FOLDER");
    // A non-empty LEXIDESK_PROGRAM_FOLDER overrides where the dictionary modules are looked for.
    options.programFolder = moduleDir && *moduleDir ? std::filesystem::path(moduleDir) : orvida::programFolder();
    std::string error;
    if (!orvida::userDataFolder("Lexidesk", kProductId, options.userFolder, &error)) {
        std::fprintf(err, "lexidesk: cannot use the user data folder: %s\n", error.c_str());
        return 1;
    }
    orvida::LocaleTable locale(orvida::LocaleTable::Variant::Lexidesk);
    (void)locale.ScanLocaleFiles(options.programFolder); // texts for messages when installed
    PrintedMessages messages(err);
    Lexicon lexicon;
    if (lexicon.open(options, locale, &messages) != Lexicon::OpenResult::Ok) {
        std::fprintf(err, "lexidesk: no dictionary module could be bound in %s\n", options.programFolder.c_str());
        return 1;
    }
    // The lock covers the direction change, the search and building the article.
    auto guard = lexicon.lock();
    MergedDict& dict = lexicon.dict();
    if (!lang.empty()) {
        dict.SetDirection(lang == "en" ? orvida::kLangEnglish : orvida::kLangBulgarian);
    } else if (mode == "--lookup") {
        // Without --lang the word's own language is used: the first direction that has it.
        const std::vector<ClickTarget> found = openWordsFromText(dict, word);
        // The direction changes only when exactly one direction has the word and it is not the
        // current one.
        if (found.size() == 1 && found[0].language != dict.GetSourceLanguage())
            dict.SetDirection(orvida::LanguageId(found[0].language));
    }

    if (mode == "--lookup") {
        char16_t display[orvida::kWordUnits] = {};
        // The key is cut to kWordUnits − 1 units, leaving room for the terminator in the display
        // buffer. A negative id means no entry.
        const std::u16string key = word.substr(0, orvida::kWordUnits - 1);
        const EntryId id = dict.Search(key.c_str(), display, orvida::kWordUnits);
        if (id < 0) {
            std::fprintf(err, "lexidesk: no entry for \"%s\"\n", query.c_str());
            return 1;
        }
        const Article a = buildArticle(dict, id, true);
        if (!json) {
            std::fputs(plainArticle(a).c_str(), out);
            return 0;
        }
        // One object holds the query, the entry found, the source language, and every piece with
        // its kind, text, target entry, language and range.
        std::string s = "{\"query\":" + jsonString(word) + ",\"entry\":" + std::to_string(id) +
                        ",\"language\":" + std::to_string(dict.GetSourceLanguage()) + ",\"pieces\":[";
        for (size_t i = 0; i < a.pieces.size(); ++i) {
            const LinkRecord& p = a.pieces[i];
            s += (i ? "," : "") + std::string("{\"kind\":\"") + kindName(p.kind) + "\",\"text\":" + jsonString(p.text) +
                 ",\"entry\":" + std::to_string(p.entry) + ",\"language\":" + std::to_string(p.language) +
                 ",\"start\":" + std::to_string(p.start) + ",\"end\":" + std::to_string(p.end) + "}";
        }
        s += "]}\n";
        std::fputs(s.c_str(), out);
        return 0;
    }

    // Released before the search is created, because TextSearch is given the same mutex.
    guard.unlock();
    TextSearch search(dict, lexicon.mutex());
    // wait blocks until the search is done, so rows() holds the full result.
    search.start(word, nullptr);
    search.wait();
    const std::vector<ResultRow> rows = search.rows();
    if (json) {
        std::string s = "[";
        for (size_t i = 0; i < rows.size(); ++i)
            s += (i ? "," : "") + std::string("{\"text\":") + jsonString(rows[i].text) +
                 ",\"transcription\":" + jsonString(rows[i].transcription) + ",\"entry\":" + std::to_string(rows[i].id) + "}";
        std::fputs((s + "]\n").c_str(), out);
    } else {
        for (const ResultRow& r : rows)
            std::fprintf(out, "%s%s%s\n", toUtf8(r.text).c_str(), r.transcription.empty() ? "" : "\t",
                         toUtf8(r.transcription).c_str());
    }
    // An empty result still exits 0, with only a note on err.
    if (rows.empty()) std::fprintf(err, "lexidesk: no results for \"%s\"\n", query.c_str());
    return 0;
}

} // namespace lexidesk
