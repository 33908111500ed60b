#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reader of a dictd database in the FreeDict layout: the index ("key TAB offset TAB length",
// base64 digits) and the body (plain or gzip/dictzip compressed, UTF-8).
namespace orvida::lexc {

enum class TranscriptionKind { Phonemic, Generated, Phonetic }; // //…//, /…/, /[…]/

struct SourceTranscription {
    TranscriptionKind kind = TranscriptionKind::Phonemic;
    std::string text; // without its delimiters
};

// One sense: the translation line (Bulgarian, as written) and the glosses that follow it.
struct SourceSense {
    std::string translations;
};

struct SourceArticle {
    std::string headword;
    std::vector<SourceTranscription> transcriptions;
    std::string posTag; // without the angle brackets; empty when none
    std::vector<SourceSense> senses;
};

struct SourceStats {
    std::size_t indexLines = 0;
    std::size_t metaEntries = 0;
    std::size_t articles = 0;
    std::size_t artefactMarks = 0; // " N." marks stripped or skipped
    std::size_t badLines = 0;      // index or article lines that could not be read
};

// Parses one article (its first line and its body lines). False when the first line is empty.
[[nodiscard]] bool parseArticle(std::string_view text, SourceArticle& out, SourceStats& stats);

// Reads every article of the database in index order (meta entries "00database…" skipped).
// False with a message in `error` when a file cannot be read or a limit is exceeded.
[[nodiscard]] bool readFreeDict(const std::string& indexPath, const std::string& bodyPath,
                                std::vector<SourceArticle>& articles, SourceStats& stats,
                                std::string& error);

// Decodes a dictd base64 number ("BINl"); false for an empty, too long or invalid text.
[[nodiscard]] bool decodeDictNumber(std::string_view digits, std::uint64_t& value);

} // namespace orvida::lexc
