/*
 * Runs two parlando-build subcommands. "book" reads a source folder, compiles it, writes the
 * phrase database atomically and then writes one speech script for each of the two book languages.
 * "dump" opens a database and prints its language records, then every topic, subtopic, phrase and
 * variant with titles, sound numbers and flags, in source and target text side by side. Both
 * return 0 on success, 1 on a failure whose message goes to stderr, and 2 on wrong arguments.
 */
#include "commands.h"

#include "book_compiler.h"
#include "book_source.h"

#include "common/atomic_file.h"
#include "common/codepage.h"
#include "parlando/language_table.h"
#include "parlando/phrase_catalog.h"
#include "parlando/phrase_database.h"

#include <array>
#include <cstdio>
#include <filesystem>

namespace orvida::parlando::build {

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "parlando-build: %s\n", message.c_str());
    return 1;
}

int usageError(const std::string& message)
{
    std::fprintf(stderr, "parlando-build: %s (see parlando-build --help)\n", message.c_str());
    return 2;
}

// Names bits 0 to 3 of flags, joined with ", "; higher bits are ignored and subtopic bit 1 has no
// name, so subtopic flags 0x7 give "export, hidden" and record flags 0x3 give "source, target".
std::string flagNames(uint32_t flags, bool record)
{
    static constexpr std::array<const char*, 4> kSubtopic{"export", "", "hidden", "hear"};
    static constexpr std::array<const char*, 4> kRecord{"source", "target", "switch A", "switch B"};
    std::string out;
    for (size_t bit = 0; bit < 4; ++bit) {
        const char* name = record ? kRecord[bit] : kSubtopic[bit];
        if ((flags >> bit & 1) && *name) {
            out += out.empty() ? "" : ", ";
            out += name;
        }
    }
    return out;
}

} // namespace

int runBook(const std::vector<std::string>& args)
{
    if (args.size() != 3)
        return usageError("book needs SOURCE_DIR OUT.pv2 SPEECH_DIR");
    Book book;
    std::string error;
    if (!readBookFolder(args[0], book, error))
        return fail(error);
    CompiledBook compiled;
    if (!compileBook(book, compiled, error))
        return fail(error);
    std::string bytes;
    if (!buildPhraseDatabase(compiled.database, bytes, error))
        return fail(error);
    // Any failing step stops the run before later files are written, so the database is written
    // only after compilation and encoding both succeed.
    if (!writeFileAtomically(args[1], bytes, &error))
        return fail(error);
    std::error_code ec;
    // Errors here land in ec and are not thrown or checked.
    std::filesystem::create_directories(args[2], ec);
    for (size_t side = 0; side < 2; ++side) {
        // Each script is named after two characters taken from offset 4 of that language's sound
        // file name.
        const std::string name = "speech_" +
            LanguageTable::soundFileName(kBookLanguages[side].languageNumber).substr(4, 2) + ".txt";
        if (!writeSpeechScript((std::filesystem::path(args[2]) / name).string(), compiled.speech[side], error))
            return fail(error);
    }
    return 0;
}

int runDump(const std::vector<std::string>& args)
{
    std::string path;
    bool switchA = false;
    bool switchB = false;
    bool swap = false;
    // Options can come in any order; the one word that is not an option is the file, and a second
    // such word is a usage error.
    for (const auto& a : args) {
        if (a == "--switch-a")
            switchA = true;
        else if (a == "--switch-b")
            switchB = true;
        else if (a == "--swap")
            swap = true;
        else if (path.empty())
            path = a;
        else
            return usageError("dump takes one FILE.pv2");
    }
    if (path.empty())
        return usageError("dump needs FILE.pv2");
    PhraseDatabase db;
    if (!db.Open(path))
        return fail(path + " is missing or damaged (not a phrase database)");
    // The switches are set on the database before the catalog is made over it.
    db.setSwitchA(switchA);
    db.setSwitchB(switchB);
    PhraseCatalog cat(db);
    cat.setDirection(swap ? 1 : 0);
    auto utf8 = [](const std::u16string& s) { return codepage::utf16ToUtf8(s); };

    std::printf("# %s: %d language records, %u texts\n", path.c_str(), db.recordCount(), db.textCount());
    for (int r = 0; r < db.recordCount(); ++r) {
        const int row = LanguageTable::findByLanguageNumber(db.languageNumber(r));
        std::printf("record %d: language %u %s, flags 0x%x (%s), form %d\n", r, db.languageNumber(r),
                    row >= 0 ? std::string(LanguageTable::row(row)->name).c_str() : "(unknown)",
                    db.recordFlags(r), flagNames(db.recordFlags(r), true).c_str(), db.formOf(r));
    }
    // Picks the target or source view for one side, swapped when --swap was given, so the left
    // column always follows the catalog's chosen direction.
    auto shown = [&](bool target) { return (target != swap) ? db.targetView() : db.sourceView(); };
    const int topics = cat.topicCount();
    for (int t = 0; t < topics; ++t) {
        // The root path is selected so the topic-level title sounds are read.
        db.SelectPath({});
        std::printf("topic %d [sound %d|%d]: %s = %s\n", t, shown(false).childTitleSound(t),
                    shown(true).childTitleSound(t), utf8(cat.title(t, -1)).c_str(),
                    utf8(cat.title(t, -1, true)).c_str());
        const int subtopics = cat.subtopicCount(t);
        for (int s = 0; s < subtopics; ++s) {
            const std::array<int, 1> topicPath{t};
            db.SelectPath(topicPath);
            std::string titles[2];
            for (int side = 0; side < 2; ++side) {
                std::string raw;
                shown(side == 1).childTitle(s, raw);
                titles[side] = utf8(cat.toUtf16(raw, side == 1));
            }
            const uint32_t flags = cat.subtopicFlags(t, s);
            // The topic is selected again before the sound numbers are read, so they do not depend
            // on whatever path the catalog calls above left selected.
            db.SelectPath(topicPath);
            std::printf("subtopic %d.%d [flags 0x%x%s%s] [sound %d|%d]: %s = %s\n", t, s, flags,
                        flags ? " " : "", flagNames(flags, false).c_str(),
                        shown(false).childTitleSound(s), shown(true).childTitleSound(s),
                        titles[0].c_str(), titles[1].c_str());
            int p = 0;
            // next can walk into the following subtopic, so the loop also stops when the current
            // topic or subtopic changes.
            for (bool ok = cat.start(t, s); ok && cat.currentTopic() == t && cat.currentSubtopic() == s;
                 ok = cat.next(), ++p) {
                std::printf("phrase %d.%d.%d [sound %d|%d]: %s = %s\n", t, s, p, cat.sourceSound(),
                            cat.targetSound(), utf8(cat.sourceText()).c_str(), utf8(cat.targetText()).c_str());
                const auto sv = cat.sourceVariants();
                const auto tv = cat.targetVariants();
                for (size_t v = 0; v < sv.size(); ++v) {
                    // A source variant with no target partner is printed against an empty
                    // VariantText.
                    const VariantText target = v < tv.size() ? tv[v] : VariantText{};
                    std::printf("variant %d.%d.%d.%zu [sound %d|%d]: %s = %s\n", t, s, p, v,
                                sv[v].soundNumber, target.soundNumber, utf8(sv[v].text).c_str(),
                                utf8(target.text).c_str());
                }
            }
        }
    }
    // Flushing reveals write errors on stdout, such as a full disk, which then give exit code 1.
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the listing");
}

} // namespace orvida::parlando::build
