// lexbase-compiler: FreeDict English–Bulgarian data → the six word-data blobs of Lexbase.
#include "blob_writer.h"
#include "dictionary_builder.h"
#include "freedict_source.h"
#include "reference_pronouncer.h"
#include "transcription.h"

#include "common/atomic_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Printed to stderr, both for --help and for bad or missing arguments.
void usage()
{
    std::fprintf(stderr,
                 "usage: lexbase-compiler --index FILE --dict FILE --ipa-table FILE --out DIR\n"
                 "                        [--dump FILE] [--quiet]\n"
                 "Reads a FreeDict English-Bulgarian database (dictd index and body, the body\n"
                 "plain or dictzip) and writes lexbase_<id>.bin for ids 102-105, 110, 111\n(word data) and 120, 121 (part-of-speech masks).\n");
}

} // namespace

// Exits with 0 on success or --help, 2 on bad or missing arguments, and 1 when a file cannot be
// read, built or written. The steps run in order, and each failure stops the run.
int main(int argc, char** argv)
{
    using namespace orvida::lexc;
    std::string indexPath, dictPath, ipaPath, outDir, dumpPath;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the next argument as the option's value; an option in last place has no value
        // and is reported as a bad argument.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--index") ok = value(indexPath);
        else if (a == "--dict") ok = value(dictPath);
        else if (a == "--ipa-table") ok = value(ipaPath);
        else if (a == "--out") ok = value(outDir);
        else if (a == "--dump") ok = value(dumpPath);
        else if (a == "--quiet") quiet = true;
        else if (a == "--help" || a == "-h") { usage(); return 0; }
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "lexbase-compiler: bad argument '%s'\n", a.c_str());
            usage();
            return 2;
        }
    }
    // --index, --dict, --ipa-table and --out are required; --dump and --quiet are optional.
    if (indexPath.empty() || dictPath.empty() || ipaPath.empty() || outDir.empty()) {
        usage();
        return 2;
    }
    std::string error;
    IpaMap ipa;
    // Loading the table first means a bad table stops the run before the database is read.
    if (!ipa.load(ipaPath, error)) {
        std::fprintf(stderr, "lexbase-compiler: %s\n", error.c_str());
        return 1;
    }
    std::vector<SourceArticle> articles;
    SourceStats sourceStats;
    if (!readFreeDict(indexPath, dictPath, articles, sourceStats, error)) {
        std::fprintf(stderr, "lexbase-compiler: %s\n", error.c_str());
        return 1;
    }
    // A database that reads without error but yields no article still fails, so no blobs are
    // written for it.
    if (articles.empty()) {
        std::fprintf(stderr, "lexbase-compiler: no article in %s\n", indexPath.c_str());
        return 1;
    }
    // Among several transcriptions of a headword the one closest to the synthesiser's British
    // pronunciation is kept; without the synthesiser the choice would differ, so stop instead.
    ReferencePronouncer pronouncer;
    if (!pronouncer.ready()) {
        std::fprintf(stderr, "lexbase-compiler: %s\n", pronouncer.error().c_str());
        return 1;
    }
    // The lambda holds the pronouncer by reference, and the pronouncer outlives the call.
    const CompiledDictionary d = buildDictionary(
        articles, ipa, [&](std::string_view headword) { return pronouncer.pronounce(headword); });
    std::array<Blob, 6> blobs;
    if (!encodeBlobs(d, blobs, error)) {
        std::fprintf(stderr, "lexbase-compiler: %s\n", error.c_str());
        return 1;
    }
    std::array<Blob, 2> masks;
    // The masks are built from the compiled lists together with the six encoded blobs, so they
    // must come after encodeBlobs.
    if (!encodePosMaskBlobs(d, blobs, masks, error)) {
        std::fprintf(stderr, "lexbase-compiler: %s\n", error.c_str());
        return 1;
    }
    // The output order is the six word-data blobs, then the two masks; writing and the size report
    // both follow it. The pointers stay valid because both arrays live until main returns.
    std::vector<const Blob*> outputs;
    for (const Blob& b : blobs) outputs.push_back(&b);
    for (const Blob& b : masks) outputs.push_back(&b);
    std::error_code ec;
    // A directory error is not checked here; it surfaces as a failed write below.
    std::filesystem::create_directories(outDir, ec);
    for (const Blob* out : outputs) {
        const Blob& b = *out;
        const auto path = std::filesystem::path(outDir) / blobFileName(b.id);
        const std::string_view bytes(reinterpret_cast<const char*>(b.bytes.data()), b.bytes.size());
        // Each file is written separately. A failure stops the run and leaves the files already
        // written in place.
        if (!orvida::writeFileAtomically(path, bytes)) {
            std::fprintf(stderr, "lexbase-compiler: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // The dump is built even without --dump, because its size appears in the report.
    const std::string text = dumpText(d);
    if (!dumpPath.empty() && !orvida::writeFileAtomically(dumpPath, text)) {
        std::fprintf(stderr, "lexbase-compiler: cannot write %s\n", dumpPath.c_str());
        return 1;
    }
    // --quiet skips only the report; every file has already been written.
    if (quiet) return 0;
    const BuildStats& s = d.stats;
    std::printf("source: %zu articles (%zu index lines, %zu meta, %zu unreadable, %zu \" N.\" marks)\n",
                sourceStats.articles, sourceStats.indexLines, sourceStats.metaEntries,
                sourceStats.badLines, sourceStats.artefactMarks);
    std::printf("english: %zu entries (%zu without any usable translation dropped, %zu unusable headwords)\n",
                s.englishEntries, s.englishWithoutTranslations, s.skippedHeadwords);
    std::printf("bulgarian: %zu reversed headwords + %zu \"=\" cross-reference entries\n",
                s.bulgarianWords, s.crossReferences);
    std::printf("links: %zu English->Bulgarian, %zu cross-references, %zu Bulgarian->English\n",
                s.englishLinks, s.crossReferenceLinks, s.bulgarianLinks);
    std::printf("bulgarian items: %zu kept, %zu not in code page 1251, %zu look-alike letters fixed,"
                " %zu typing slips mended\n",
                s.bulgarian.items, s.bulgarian.unconvertible, s.bulgarian.lookAlikes, s.bulgarian.typingSlips);
    std::printf("transcriptions: %zu distinct for %zu entries (%zu chosen by the synthesiser's"
                " pronunciation, %zu its own); %zu IPA characters without a mapping\n",
                s.transcriptions, s.transcribedEntries, s.referencedEntries,
                s.synthesisedTranscriptions, s.unknownIpa);
    std::printf("tags:");
    for (const auto& [tag, n] : s.tagCounts) std::printf(" %s=%zu", tag.c_str(), n);
    std::printf("\ntags without a code of their own (nearest taken):");
    for (const auto& [tag, n] : s.approximateTags) std::printf(" %s=%zu", tag.c_str(), n);
    std::printf("\n");
    std::size_t total = 0, raw = 0;
    // The totals add each blob's stored size and its raw size, both as recorded by the encoder.
    for (const Blob* out : outputs) {
        const Blob& b = *out;
        std::printf("  %d %-24s %7zu entries %9zu bytes (raw %9zu)\n", b.id, b.role, b.entries,
                    b.bytes.size(), b.rawBytes);
        total += b.bytes.size();
        raw += b.rawBytes;
    }
    std::printf("  total %43zu bytes (raw %9zu); plain text %zu bytes\n", total, raw, text.size());
    return 0;
}
