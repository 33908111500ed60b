/*
 * Reads the phrase-book sources into a Book. readBookFolder lists the folder's .txt files in
 * sorted order and feeds each to parseBookSource, which appends to the same Book line by line
 * while holding pointers to the current topic, subtopic and phrase. Each side text has its mark-up
 * checked by expandForms when it is split. A phrase's "[]" count is checked in every form only
 * when the next item starts, after its "+" variant lines are in.
 */
#include "book_source.h"

#include "common/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace orvida::parlando::build {

namespace {

// Strips spaces, tabs and carriage returns from both ends; an all-blank string gives an empty one.
std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Counts non-overlapping matches: "[][]" holds two "[]".
size_t countOf(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

// Copies the text through, replacing each {K:off|on} group by one half. A '}' or '|' outside a
// group, an unknown kind, a missing ':', '|' or '}', or a '{' inside a group fails, and `out` is
// written only on success. With b on, "{B:x|y} z" gives "y z".
bool expandForms(const std::string& text, bool a, bool b, std::string& out, bool spoken)
{
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '}' || text[i] == '|')
            return false;
        if (text[i] != '{') {
            result += text[i++];
            continue;
        }
        // A group needs at least the kind letter and the ':' after its brace.
        if (i + 3 > text.size())
            return false;
        const char kind = text[i + 1];
        if ((kind != 'A' && kind != 'B' && kind != 'S') || text[i + 2] != ':')
            return false;
        const bool on = kind == 'A' ? a : kind == 'B' ? b : spoken;
        const size_t bar = text.find('|', i + 3);
        const size_t close = text.find('}', i + 3);
        // The first '|' must come before the first '}', so "{A:x}|" fails.
        if (bar == std::string::npos || close == std::string::npos || bar > close)
            return false;
        const std::string off = text.substr(i + 3, bar - i - 3);
        const std::string onText = text.substr(bar + 1, close - bar - 1);
        if (off.find('{') != std::string::npos || onText.find('{') != std::string::npos ||
            onText.find('|') != std::string::npos)
            return false;
        result += on ? onText : off;
        i = close + 1;
    }
    out = std::move(result);
    return true;
}

// A plain substring test for "{A:" or "{B:"; it does not check that the group is well formed.
bool usesSwitch(const std::string& text, char which)
{
    return text.find(std::string("{") + which + ":") != std::string::npos;
}

bool parseBookSource(const std::string& fileName, const std::string& text, Book& book,
                     std::string& error)
{
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    // Pointers into book's vectors; each is re-taken or reset right after its vector grows. topic
    // starts null per file, so every file must open with a topic even when earlier files did.
    BookTopic* topic = nullptr;
    BookSubtopic* subtopic = nullptr;
    BookPhrase* phrase = nullptr;
    int errorLine = 0; // set while a phrase is checked after its last line
    // While errorLine is set, the message names the phrase's line instead of the current one.
    auto fail = [&](const std::string& message) {
        error = fileName + ":" + std::to_string(errorLine ? errorLine : line) + ": " + message;
        return false;
    };
    auto split = [&](const std::string& s, std::string (&sides)[2]) {
        const size_t eq = s.find(" = ");
        // Exactly one " = " with spaces around it; a bare "=" inside a text is allowed.
        if (eq == std::string::npos || s.find(" = ", eq + 3) != std::string::npos)
            return fail("expected \"English = Bulgarian\" (one \" = \")");
        sides[0] = trim(s.substr(0, eq));
        sides[1] = trim(s.substr(eq + 3));
        if (sides[0].empty() || sides[1].empty())
            return fail("a side is empty");
        for (const auto& side : sides) {
            std::string probe;
            // Expanded with all switches off: whether the mark-up is valid does not depend on the
            // switch values.
            if (!expandForms(side, false, false, probe))
                return fail("bad {A:..|..}, {B:..|..} or {S:..|..} mark-up in \"" + side + "\"");
        }
        return true;
    };
    // A phrase is checked when the next item starts; its errors name its own line.
    auto finishPhrase = [&]() {
        if (!phrase)
            return true;
        errorLine = phrase->line;
        for (int s = 0; s < 2; ++s) {
            for (int form = 0; form < 4; ++form) {
                std::string expanded;
                // Result ignored because split already checked this mark-up. All four forms are
                // tried because a switch can add or remove a hole.
                expandForms(phrase->text[s], form & 2, form & 1, expanded);
                const size_t holes = countOf(expanded, "[]");
                if (holes > 1)
                    return fail("\"[]\" appears more than once");
                if (phrase->variants.empty() && holes != 0)
                    return fail("a phrase with \"[]\" needs \"+\" variant lines");
                if (!phrase->variants.empty() && holes != 1)
                    return fail("a phrase with variants needs \"[]\" on both sides");
            }
        }
        errorLine = 0;
        return true;
    };

    while (std::getline(in, raw)) {
        ++line;
        const std::string s = trim(raw);
        if (s.empty() || s[0] == '#')
            continue;
        // "topic:" is tested before "subtopic", then '+'; any other line is a phrase.
        if (s.rfind("topic:", 0) == 0) {
            if (!finishPhrase())
                return false;
            phrase = nullptr;
            subtopic = nullptr;
            book.topics.emplace_back();
            topic = &book.topics.back();
            topic->file = fileName;
            topic->line = line;
            if (!split(trim(s.substr(6)), topic->title))
                return false;
        } else if (s.rfind("subtopic", 0) == 0) {
            if (!finishPhrase())
                return false;
            phrase = nullptr;
            if (!topic)
                return fail("subtopic before any topic");
            const size_t colon = s.find(':');
            if (colon == std::string::npos)
                return fail("expected \"subtopic [flags]: English = Bulgarian\"");
            // The text between the word "subtopic" (8 characters) and the colon; "[export, hear]"
            // gives flags 1 | 8 = 9.
            std::string flagsText = trim(s.substr(8, colon - 8));
            uint32_t flags = 0;
            if (!flagsText.empty()) {
                if (flagsText.front() != '[' || flagsText.back() != ']')
                    return fail("flags go in brackets: [export, hear, hidden]");
                std::string list = flagsText.substr(1, flagsText.size() - 2);
                std::replace(list.begin(), list.end(), ',', ' ');
                std::istringstream words(list);
                for (std::string w; words >> w;) {
                    if (w == "export")
                        flags |= 1;
                    else if (w == "hidden")
                        flags |= 4;
                    else if (w == "hear")
                        flags |= 8;
                    else
                        return fail("unknown subtopic flag \"" + w + "\"");
                }
            }
            topic->subtopics.emplace_back();
            subtopic = &topic->subtopics.back();
            subtopic->flags = flags;
            subtopic->line = line;
            if (!split(trim(s.substr(colon + 1)), subtopic->title))
                return false;
        } else if (s[0] == '+') {
            if (!phrase)
                return fail("a variant line needs a phrase above it");
            std::string sides[2];
            if (!split(trim(s.substr(1)), sides))
                return false;
            for (const auto& side : sides)
                if (side.find("[]") != std::string::npos)
                    return fail("a variant word cannot hold \"[]\"");
            phrase->variants.push_back({sides[0], sides[1]});
        } else {
            if (!finishPhrase())
                return false;
            if (!subtopic)
                return fail("phrase before any subtopic");
            subtopic->phrases.emplace_back();
            phrase = &subtopic->phrases.back();
            phrase->line = line;
            if (!split(s, phrase->text))
                return false;
        }
    }
    // The file's last phrase has no following item, so it is checked here.
    return finishPhrase();
}

bool readBookFolder(const std::string& folder, Book& book, std::string& error)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    // Checked after the loop: when the folder cannot be listed, the iterator is simply at its end
    // and only ec tells.
    if (ec) {
        error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    // Sorted so topics come in the same order on every run, whatever order the file system lists
    // them in.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        error = "no *.txt sources in " + folder;
        return false;
    }
    for (const auto& f : files) {
        std::string text;
        // At most 16 MiB (16 << 20 bytes) per file.
        if (!readFileCapped(f, 16u << 20, text)) {
            error = "cannot read " + f.string();
            return false;
        }
        // Only the file name goes into messages and BookTopic::file.
        if (!parseBookSource(f.filename().string(), text, book, error))
            return false;
    }
    return true;
}

} // namespace orvida::parlando::build
