/*
 * Encodes a word list into a block-indexed container. Each word is front-coded against the word
 * before it in its block, and its remaining bytes are Huffman coded, optionally through a table of
 * substitution strings that stand for frequent substrings. encodeWordList validates the input and
 * always encodes once without substitutions. When allowed, it picks strings with
 * chooseSubstitutions and encodes again, keeping that result when the mode forces it or it is
 * smaller. writeWordList counts symbols with the same Tokenizer it then writes with, so the codes
 * fit the tokens it emits.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "container/container_encoder.h"
#include "container_writer.h"
#include "huffman_code.h"

namespace orvida::dict {
namespace {

// Longest substitution string we consider, and how many strings one selection round adds
// before the texts are re-tokenised and the counts refreshed.
constexpr std::size_t kMaxSubstitutionLength = 10;
constexpr std::size_t kPicksPerRound = 32;

// One record of the front-coded stream: the shared prefix (kRepeatPrefix for a repeated
// text) and the bytes that follow it.
struct FrontCoded {
    std::uint8_t prefix = 0;
    std::string_view suffix;
};

// The first word of each block is stored whole, so a block decodes without earlier blocks. A word
// equal to its predecessor gets kRepeatPrefix and no suffix. Otherwise 'cart' after 'car' gives
// prefix 3 and suffix 't', with the shared length capped at kMaxPrefix. Suffixes are views into
// words, so the records must not outlive them.
std::vector<FrontCoded> frontCode(std::span<const std::string_view> words, std::uint32_t blockSize)
{
    std::vector<FrontCoded> records(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (i % blockSize == 0) {
            records[i] = {0, word};
            continue;
        }
        const std::string_view previous = words[i - 1];
        if (word == previous) {
            records[i] = {kRepeatPrefix, {}};
            continue;
        }
        std::size_t shared = 0;
        const std::size_t limit = std::min({word.size(), previous.size(), std::size_t(kMaxPrefix)});
        while (shared < limit && word[shared] == previous[shared])
            ++shared;
        records[i] = {static_cast<std::uint8_t>(shared), word.substr(shared)};
    }
    return records;
}

// Splits texts into literal bytes and substitution strings, longest match first.
class Tokenizer {
public:
    // Keys are views into strings, so that vector must outlive the tokenizer. Indices are one
    // byte, which limits the table to 256 strings.
    explicit Tokenizer(const std::vector<std::string>& strings)
    {
        for (std::size_t i = 0; i < strings.size(); ++i) {
            m_lookup.emplace(strings[i], static_cast<std::uint8_t>(i));
            m_longest = std::max(m_longest, strings[i].size());
        }
    }

    // Calls literal(byte) and substitution(index) in text order.
    template <typename Literal, typename Substitution>
    void run(std::string_view text, Literal&& literal, Substitution&& substitution) const
    {
        std::size_t i = 0;
        while (i < text.size()) {
            bool matched = false;
            // Tries the longest possible match first, down to length 2. A single byte is never
            // substituted, so an unmatched byte becomes a literal.
            for (std::size_t length = std::min(m_longest, text.size() - i); length >= 2; --length) {
                const auto it = m_lookup.find(text.substr(i, length));
                if (it != m_lookup.end()) {
                    substitution(it->second);
                    i += length;
                    matched = true;
                    break;
                }
            }
            if (!matched)
                literal(static_cast<std::uint8_t>(text[i++]));
        }
    }

private:
    std::unordered_map<std::string_view, std::uint8_t> m_lookup;
    std::size_t m_longest = 0;
};

// Greedy choice of substitution strings: in rounds, count the substrings of the still
// literal parts of the texts, estimate the bits each would save, and add the best ones that
// do not overlap each other. Ties go to the smaller string, so the choice is deterministic.
std::vector<std::string> chooseSubstitutions(const std::vector<FrontCoded>& records, std::size_t maxCount)
{
    // literalBits is the order-0 entropy of the suffix bytes, used as the estimated cost of one
    // literal and floored at 1 bit.
    std::array<std::uint64_t, 256> byteCounts{};
    std::uint64_t total = 0;
    for (const FrontCoded& r : records) {
        for (const char c : r.suffix)
            ++byteCounts[static_cast<std::uint8_t>(c)];
        total += r.suffix.size();
    }
    if (total == 0)
        return {};
    double literalBits = 0;
    for (const std::uint64_t c : byteCounts) {
        if (c != 0) {
            const double p = double(c) / double(total);
            literalBits -= p * std::log2(p);
        }
    }
    literalBits = std::max(literalBits, 1.0);
    // An occurrence costs the escape symbol and an index; the table holds each string once.
    const double occurrenceBits = 4.0 + std::log2(double(std::max<std::size_t>(maxCount, 2)));

    std::vector<std::string> chosen;
    while (chosen.size() < maxCount) {
        // The tokenizer is rebuilt every round, so counting sees only the literal parts left by
        // the strings chosen so far.
        const Tokenizer tokenizer(chosen);
        std::unordered_map<std::string_view, std::uint32_t> counts;
        for (const FrontCoded& r : records) {
            std::size_t runStart = 0;
            std::size_t pos = 0;
            // Counts every substring of length 2 to kMaxSubstitutionLength that lies wholly inside
            // the literal run from runStart to end, including overlapping occurrences.
            auto countRun = [&](std::size_t end) {
                for (std::size_t i = runStart; i < end; ++i) {
                    for (std::size_t n = 2; n <= kMaxSubstitutionLength && i + n <= end; ++n)
                        ++counts[r.suffix.substr(i, n)];
                }
            };
            // pos follows the text position. A literal advances it by one; a substitution closes
            // the current run and skips over the matched string.
            tokenizer.run(
                r.suffix, [&](std::uint8_t) { ++pos; },
                [&](std::uint8_t which) {
                    countRun(pos);
                    pos += chosen[which].size();
                    runStart = pos;
                });
            countRun(pos);
        }
        struct Candidate {
            double score;
            std::string_view text;
        };
        std::vector<Candidate> candidates;
        for (const auto& [text, count] : counts) {
            const double length = double(text.size());
            // The score is the literal bits saved per occurrence, less the escape-and-index cost,
            // times the count, minus the table entry's bytes and length. With 4 literal bits and
            // 12 occurrence bits, a 4-byte string seen 10 times scores 10·(16−12) − 5·4 = 20 and
            // qualifies. A 3-byte string seen 10 times scores 10·0 − 16 and does not.
            const double score = count * (length * literalBits - occurrenceBits) - (length + 1) * literalBits;
            if (score > 0)
                candidates.push_back({score, text});
        }
        if (candidates.empty())
            break;
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.score != b.score ? a.score > b.score : a.text < b.text;
        });
        std::vector<std::string_view> round;
        // Takes the best candidates in order, at most kPicksPerRound and never past maxCount. It
        // skips any candidate that contains, or is contained in, one already picked this round.
        for (const Candidate& c : candidates) {
            if (round.size() >= kPicksPerRound || chosen.size() + round.size() >= maxCount)
                break;
            const bool overlaps = std::any_of(round.begin(), round.end(), [&](std::string_view r) {
                return r.find(c.text) != std::string_view::npos || c.text.find(r) != std::string_view::npos;
            });
            if (!overlaps)
                round.push_back(c.text);
        }
        if (round.empty())
            break;
        for (const std::string_view r : round)
            chosen.emplace_back(r);
    }
    return chosen;
}

// Writes the records, then the block index, then the tables: max length, then the symbol, length
// and prefix trees, and with substitutions the count byte, the index tree and the strings.
// WordListReader::open reads the tables in this same order.
EncodeStatus writeWordList(std::span<const std::string_view> words, const std::vector<FrontCoded>& records,
                           const std::vector<std::string>& substitutions, const WordListOptions& options,
                           std::uint32_t maxLength, std::vector<std::uint8_t>& out)
{
    const Tokenizer tokenizer(substitutions);
    std::array<std::uint64_t, 256> prefixCounts{};
    std::array<std::uint64_t, 256> lengthCounts{};
    std::array<std::uint64_t, 256> symbolCounts{};
    std::array<std::uint64_t, 256> indexCounts{};
    auto countText = [&](std::string_view text) {
        std::uint32_t symbols = 0;
        tokenizer.run(
            text, [&](std::uint8_t byte) { ++symbolCounts[byte], ++symbols; },
            [&](std::uint8_t which) { ++symbolCounts[kSubstitutionEscape], ++indexCounts[which], ++symbols; });
        // lengthCounts counts tokens, not bytes: a substitution is one token.
        ++lengthCounts[symbols];
    };
    for (const FrontCoded& r : records) {
        ++prefixCounts[r.prefix];
        if (r.prefix != kRepeatPrefix)
            countText(r.suffix);
    }
    // The table strings are later written with the length and symbol codes, so their lengths and
    // bytes join those counts.
    for (const std::string& s : substitutions) {
        ++lengthCounts[s.size()];
        for (const char c : s)
            ++symbolCounts[static_cast<std::uint8_t>(c)];
    }
    const HuffmanCode prefixCode(prefixCounts);
    const HuffmanCode lengthCode(lengthCounts);
    const HuffmanCode symbolCode(symbolCounts);
    const HuffmanCode indexCode(indexCounts);

    ContainerWriter writer(options.format, options.blockSize, options.tableWidth);
    BitWriter& bits = writer.bits();
    std::vector<std::uint8_t> tokens;
    std::vector<bool> isIndex;
    for (std::size_t i = 0; i < records.size(); ++i) {
        writer.startRecord(static_cast<std::uint32_t>(i));
        const FrontCoded& r = records[i];
        prefixCode.write(bits, r.prefix);
        // A repeated word is the prefix code alone.
        if (r.prefix == kRepeatPrefix)
            continue;
        tokens.clear();
        isIndex.clear();
        tokenizer.run(
            r.suffix, [&](std::uint8_t byte) { tokens.push_back(byte), isIndex.push_back(false); },
            [&](std::uint8_t which) { tokens.push_back(which), isIndex.push_back(true); });
        // The token count goes first so the reader knows how many symbols follow; each
        // substitution is the escape symbol followed by its index code.
        lengthCode.write(bits, static_cast<std::uint8_t>(tokens.size()));
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            if (isIndex[t]) {
                symbolCode.write(bits, kSubstitutionEscape);
                indexCode.write(bits, tokens[t]);
            } else {
                symbolCode.write(bits, tokens[t]);
            }
        }
    }
    // If writeIndex fails, the attempt is abandoned with its status, and encodeWordList then keeps
    // or drops it by that status.
    const EncodeStatus status = writer.writeIndex();
    if (status != EncodeStatus::Ok)
        return status;
    bits.write(maxLength, 8);
    symbolCode.writeTree(bits);
    lengthCode.writeTree(bits);
    prefixCode.writeTree(bits);
    if (!substitutions.empty()) {
        bits.write(substitutions.size() & 0xFF, 8); // 256 is stored as 0
        indexCode.writeTree(bits);
        for (const std::string& s : substitutions) {
            lengthCode.write(bits, static_cast<std::uint8_t>(s.size()));
            for (const char c : s)
                symbolCode.write(bits, static_cast<std::uint8_t>(c));
        }
    }
    // Only a non-empty table sets kFlagSubstitutions, which tells the reader to expect the table
    // section.
    out = writer.finish(static_cast<std::uint32_t>(words.size()),
                        substitutions.empty() ? 0 : kFlagSubstitutions);
    return EncodeStatus::Ok;
}

} // namespace

EncodeStatus encodeWordList(std::span<const std::string_view> words, const WordListOptions& options,
                            std::vector<std::uint8_t>& out, WordListStats* stats)
{
    if (options.format.kind() != ListKind::Words)
        return EncodeStatus::WrongKind;
    if (!isValidBlockSize(options.blockSize))
        return EncodeStatus::BadBlockSize;
    if (words.empty())
        return EncodeStatus::NoEntries;
    if (words.size() > kMaxEntries)
        return EncodeStatus::TooManyEntries;
    // Words must fit kMaxWordLength and may not contain bytes 0 or 1. The reader rejects symbol 0
    // in a word and rejects table bytes at or below kSubstitutionEscape.
    std::uint32_t maxLength = 0;
    for (const std::string_view word : words) {
        if (word.size() > kMaxWordLength)
            return EncodeStatus::WordTooLong;
        if (word.find_first_of(std::string_view("\0\1", 2)) != std::string_view::npos)
            return EncodeStatus::ForbiddenByte;
        maxLength = std::max(maxLength, static_cast<std::uint32_t>(word.size()));
    }

    // The plain encoding is reported as bytesWithoutSubstitutions and is the fallback when the
    // table fails or does not shrink the output.
    const std::vector<FrontCoded> records = frontCode(words, options.blockSize);
    std::vector<std::uint8_t> plain;
    EncodeStatus status = writeWordList(words, records, {}, options, maxLength, plain);
    if (status != EncodeStatus::Ok)
        return status;
    WordListStats measured;
    measured.bytesWithoutSubstitutions = plain.size();
    measured.maxWordLength = maxLength;

    std::vector<std::uint8_t> best = std::move(plain);
    // At most 256 strings, because an index is one byte and the count byte stores 256 as 0.
    const std::size_t maxCount = std::min<std::uint32_t>(options.maxSubstitutions, 256);
    if (options.substitutions != SubstitutionMode::None && maxCount > 0) {
        const std::vector<std::string> substitutions = chooseSubstitutions(records, maxCount);
        if (!substitutions.empty()) {
            std::vector<std::uint8_t> withTable;
            status = writeWordList(words, records, substitutions, options, maxLength, withTable);
            // The table may push the data past a width limit that the plain form met.
            if (status == EncodeStatus::Ok &&
                (options.substitutions == SubstitutionMode::Always || withTable.size() < best.size())) {
                best = std::move(withTable);
                measured.substitutionCount = static_cast<std::uint32_t>(substitutions.size());
            }
        }
    }
    measured.bytes = best.size();
    out = std::move(best);
    if (stats)
        *stats = measured;
    return EncodeStatus::Ok;
}

EncodeStatus encodeWordList(std::span<const std::string> words, const WordListOptions& options,
                            std::vector<std::uint8_t>& out, WordListStats* stats)
{
    // The views refer to the caller's strings, which live for the whole call.
    const std::vector<std::string_view> views(words.begin(), words.end());
    return encodeWordList(std::span<const std::string_view>(views), options, out, stats);
}

} // namespace orvida::dict
