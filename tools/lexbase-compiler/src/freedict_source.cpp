/*
 * Reads a dictd database into SourceArticle records. Both files are loaded whole under a 256 MiB
 * cap, and the body is inflated when it starts with the gzip magic. Each index line gives a base64
 * offset and length into the body, and the text at that span is split into lines. The first line
 * yields the headword, the slash-delimited transcriptions and the angle-bracketed tag; the lines
 * after it yield the senses. The helpers work on string_views into the loaded body and copy out
 * only what they keep, and every skipped mark or unreadable line is added to the caller's
 * SourceStats rather than reset.
 */
#include "freedict_source.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace orvida::lexc {
namespace {

// The source files are a few megabytes; anything far larger is not such a database.
constexpr std::size_t kMaxFileBytes = std::size_t(256) << 20;

bool readWholeFile(const std::string& path, std::string& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // The size comes from seeking to the end; the read below then fills the whole buffer in one
    // call, and an empty file succeeds with an empty string.
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(in.tellg());
    if (size > kMaxFileBytes) {
        error = path + " is too large";
        return false;
    }
    in.seekg(0);
    out.resize(size);
    if (size > 0 && !in.read(out.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool gunzip(const std::string& packed, std::string& out, std::string& error)
{
    z_stream zs{};
    // 16 + MAX_WBITS makes zlib expect a gzip header and trailer; a dictzip body is itself a gzip
    // file, so it inflates the same way.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
        error = "zlib initialisation failed";
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    std::string result;
    char buffer[1 << 16];
    int rc = Z_OK;
    // Inflates 64 KiB at a time. Any return other than Z_OK ends the loop, and exceeding the cap
    // forces Z_MEM_ERROR; only Z_STREAM_END counts as success below.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        result.append(buffer, sizeof buffer - zs.avail_out);
        if (result.size() > kMaxFileBytes) {
            rc = Z_MEM_ERROR;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        error = "the dictionary body is not a valid gzip stream";
        return false;
    }
    out = std::move(result);
    return true;
}

std::string_view trimRight(std::string_view s)
{
    // Only space, CR and tab are trimmed; the callers have already split on '\n'.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A line made of " N." alone separates the glosses of one translation line.
bool isArtefactLine(std::string_view line)
{
    // Needs at least one digit between the leading space and the dot: " 12." matches, while " ."
    // and "12." do not.
    if (line.size() < 3 || line[0] != ' ' || line.back() != '.') {
        return false;
    }
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        if (!isDigit(line[i])) {
            return false;
        }
    }
    return true;
}

// "N. text" starts a numbered sense; returns the text.
bool numberedSense(std::string_view line, std::string_view& text)
{
    std::size_t i = 0;
    while (i < line.size() && isDigit(line[i])) {
        ++i;
    }
    // Requires digits, a dot and a space: "3. cat" gives "cat" and "3. " gives empty text, while
    // "3." and ".5 " fail.
    if (i == 0 || i + 1 >= line.size() || line[i] != '.' || line[i + 1] != ' ') {
        return false;
    }
    text = line.substr(i + 2);
    return true;
}

// Strips the " N." the converter appended to a translation line with several glosses.
std::string_view stripArtefact(std::string_view line, SourceStats& stats)
{
    line = trimRight(line);
    // Walks back over the digits before the final dot and strips only when a space precedes them:
    // "котка, коте 2." becomes "котка, коте", "v2." is kept and " 2." becomes empty.
    if (line.size() >= 3 && line.back() == '.') {
        std::size_t i = line.size() - 1;
        std::size_t digits = 0;
        while (i > 0 && isDigit(line[i - 1])) {
            --i;
            ++digits;
        }
        if (digits > 0 && i > 0 && line[i - 1] == ' ') {
            ++stats.artefactMarks;
            return trimRight(line.substr(0, i - 1));
        }
    }
    return line;
}

bool parseFirstLine(std::string_view line, SourceArticle& out)
{
    line = trimRight(line);
    // The tag is taken from the last " <": "cat /kæt/ <n>" gives tag "n" and leaves "cat /kæt/"
    // for the slash search.
    if (line.size() > 2 && line.back() == '>') {
        const std::size_t open = line.rfind(" <");
        if (open != std::string_view::npos) {
            out.posTag = std::string(line.substr(open + 2, line.size() - open - 3));
            line = trimRight(line.substr(0, open));
        }
    }
    // Everything from the first " /" on is read as transcriptions; a slash with no space before it
    // stays part of the headword.
    const std::size_t slash = line.find(" /");
    std::string_view rest;
    if (slash != std::string_view::npos) {
        rest = line.substr(slash + 1);
        line = line.substr(0, slash);
    }
    out.headword = std::string(trimRight(line));
    while (!rest.empty()) {
        if (rest.front() == ' ') {
            rest.remove_prefix(1);
            continue;
        }
        SourceTranscription t;
        std::size_t end = std::string_view::npos;
        std::size_t start = 0;
        // The two-byte openers are tested before the single slash, which would otherwise read
        // "//…//" as an empty generated one. Example: "//kæt// /kat/" gives a phonemic "kæt", then
        // a generated "kat".
        if (rest.starts_with("//")) {
            t.kind = TranscriptionKind::Phonemic;
            start = 2;
            end = rest.find("//", 2);
        } else if (rest.starts_with("/[")) {
            t.kind = TranscriptionKind::Phonetic;
            start = 2;
            end = rest.find("]/", 2);
        } else if (rest.starts_with("/")) {
            t.kind = TranscriptionKind::Generated;
            start = 1;
            end = rest.find('/', 1);
        } else {
            break; // not a transcription: the line is not in the expected form
        }
        // An unclosed transcription ends the scan; those already read are kept.
        if (end == std::string_view::npos) {
            break;
        }
        t.text = std::string(rest.substr(start, end - start));
        out.transcriptions.push_back(std::move(t));
        // Skips the text and its closing delimiter: one byte for "/", two for "//" or "]/".
        rest.remove_prefix(end + (t.kind == TranscriptionKind::Generated ? 1 : 2));
    }
    return !out.headword.empty();
}

} // namespace

bool decodeDictNumber(std::string_view digits, std::uint64_t& value)
{
    // Eight base64 digits hold 48 bits, so the value cannot overflow. The digits are big-endian,
    // e.g. "Bb" = 1·64 + 27 = 91.
    if (digits.empty() || digits.size() > 8) {
        return false;
    }
    std::uint64_t v = 0;
    for (char c : digits) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        else return false;
        v = v * 64 + static_cast<std::uint64_t>(d);
    }
    value = v;
    return true;
}

bool parseArticle(std::string_view text, SourceArticle& out, SourceStats& stats)
{
    out = SourceArticle{};
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    // Splits on '\n' only. A final newline adds no empty line, but blank lines inside are kept and
    // skipped below.
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            nl = text.size();
        }
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    if (lines.empty() || !parseFirstLine(lines[0], out)) {
        return false;
    }
    // If any body line is a numbered sense, only "N. text" lines become senses and every other
    // line is a gloss. Otherwise only the first non-blank line after the headword becomes the
    // single sense.
    bool numbered = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view sense;
        if (numberedSense(lines[i], sense)) {
            numbered = true;
            break;
        }
    }
    bool expectTranslation = true;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (trimRight(line).empty()) {
            continue;
        }
        // Checked first so that a stray " N." line before the translation is counted and skipped
        // instead of becoming the sense.
        if (isArtefactLine(trimRight(line))) {
            ++stats.artefactMarks;
            continue;
        }
        std::string_view sense;
        if (numbered) {
            if (numberedSense(line, sense)) {
                out.senses.push_back({std::string(stripArtefact(sense, stats))});
            }
            continue; // glosses
        }
        if (expectTranslation) {
            out.senses.push_back({std::string(stripArtefact(line, stats))});
            expectTranslation = false;
        }
    }
    // An article with only a first line still returns true, with no senses.
    return true;
}

bool readFreeDict(const std::string& indexPath, const std::string& bodyPath,
                  std::vector<SourceArticle>& articles, SourceStats& stats, std::string& error)
{
    std::string index;
    std::string body;
    if (!readWholeFile(indexPath, index, error) || !readWholeFile(bodyPath, body, error)) {
        return false;
    }
    // 0x1F 0x8B is the gzip magic; any other body is taken as plain text.
    if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1F &&
        static_cast<unsigned char>(body[1]) == 0x8B) {
        std::string plain;
        if (!gunzip(body, plain, error)) {
            return false;
        }
        body = std::move(plain);
    }
    std::vector<SourceArticle> result;
    std::istringstream lines(index);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            continue;
        }
        ++stats.indexLines;
        const std::size_t t1 = line.find('\t');
        // When t1 is npos, t2 is npos too, so the single check below rejects lines with fewer than
        // two tabs.
        const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        // Length is compared with the room left after offset, so offset + length is never computed
        // and cannot wrap. The length field is right-trimmed to drop a CR.
        if (t2 == std::string::npos ||
            !decodeDictNumber(std::string_view(line).substr(t1 + 1, t2 - t1 - 1), offset) ||
            !decodeDictNumber(trimRight(std::string_view(line).substr(t2 + 1)), length) ||
            offset > body.size() || length > body.size() - offset) {
            ++stats.badLines;
            continue;
        }
        // Meta entries are recognised only after the line has passed the checks, so a malformed
        // one counts as bad rather than meta. The key is otherwise unused: the headword comes from
        // the article's own first line.
        if (line.starts_with("00database") || line.starts_with("00-database")) {
            ++stats.metaEntries;
            continue;
        }
        SourceArticle article;
        if (!parseArticle(std::string_view(body).substr(offset, length), article, stats)) {
            ++stats.badLines;
            continue;
        }
        result.push_back(std::move(article));
    }
    // articles is replaced only on success; stats.articles is overwritten while the other counters
    // accumulate.
    stats.articles = result.size();
    articles = std::move(result);
    return true;
}

} // namespace orvida::lexc
