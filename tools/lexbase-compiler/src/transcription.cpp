#include "transcription.h"

#include <fstream>
#include <sstream>

namespace orvida::lexc {
namespace {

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
    if (target.starts_with("base letter ")) {
        out = std::string(target.substr(12));
        return out.size() == 1;
    }
    if (target.size() == 4 && target.starts_with("0x")) {
        const int hi = hexDigit(target[2]);
        const int lo = hexDigit(target[3]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        out = std::string(1, static_cast<char>(hi * 16 + lo));
        return true;
    }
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

// Consonant clusters that may open an English syllable (r, l, w, j, g in their IPA forms too).
bool isOnset(std::u32string cluster)
{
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
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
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
        if (lineNo == 1 || line.empty()) {
            continue; // header
        }
        const auto f = splitTabs(line);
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
        map[cp] = target;
    }
    m_map = std::move(map);
    return true;
}

std::string IpaMap::toSymbols(std::u32string_view ipa, std::size_t* unknown) const
{
    std::string out;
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
        char32_t c = ipa[i];
        if (c == U'a' && !(i + 1 < ipa.size() && (ipa[i + 1] == U'ɪ' || ipa[i + 1] == U'ʊ'))) {
            c = U'æ';
        }
        s += c;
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
        while (q > 0 && !isVowel(out[q - 1]) && out[q - 1] != U' ' && out[q - 1] != U'ː' &&
               !isStress(out[q - 1]) && out[q - 1] != U'-') {
            --q;
        }
        std::size_t at = q;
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

int chooseTranscription(const std::vector<SourceTranscription>& candidates)
{
    int best = -1;
    int bestScore = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::u32string t = toUtf32(candidates[i].text);
        int score = 0;
        if (t.find(U'ː') != std::u32string::npos || t.find(U'ɒ') != std::u32string::npos ||
            t.find(U"əʊ") != std::u32string::npos) {
            score += 10;
        }
        if (t.find(U'ɚ') != std::u32string::npos || t.find(U'ɝ') != std::u32string::npos ||
            t.find(U"oʊ") != std::u32string::npos) {
            score -= 10;
        }
        switch (candidates[i].kind) {
        case TranscriptionKind::Phonemic: score += 3; break;
        case TranscriptionKind::Generated: score += 2; break;
        case TranscriptionKind::Phonetic: break;
        }
        if (t.empty() || t.front() == U'-' || t.back() == U'-' || t.find(U'…') != std::u32string::npos) {
            score -= 100;
        }
        if (best < 0 || score > bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

} // namespace orvida::lexc
