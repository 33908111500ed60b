/*
 * Converts IPA transcriptions into the module's 8-bit phonetic symbols and picks one transcription
 * per headword. IpaMap reads a tab-separated table whose first column is a code point and whose
 * seventh is a target; toSymbols then maps each IPA code point through it. Generated
 * transcriptions have a bare "a" turned into æ and their stress marks moved to the start of the
 * syllable. To choose among candidates, each one and the reference pronunciation are reduced to a
 * comparable form and compared by edit distance. Ties are broken by a style score that favours
 * British forms.
 */
#include "transcription.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace orvida::lexc {
namespace {

// Every tab splits, so empty fields are kept: "a\t\tb" gives three fields, and an empty line gives
// one.
std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '\t') {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseTarget(std::string_view target, char32_t cp, std::string& out)
{
    out.clear();
    // drop and ? map to an empty string, so toSymbols writes nothing for that character and does
    // not count it as unknown.
    if (target == "drop" || target == "?") {
        return true;
    }
    if (target == "copy") {
        if (cp >= 0x80) {
            return false; // only plain ASCII may be copied into the stored symbols
        }
        out = std::string(1, static_cast<char>(cp));
        return true;
    }
    // The prefix is twelve bytes, and exactly one byte must follow it, so only a single ASCII
    // character is accepted.
    if (target.starts_with("base letter ")) {
        out = std::string(target.substr(12));
        return out.size() == 1;
    }
    // A four-byte "0xHH" is one byte. It is tested before the escape loop, which would otherwise
    // copy it as four characters: "0x41" gives 'A'.
    if (target.size() == 4 && target.starts_with("0x")) {
        const int hi = hexDigit(target[2]);
        const int lo = hexDigit(target[3]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        out = std::string(1, static_cast<char>(hi * 16 + lo));
        return true;
    }
    // Otherwise the target is literal ASCII with \xHH escapes: "\x41b" gives "Ab". A backslash-x
    // with fewer than two bytes after it is copied as plain text, and any non-ASCII byte fails.
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '\\' && i + 3 < target.size() + 0 && target[i + 1] == 'x') {
            const int hi = hexDigit(target[i + 2]);
            const int lo = hexDigit(target[i + 3]);
            if (hi < 0 || lo < 0) {
                return false;
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 3;
        } else if (static_cast<unsigned char>(target[i]) < 0x80) {
            out += target[i];
        } else {
            return false;
        }
    }
    return true;
}

bool isVowel(char32_t c)
{
    constexpr std::u32string_view kVowels = U"aeiouyæɑɒɔəɜɪʊʌɛɐɚɝɨʉøœɘɵɤɯʏ";
    return kVowels.find(c) != std::u32string_view::npos;
}

bool isStress(char32_t c) { return c == U'ˈ' || c == U'ˌ'; }

// An "a" that is a vowel of its own: not the start of the diphthongs aɪ and aʊ, and not the
// long open "aː" of regional forms.
bool isBareA(std::u32string_view s, std::size_t i)
{
    if (s[i] != U'a') {
        return false;
    }
    // Past the end counts as NUL, so a final "a" is bare.
    const char32_t next = i + 1 < s.size() ? s[i + 1] : U'\0';
    return next != U'ɪ' && next != U'ʊ' && next != U'ː';
}

// Consonant clusters that may open an English syllable (r, l, w, j, g in their IPA forms too).
bool isOnset(std::u32string cluster)
{
    // The cluster is taken by value so that ɹ and ɡ can be normalised to r and g before matching.
    // Zero or one consonant always counts as an onset.
    for (char32_t& c : cluster) {
        if (c == U'ɹ') c = U'r';
        if (c == U'ɡ') c = U'g';
    }
    if (cluster.size() <= 1) {
        return true;
    }
    static const std::u32string_view kOnsets[] = {
        U"pl", U"pr", U"pj", U"bl", U"br", U"bj", U"tr", U"tj", U"tw", U"dr", U"dj", U"dw",
        U"kl", U"kr", U"kj", U"kw", U"gl", U"gr", U"gj", U"gw", U"fl", U"fr", U"fj", U"θr",
        U"θw", U"ʃr", U"sp", U"st", U"sk", U"sm", U"sn", U"sl", U"sw", U"sj", U"spr", U"str",
        U"skr", U"spl", U"skw", U"skj", U"mj", U"nj", U"hj", U"lj", U"vj", U"tʃ", U"dʒ", U"vr",
    };
    for (std::u32string_view o : kOnsets) {
        if (cluster == o) {
            return true;
        }
    }
    return false;
}

} // namespace

std::u32string toUtf32(std::string_view s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // Checks that all of a lead byte's continuation bytes lie within the string. An invalid
        // lead byte or a truncated sequence gives U+FFFD and advances one byte.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        // Each continuation byte adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = U+00E9. A bad
        // continuation yields U+FFFD and resumes one byte on, so the following bytes are decoded
        // again.
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = ok && (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool IpaMap::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

bool IpaMap::parse(std::string_view text, std::string& error)
{
    std::map<char32_t, std::string> map;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // The first line is a header, and blank lines are skipped. The map is built locally, so a
        // failure leaves m_map as it was.
        if (lineNo == 1 || line.empty()) {
            continue; // header
        }
        const auto f = splitTabs(line);
        // At least eight fields are required, so the target f[6] is never the last field and a CR
        // at the line end cannot reach it.
        if (f.size() < 8 || !f[0].starts_with("U+")) {
            error = "ipa table line " + std::to_string(lineNo) + ": malformed";
            return false;
        }
        char32_t cp = 0;
        for (char c : f[0].substr(2)) {
            const int d = hexDigit(c);
            if (d < 0) {
                error = "ipa table line " + std::to_string(lineNo) + ": bad code point";
                return false;
            }
            cp = cp * 16 + static_cast<char32_t>(d);
        }
        std::string target;
        if (!parseTarget(f[6], cp, target)) {
            error = "ipa table line " + std::to_string(lineNo) + ": bad target";
            return false;
        }
        // A code point listed twice keeps its later target.
        map[cp] = target;
    }
    m_map = std::move(map);
    return true;
}

std::string IpaMap::toSymbols(std::u32string_view ipa, std::size_t* unknown) const
{
    std::string out;
    // A mapped character gives its target, which may be empty. Unmapped non-NUL ASCII is copied as
    // is; anything else is dropped and, when unknown is given, counted.
    for (char32_t c : ipa) {
        const auto it = m_map.find(c);
        if (it != m_map.end()) {
            out += it->second;
        } else if (c < 0x80 && c != 0) {
            out += static_cast<char>(c);
        } else if (unknown) {
            ++*unknown;
        }
    }
    return out;
}

std::u32string fixGeneratedTranscription(std::u32string_view ipa)
{
    std::u32string s;
    for (std::size_t i = 0; i < ipa.size(); ++i) {
        // The a-to-æ pass reads the original input, so its diphthong and length checks see the
        // source text.
        s += isBareA(ipa, i) ? U'æ' : ipa[i];
    }
    std::u32string out;
    for (char32_t c : s) {
        if (!isStress(c)) {
            out += c;
            continue;
        }
        // Move the mark back over the consonants before the vowel, keeping with the previous
        // syllable what cannot open this one.
        std::size_t q = out.size();
        // Walks back over the consonants before the mark, stopping at a vowel, a length mark, a
        // space, another stress mark or a hyphen.
        while (q > 0 && !isVowel(out[q - 1]) && out[q - 1] != U' ' && out[q - 1] != U'ː' &&
               !isStress(out[q - 1]) && out[q - 1] != U'-') {
            --q;
        }
        std::size_t at = q;
        // After a vowel, the mark goes before the longest tail of the cluster that is an onset;
        // because the empty tail always is one, the search always ends. Example: "ɛkspˈɛnd" has
        // the cluster "ksp"; that is no onset but "sp" is, so the result is "ɛkˈspɛnd". At a word
        // start, or after a space, stress mark or hyphen, the whole cluster follows the mark.
        if (q > 0 && out[q - 1] != U' ' && !isStress(out[q - 1]) && out[q - 1] != U'-') {
            at = out.size();
            for (std::size_t k = q; k <= out.size(); ++k) {
                if (isOnset(out.substr(k))) {
                    at = k;
                    break;
                }
            }
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), c);
    }
    return out;
}

std::u32string tidyTranscription(std::u32string_view ipa)
{
    // Variants listed after a comma.
    const std::u32string_view first = ipa.substr(0, ipa.find(U','));
    std::vector<std::u32string> tokens;
    std::u32string token;
    auto flush = [&] {
        if (!token.empty()) tokens.push_back(std::move(token));
        token.clear();
    };
    // A run of spaces gives no empty tokens, because flush ignores an empty one.
    for (char32_t c : first) {
        if (c == U' ') {
            // A space right after a stress mark joins the mark to its syllable.
            if (!token.empty() && !isStress(token.back())) flush();
            continue;
        }
        token += c;
    }
    flush();
    std::u32string out;
    std::u32string fragments;
    // Tokens that start or end with '-' are fragments, used only when nothing else remains: "ˈkæt,
    // kat" keeps "ˈkæt", and "-ɪŋ kæt" gives "kæt".
    for (const std::u32string& t : tokens) {
        const bool fragment = t.front() == U'-' || t.back() == U'-';
        std::u32string& into = fragment ? fragments : out;
        if (!into.empty()) into += U' ';
        into += t;
    }
    return out.empty() ? fragments : out;
}

std::u32string comparableTranscription(std::u32string_view ipa)
{
    std::u32string s;
    int depth = 0;
    for (char32_t c : tidyTranscription(ipa)) {
        // Parenthesised sounds are dropped, tracked by nesting depth; an unmatched ')' is ignored.
        if (c == U'(') {
            ++depth;
            continue;
        }
        if (c == U')') {
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        if (depth > 0) {
            continue;
        }
        // The modifier range holds the stress marks, so they vanish here while the length mark
        // stays. Example: "ˈbɛtɚ" becomes "betəɹ".
        const bool modifier = c >= 0x02B0 && c <= 0x02FF && c != U'ː';
        const bool combining = c >= 0x0300 && c <= 0x036F;
        if (modifier || combining || c == U'.' || c == U'-' || c == U'‿' || c == U'/' ||
            c == U'[' || c == U']') {
            continue;
        }
        switch (c) {
        case U'ɡ': s += U'g'; break;
        case U'r': s += U'ɹ'; break;
        case U'ɾ': s += U't'; break;
        case U'ɫ': s += U'l'; break;
        case U'ɛ': s += U'e'; break;
        case U'ɐ': s += U'ə'; break;
        case U'ɘ': s += U'ə'; break;
        case U'ᵻ': s += U'ɪ'; break;
        case U'ɚ': s += U"əɹ"; break;
        case U'ɝ': s += U"ɜɹ"; break;
        default: s += c; break;
        }
    }
    // The synthesiser writes "a" for æ outside the diphthongs aɪ and aʊ.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (isBareA(s, i)) {
            s[i] = U'æ';
        }
    }
    return s;
}

namespace {

// Levenshtein distance using one row of the table: "kæt" and "kat" are 1 apart.
std::size_t editDistance(std::u32string_view a, std::u32string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// British signs add 10 and American signs take away 10, and both can apply; the kind adds 3, 2 or
// 0. Example: phonemic "ˈwɔːtə" scores 10 + 3 = 13, and generated "ˈwɑːtɚ" scores 10 − 10 + 2 = 2.
int styleScore(const SourceTranscription& candidate)
{
    const std::u32string t = toUtf32(candidate.text);
    int score = 0;
    if (t.find(U'ː') != std::u32string::npos || t.find(U'ɒ') != std::u32string::npos ||
        t.find(U"əʊ") != std::u32string::npos) {
        score += 10;
    }
    if (t.find(U'ɚ') != std::u32string::npos || t.find(U'ɝ') != std::u32string::npos ||
        t.find(U"oʊ") != std::u32string::npos) {
        score -= 10;
    }
    switch (candidate.kind) {
    case TranscriptionKind::Phonemic: score += 3; break;
    case TranscriptionKind::Generated: score += 2; break;
    case TranscriptionKind::Phonetic: break;
    }
    if (t.find(U'(') != std::u32string::npos) {
        score -= 5; // "ɡʊ(d)": an optional sound, shown as such, is a poorer headline form
    }
    // An empty text, a fragment or a text with an ellipsis loses 100, which triggers the extra
    // distance penalty in chooseTranscription.
    if (t.empty() || t.front() == U'-' || t.back() == U'-' || t.find(U'…') != std::u32string::npos) {
        score -= 100;
    }
    return score;
}

// A dictionary transcription with "a" where learners are taught æ ("kat" beside "kæt"): both
// read alike against the reference, so on a tie the æ form is the one to show (and only an æ
// form: "ˈtʃastɪti" gives way to "ˈtʃæstɪti", not to "ˈtʃeɪstɪti"). The synthesiser's own "a"
// is turned into æ when stored, so it does not count.
bool writesBareA(const SourceTranscription& candidate)
{
    if (candidate.kind == TranscriptionKind::Generated) {
        return false;
    }
    const std::u32string t = toUtf32(candidate.text);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (isBareA(t, i)) {
            return true;
        }
    }
    return false;
}

} // namespace

int chooseTranscription(const std::vector<SourceTranscription>& candidates, std::u32string_view reference)
{
    // With no reference the target is empty, every distance is 0, and the style score alone
    // decides.
    const std::u32string target = reference.empty() ? std::u32string() : comparableTranscription(reference);
    int best = -1;
    std::size_t bestDistance = 0;
    int bestScore = 0;
    bool bestBareA = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const int score = styleScore(candidates[i]);
        const bool bareA = writesBareA(candidates[i]);
        // Searches the raw UTF-8 text for æ.
        const bool aeForm = !bareA && candidates[i].text.find("æ") != std::string::npos;
        std::size_t distance =
            target.empty() ? 0 : editDistance(comparableTranscription(toUtf32(candidates[i].text)), target);
        if (score <= -100) {
            distance += 1000; // fragments stay last however close they come
        }
        // Lower distance wins, then the higher score, then an æ form replaces a best that writes
        // bare a; on a full tie the earlier candidate stays. Example: phonemic "kat" and "kæt"
        // against reference "kat" tie at distance 0 and score 3, so "kæt" replaces "kat".
        const bool better = best < 0 || distance < bestDistance ||
                            (distance == bestDistance && score > bestScore) ||
                            (distance == bestDistance && score == bestScore && bestBareA && aeForm);
        if (better) {
            best = static_cast<int>(i);
            bestDistance = distance;
            bestScore = score;
            bestBareA = bareA;
        }
    }
    // -1 only when there are no candidates.
    return best;
}

} // namespace orvida::lexc
