/*
 * Runs the program from the command line without its window. runCommandLine checks the arguments
 * and passes them to info, exportTsv or importTsv. info and exportTsv both call readDictionary,
 * which opens the file and reads every entry before anything is printed. They then turn each
 * stored text from its language's code page into UTF-8. importTsv goes the other way: it checks
 * and converts every line of UTF-8 text into a WorkingFileWriter, then creates the .wfc file and
 * adds it to the dictionary list in the registry. It changes nothing if any line is refused, and
 * it removes the new file again if the registry write fails. Exit status is 0 on success, 1 for
 * usage or import errors and 2 for a dictionary that cannot be read.
 */
#include "recallo/command_line.h"

#include "recallo/dict_file.h"
#include "recallo/settings.h"
#include "recallo/spelling.h"

#include "common/atomic_file.h"
#include "common/codepage.h"
#include "common/flashcard/flashcard_file.h"
#include "common/flashcard/language.h"
#include "common/flashcard/part_of_speech.h"
#include "common/flashcard/working_file.h"
#include "common/folders.h"
#include "common/registry.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace recallo {
namespace {

namespace fc = orvida::flashcard;
namespace cp = orvida::codepage;
namespace fs = std::filesystem;

// The largest TSV file importTsv will read, 16 MiB. The error message calls it 16 MB.
constexpr size_t kMaxImportBytes = 16 * 1024 * 1024;

// Printed to err with status 1 when there are no arguments or the command is unknown, and to out
// with status 0 for --help or -h.
const char* const kUsage =
    "Usage:\n"
    "  recallo                       start the flash-card trainer\n"
    "  recallo --info FILE           name, languages, count and every word pair of a dictionary\n"
    "  recallo --export FILE         the word pairs as UTF-8 tab-separated text:\n"
    "                                word, translation, comment 1, comment 2, part of speech\n"
    "  recallo --import TSV --name NAME --langs en,bg\n"
    "                                a new dictionary from such text, added to the list\n";

// Converts stored bytes to UTF-8 in two steps, through UTF-16, using the code page of the given
// language. Callers pass language1 for the word and comment 1, and language2 for the translation
// and comment 2.
std::string textOf(const std::string& bytes, uint16_t language)
{
    return cp::utf16ToUtf8(cp::toUtf16(bytes, fc::languageCodePage(language)));
}

// Tabs and line breaks cannot appear inside a column.
std::string column(std::string text)
{
    // Replaces each tab, LF and CR with a single space, so "a\tb\r\n" becomes "a b  ". One word
    // pair then always stays one line of columns.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

// Keeps the open file next to all of its pairs, so the name and languages can still be read after
// every entry has been loaded.
struct OpenedFile {
    fc::FlashcardFile file;
    std::vector<fc::CWordPair> pairs;
};

// Opens a dictionary and reads every entry; false (with the message written) on failure.
bool readDictionary(const std::string& path, OpenedFile& opened, std::ostream& err, int& status)
{
    // If the file cannot be opened, the message includes the reason from statusText and the
    // command ends with status 2.
    const fc::FlashcardStatus openStatus = opened.file.open(path);
    if (openStatus != fc::FlashcardStatus::Ok) {
        err << "recallo: Can not to load a dictionary file:\n" << path << " (" << fc::statusText(openStatus) << ")\n";
        status = 2;
        return false;
    }
    // Reads every entry before any output is written. A damaged entry therefore fails the whole
    // command with status 2 and nothing goes to out. The entry number in the message counts from
    // 1.
    for (size_t i = 0; i < opened.file.entryCount(); ++i) {
        fc::CWordPair pair;
        if (opened.file.readEntry(i, pair) != fc::FlashcardStatus::Ok) {
            err << "recallo: " << path << ": entry " << i + 1
                << ": Damaged record found.\nThe database may be corrupted or unknown format used.\n";
            status = 2;
            return false;
        }
        opened.pairs.push_back(std::move(pair));
    }
    return true;
}

// Builds the whole listing in a string stream and writes it to out only at the end, so out
// receives either the full text or nothing.
int info(const std::string& path, std::ostream& out, std::ostream& err)
{
    OpenedFile opened;
    int status = 0;
    if (!readDictionary(path, opened, err, status)) return status;
    const uint16_t l1 = opened.file.language1(), l2 = opened.file.language2();
    std::ostringstream text;
    // The name is decoded in language1, like the word.
    text << "Name: " << nameToUtf8(opened.file.name(), l1) << "\n"
         << "Languages: " << fc::languageName(l1) << " -> " << fc::languageName(l2) << "\n"
         << "Form: " << (opened.file.form() == fc::FileForm::Exchange ? "exchange (read-only)" : "working") << "\n"
         << "Word pairs: " << opened.pairs.size() << "\n";
    // Numbers the pairs from 1, because n is incremented before it is printed.
    int n = 0;
    for (const fc::CWordPair& p : opened.pairs) {
        text << ++n << ". " << textOf(p.word, l1);
        // Comments appear in parentheses only when they are not empty. The part of speech appears
        // in brackets only when partOfSpeechName returns a non-empty name for the code.
        if (!p.comment1.empty()) text << " (" << textOf(p.comment1, l1) << ")";
        text << " = " << textOf(p.translation, l2);
        if (!p.comment2.empty()) text << " (" << textOf(p.comment2, l2) << ")";
        if (const auto pos = fc::partOfSpeechName(p.partOfSpeech); !pos.empty()) text << " [" << pos << "]";
        text << "\n";
    }
    out << text.str();
    return 0;
}

// Writes one line per pair with the columns in the order importTsv reads: word, translation,
// comment 1, comment 2, part of speech. The output can therefore be imported again.
int exportTsv(const std::string& path, std::ostream& out, std::ostream& err)
{
    OpenedFile opened;
    int status = 0;
    if (!readDictionary(path, opened, err, status)) return status;
    const uint16_t l1 = opened.file.language1(), l2 = opened.file.language2();
    std::string text;
    for (const fc::CWordPair& p : opened.pairs) {
        // Every column except the part-of-speech name goes through column(). After this, empty
        // columns are dropped from the end, but never below two. A pair with only a word and a
        // translation gives "w\tt". A pair with comment 2 but no comment 1 gives "w\tt\t\tc2",
        // because only trailing empty columns are removed.
        std::vector<std::string> cols{column(textOf(p.word, l1)), column(textOf(p.translation, l2)),
                                      column(textOf(p.comment1, l1)), column(textOf(p.comment2, l2)),
                                      std::string(fc::partOfSpeechName(p.partOfSpeech))};
        while (cols.size() > 2 && cols.back().empty()) cols.pop_back();
        // Puts a tab between columns but not before the first or after the last.
        for (size_t i = 0; i < cols.size(); ++i) text += (i ? "\t" : "") + cols[i];
        text += "\n";
    }
    out << text;
    return 0;
}

// Finds a language by its two-letter code, ignoring ASCII case, so "EN" and "en" match the same
// language. The first language in fc::languages() whose code2 matches wins. The cast to unsigned
// char keeps std::tolower defined for bytes above 0x7F.
std::optional<uint16_t> languageFromCode(std::string code)
{
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const fc::Language& l : fc::languages()) {
        std::string c2(l.code2);
        std::transform(c2.begin(), c2.end(), c2.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (c2 == code) return l.id;
    }
    return std::nullopt;
}

// Removes spaces and tabs at both ends and a CR at the end. Lines are split only at '\n', so
// removing the CR is what makes files with CRLF line ends import correctly.
std::string trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// A column's text in the language's code page; nothing when it does not fit or convert.
std::optional<std::string> storable(const std::string& utf8, uint16_t language, std::string& why)
{
    // Checks in this order: the text must be valid UTF-8, it must convert to the language's code
    // page with nothing lost, and the converted bytes must fit within kMaxTextBytes. The first
    // check that fails sets `why`. The length limit applies to the code-page bytes, not to the
    // UTF-8 input.
    bool badUtf8 = false;
    const std::u16string u16 = cp::utf8ToUtf16(utf8, &badUtf8);
    if (badUtf8) {
        why = "not valid UTF-8";
        return std::nullopt;
    }
    bool lossy = false;
    std::string bytes = cp::fromUtf16(u16, fc::languageCodePage(language), &lossy);
    if (lossy) {
        why = "has characters that " + std::string(fc::languageName(language)) + " texts (code page " +
              std::to_string(fc::languageCodePage(language)) + ") cannot hold";
        return std::nullopt;
    }
    if (bytes.size() > fc::kMaxTextBytes) {
        why = "is longer than 255 bytes";
        return std::nullopt;
    }
    return bytes;
}

bool isValidFileName(const std::string& name)
{
    if (name.empty() || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    });
}

int importTsv(const std::string& tsvPath, const std::string& nameArg, const std::string& langs,
              const CommandLineContext& context, std::ostream& out, std::ostream& err)
{
    // Splits at the first comma, so "en,bg" looks up "en" and "bg". With no comma both languages
    // are missing. "en,bg,de" fails because "bg,de" is not a code. Either failure prints the known
    // codes and ends with status 1.
    const size_t comma = langs.find(',');
    const auto l1 = comma == std::string::npos ? std::nullopt : languageFromCode(langs.substr(0, comma));
    const auto l2 = comma == std::string::npos ? std::nullopt : languageFromCode(langs.substr(comma + 1));
    if (!l1 || !l2) {
        err << "recallo: --langs needs two two-letter language codes such as en,bg; known codes:";
        for (const fc::Language& l : fc::languages()) err << " " << l.code2;
        err << "\n";
        return 1;
    }
    // The name is trimmed first. Its UTF-16 length is then compared with kMaxNameBytes, it must
    // convert to language1's code page with nothing lost, and the converted bytes must make a
    // valid file name.
    const std::string name = trim(nameArg);
    const std::u16string name16 = cp::utf8ToUtf16(name);
    bool lossy = false;
    const std::string rawName = cp::fromUtf16(name16, fc::languageCodePage(*l1), &lossy);
    if (name.empty() || name16.size() > fc::kMaxNameBytes || lossy || !isValidFileName(rawName)) {
        err << "recallo: the dictionary name must have 1 to 15 characters that " << fc::languageName(*l1)
            << " texts can hold, and none of \\ / : * ? \" < > |\n";
        return 1;
    }

    std::string text;
    std::error_code ec;
    // Accepts only a regular file that can be read within the size limit; a folder or a missing
    // path ends with status 1.
    if (!fs::is_regular_file(tsvPath, ec) || !orvida::readFileCapped(tsvPath, kMaxImportBytes, text)) {
        err << "recallo: cannot read " << tsvPath << " (missing, unreadable or larger than 16 MB)\n";
        return 1;
    }
    // Drops a UTF-8 byte order mark at the start, so that it does not become part of the first
    // word.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

    // Pairs are added to the writer one line at a time. The target path is given to the writer
    // only later, in createNew.
    fc::WorkingFileWriter writer(rawName, *l1, *l2);
    std::vector<std::string> problems;
    size_t lineNo = 0;
    std::string_view rest = text;
    // Splits the text at '\n'. A last line with no line break is still read. lineNo counts blank
    // lines too, so line numbers in messages match those in an editor.
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++lineNo;
        if (trim(line).empty()) continue;
        std::vector<std::string> cols;
        // Splits at every tab and trims each column, so "a\t\tb" gives three columns with an empty
        // middle one.
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            cols.push_back(trim(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        // Collects a message for each refused line and keeps going, so a single run reports every
        // bad line.
        auto problem = [&](const std::string& what) { problems.push_back("line " + std::to_string(lineNo) + ": " + what); };
        // A line with more than five columns is refused. A shorter line is padded to five with
        // empty columns, so cols[4] always exists.
        if (cols.size() > 5) {
            problem("more than 5 columns");
            continue;
        }
        cols.resize(5);
        if (cols[0].empty() || cols[1].empty()) {
            problem("the word and the translation are both required");
            continue;
        }
        fc::CWordPair pair;
        // Word and comment 1 are checked in language1, and translation and comment 2 in language2.
        // The loop stops at the first field that fails, so each line gets at most one message from
        // this check.
        const uint16_t langOf[4] = {*l1, *l2, *l1, *l2};
        std::string* fields[4] = {&pair.word, &pair.translation, &pair.comment1, &pair.comment2};
        const char* names[4] = {"word", "translation", "comment 1", "comment 2"};
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            std::string why;
            const auto bytes = storable(cols[static_cast<size_t>(i)], langOf[i], why);
            if (!bytes) {
                problem(std::string("the ") + names[i] + " " + why);
                ok = false;
            } else {
                *fields[i] = *bytes;
            }
        }
        if (!ok) continue;
        // The part-of-speech name is compared with each known name after upper-casing both, so
        // "noun" matches "Noun". A line whose name matches none is refused.
        pair.partOfSpeech = fc::kPartOfSpeechNone;
        if (!cols[4].empty()) {
            const std::string wanted = upperCaseUtf8(cols[4]);
            uint8_t code = fc::kPartOfSpeechNone;
            for (uint8_t c = 0; c < fc::kPartOfSpeechCount; ++c) {
                if (upperCaseUtf8(fc::partOfSpeechName(c)) == wanted) code = c;
            }
            if (code == fc::kPartOfSpeechNone) {
                problem("unknown part of speech \"" + cols[4] + "\"");
                continue;
            }
            pair.partOfSpeech = code;
        }
        // TooManyEntries stops reading the rest of the file, since no later line could be added.
        // Any other failure is recorded as a problem and the loop moves on to the next line.
        const fc::FlashcardStatus status = writer.add(pair);
        if (status == fc::FlashcardStatus::TooManyEntries) {
            problem("a dictionary holds at most 10000 word pairs");
            break;
        }
        if (status != fc::FlashcardStatus::Ok) problem(std::string(fc::statusText(status)));
    }
    // Any refused line cancels the whole import, so no file is created and the registry is not
    // touched.
    if (!problems.empty()) {
        for (const std::string& p : problems) err << "recallo: " << tsvPath << ": " << p << "\n";
        err << "recallo: nothing imported (" << problems.size() << " line(s) refused)\n";
        return 1;
    }
    // A file with only blank lines gets this far without problems but adds no pairs, and it is
    // refused with status 1.
    if (writer.entryCount() == 0) {
        err << "recallo: " << tsvPath << " holds no word pairs; nothing imported\n";
        return 1;
    }

    // This CDictFile is never opened. It is used only to get the display name and the file key
    // that this name and these languages would have.
    CDictFile probe;
    probe.setIdentity(rawName, *l1, *l2);
    orvida::Registry& registry = orvida::Registry::instance();
    Settings settings(registry, context.productId);
    // A name clash with the dictionary list ignores case: each value name under the dictionaries
    // key is upper-cased and compared with the upper-cased display name.
    const std::string wanted = upperCaseUtf8(probe.displayName());
    for (const auto& [valueName, value] : orvida::RegistryKey(registry, settings.dictionariesKey()).values()) {
        if (upperCaseUtf8(valueName) == wanted) {
            err << "recallo: Dictionary with this name already exists in list! (" << probe.displayName() << ")\n";
            return 1;
        }
    }
    std::string error;
    // Creates the user dictionaries folder, and any missing parent folders, before creating the
    // file in it.
    if (!orvida::createFolders(context.userDictionaries, &error)) {
        err << "recallo: Cannot create file: " << error << "\n";
        return 1;
    }
    // The file is named after the probe's key with ".wfc" added, not after the display name.
    const fs::path target = context.userDictionaries / (probe.key() + ".wfc");
    bool exists = false;
    // `exists` decides which message is printed: one for a file that is already there, another
    // with the error text for any other failure.
    if (writer.createNew(target, &exists, &error) != fc::FlashcardStatus::Ok) {
        err << "recallo: " << (exists ? "File with same name already exists: " + target.string()
                                      : "Cannot create file " + target.string() + ": " + error)
            << "\n";
        return 1;
    }
    // Adds the dictionary to the list, with the display name as the value name and the file path
    // stored as an expand-string value.
    const orvida::RegistryStatus regStatus = registry.setValue(
        settings.dictionariesKey(), probe.displayName(), orvida::RegistryValue::fromExpandString(target.string()));
    // If the registry write fails, the new file is removed so that no dictionary file is left
    // outside the list. The error_code form of remove does not throw, and a failed removal is not
    // reported.
    if (regStatus != orvida::RegistryStatus::Ok) {
        fs::remove(target, ec);
        err << "recallo: cannot add the dictionary to the list: " << registry.lastError() << "\n";
        return 1;
    }
    out << "Imported " << writer.entryCount() << " word pairs into " << probe.displayName() << "\n" << target.string() << "\n";
    return 0;
}

} // namespace

// Looks for a command word in any position, not just the first. "recallo x --info" therefore
// counts as a request, but runCommandLine then rejects it because args[0] is not a command,
// printing the usage with status 1.
bool isCommandLineRequest(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--info" || a == "--export" || a == "--import" || a == "--help" || a == "-h";
    });
}

int runCommandLine(const std::vector<std::string>& args, const CommandLineContext& context, std::ostream& out,
                   std::ostream& err)
{
    // Only args[0] is checked for help. With no arguments the usage goes to err with status 1, and
    // for --help or -h it goes to out with status 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << kUsage;
        return args.empty() ? 1 : 0;
    }
    // --info and --export need exactly one more argument, the dictionary file.
    if ((args[0] == "--info" || args[0] == "--export") && args.size() == 2) {
        return args[0] == "--info" ? info(args[1], out, err) : exportTsv(args[1], out, err);
    }
    // Import needs exactly six arguments: --import, the TSV path, then --name and --langs each
    // with a value, in either order. An unknown option clears ok. A repeated option, such as
    // --name given twice, leaves langs empty and fails the non-empty check.
    if (args[0] == "--import") {
        std::string tsv, name, langs;
        bool ok = args.size() == 6;
        if (ok) {
            tsv = args[1];
            for (size_t i = 2; i + 1 < args.size(); i += 2) {
                if (args[i] == "--name") name = args[i + 1];
                else if (args[i] == "--langs") langs = args[i + 1];
                else ok = false;
            }
        }
        if (ok && !name.empty() && !langs.empty()) return importTsv(tsv, name, langs, context, out, err);
    }
    // Every request that does not match one of the forms above ends here with the usage text and
    // status 1.
    err << "recallo: unknown or incomplete command line\n" << kUsage;
    return 1;
}

} // namespace recallo
