/*
 * Builds the compiled English–Bulgarian dictionary from parsed source articles. Articles of one
 * headword merge into one group, whose translations become code page 1251 words ordered by how
 * many senses give them. The English headwords are sorted with the language tables, and multi-word
 * expressions add "=expression" reference words to the articles of their first and last word. The
 * Bulgarian list gathers every translation and reference, and link records join the two lists in
 * both directions by sorted index. Each English entry then gets at most one transcription, stored
 * once in a sorted, deduplicated list. All counts go into d.stats, and dumpText prints the result
 * as text.
 */
#include "dictionary_builder.h"

#include "part_of_speech_map.h"

#include "common/codepage.h"
#include "dict/word_compare.h"
#include "engbul/engbul_tables.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace orvida::lexc {
namespace {

// Expressions longer than this are not cross-referenced: the module resolves a reference
// through a 32-unit search display.
constexpr std::size_t kMaxReferenceUnits = 31;
// A word takes part in at most this many cross-references (record size stays moderate).
constexpr std::size_t kMaxReferencesPerWord = 64;
// A link record holds at most this many links. Later translations and references are dropped by
// the break in each loop.
constexpr std::size_t kMaxLinksPerRecord = 255;

// One English headword with everything merged from its articles. firstPos is the part of speech of
// its first article and becomes the attribute of its cross-references.
struct EnglishGroup {
    std::string headword;
    std::vector<SourceTranscription> transcriptions;
    // Pairs are unique, but the same word can appear once per part of speech.
    std::vector<std::pair<std::string, std::uint8_t>> translations; // cp1251 word, pos
    std::uint8_t firstPos = 0;
};

// Rejects empty or over-long words, any byte below 0x20, '#' or '[' anywhere, and a leading '=',
// the mark the reference entries below use.
bool usableHeadword(const std::string& w)
{
    if (w.empty() || w.size() > dict::kMaxWordLength) {
        return false;
    }
    for (char c : w) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || c == '#' || c == '[') {
            return false;
        }
    }
    return w[0] != '=';
}

// Only A–Z are changed; bytes outside ASCII pass through as they are.
std::string lowerAscii(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

} // namespace

// Sorts an index permutation so that the normalized copies stay aligned with their words. The
// strings are moved only once, at the end.
void sortWords(std::vector<std::string>& words, bool bulgarian)
{
    const dict::LanguageTables& t = bulgarian ? engbul::bulgarianTables() : engbul::englishTables();
    std::vector<std::string> normalized(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        normalized[i] = words[i];
        // normalizeWord rewrites the buffer in place and returns the new length, which the resize
        // keeps.
        normalized[i].resize(dict::normalizeWord(t, normalized[i].data()));
    }
    std::vector<std::size_t> order(words.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int c = dict::compareWords(t, normalized[a].c_str(), normalized[b].c_str());
        if (c != 0) return c < 0;
        c = dict::compareWords(t, words[a].c_str(), words[b].c_str());
        if (c != 0) return c < 0;
        // Among words equal but for case, small letters first: a typed key then finds the
        // common word before the name ("bill" before "Bill").
        return words[a] > words[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(words.size());
    for (std::size_t i : order) sorted.push_back(std::move(words[i]));
    words = std::move(sorted);
}

// Ranks translations, builds both lists with their links, and chooses transcriptions, in that
// order. pronounce may be empty, and then no synthesised reference is asked for.
CompiledDictionary buildDictionary(const std::vector<SourceArticle>& articles, const IpaMap& ipa,
                                   const PronounceFn& pronounce)
{
    CompiledDictionary d;
    BuildStats& st = d.stats;
    st.articles = articles.size();

    // Articles of one headword become one entry, in the order of first appearance.
    std::vector<EnglishGroup> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    for (const SourceArticle& a : articles) {
        // Tags are counted for every article, including those skipped below.
        ++st.tagCounts[a.posTag.empty() ? "(none)" : a.posTag];
        std::string headword = a.headword;
        // A suffix article gets a leading hyphen, so "ness" becomes "-ness".
        if (a.posTag == "suffix" && !headword.starts_with("-")) {
            headword = "-" + headword;
        }
        if (!usableHeadword(headword)) {
            ++st.skippedHeadwords;
            continue;
        }
        const PosDecision pos = mapPartOfSpeech(a.posTag, headword);
        if (!pos.exact) {
            ++st.approximateTags[a.posTag.empty() ? "(none)" : a.posTag];
        }
        // The group's index is its position in groups, and the first article sets firstPos. Later
        // articles reuse the group but link with their own part of speech.
        auto [it, added] = groupOf.try_emplace(headword, groups.size());
        if (added) {
            groups.push_back({headword, {}, {}, pos.code});
        }
        EnglishGroup& g = groups[it->second];
        g.transcriptions.insert(g.transcriptions.end(), a.transcriptions.begin(), a.transcriptions.end());
        // A word the source gives for several senses is the general translation ("house":
        // къща in five senses, стопанство in one): it comes first; otherwise the source's order.
        std::vector<std::pair<std::string, std::size_t>> items; // word, number of senses
        for (const SourceSense& s : a.senses) {
            std::vector<std::string> seen;
            for (const std::string& item : splitTranslationLine(s.translations)) {
                auto bg = toBulgarianHeadword(item, st.bulgarian);
                // seen drops repeats within one sense, so a word listed twice in a sense still
                // counts one sense.
                if (!bg || std::find(seen.begin(), seen.end(), *bg) != seen.end()) continue;
                seen.push_back(*bg);
                const auto known = std::find_if(items.begin(), items.end(), [&](const auto& x) { return x.first == *bg; });
                if (known == items.end()) {
                    items.emplace_back(*bg, 1);
                } else {
                    ++known->second;
                }
            }
        }
        // The stable sort keeps the source order among words given by the same number of senses.
        std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
        for (const auto& [word, senses] : items) {
            const std::pair<std::string, std::uint8_t> link{word, pos.code};
            // Duplicates are dropped by word and part of speech across all articles of the group.
            if (std::find(g.translations.begin(), g.translations.end(), link) == g.translations.end()) {
                g.translations.push_back(link);
            }
        }
    }

    // English list.
    std::vector<const EnglishGroup*> kept;
    // Groups left without a usable translation get no English entry; they are only counted.
    for (const EnglishGroup& g : groups) {
        if (g.translations.empty()) {
            ++st.englishWithoutTranslations;
        } else {
            kept.push_back(&g);
        }
    }
    for (const EnglishGroup* g : kept) d.english.push_back(g->headword);
    sortWords(d.english, false);
    // Headwords are unique after grouping, so every emplace adds. bySorted then maps each sorted
    // position back to its group.
    std::unordered_map<std::string, std::int32_t> englishIndex;
    for (std::size_t i = 0; i < d.english.size(); ++i) {
        englishIndex.emplace(d.english[i], static_cast<std::int32_t>(i));
    }
    std::vector<const EnglishGroup*> bySorted(d.english.size());
    for (const EnglishGroup* g : kept) bySorted[static_cast<std::size_t>(englishIndex.at(g->headword))] = g;

    // Cross-references: a multi-word expression is offered in the articles of its first and
    // last word as an "=expression" entry of the other list, which opens its own article.
    std::vector<std::vector<std::pair<std::string, std::uint8_t>>> references(d.english.size());
    // For example, "take off" becomes the target "=take off", added to the references of "take"
    // and of "off" when those are entries. Expressions longer than the unit limit, or not
    // expressible in code page 1251, are skipped.
    for (std::size_t i = 0; i < d.english.size(); ++i) {
        const std::string& h = d.english[i];
        if (h.find(' ') == std::string::npos) continue;
        const std::u16string units = codepage::utf8ToUtf16(h);
        if (units.size() > kMaxReferenceUnits) continue;
        bool lossy = false;
        const std::string target = "=" + codepage::fromUtf16(units, 1251, &lossy);
        if (lossy) continue;
        const std::string first = h.substr(0, h.find(' '));
        const std::string last = h.substr(h.rfind(' ') + 1);
        for (const std::string& w : {first, last}) {
            if (w == last && last == first) continue;
            auto it = englishIndex.find(w);
            // A capitalised word falls back to its lowercase entry: "New" finds "new" when no
            // "New" entry exists.
            if (it == englishIndex.end()) it = englishIndex.find(lowerAscii(w));
            if (it == englishIndex.end() || static_cast<std::size_t>(it->second) == i) continue;
            auto& refs = references[static_cast<std::size_t>(it->second)];
            // Past the cap, later expressions in English sort order are silently left out for that
            // word.
            if (refs.size() < kMaxReferencesPerWord) {
                refs.emplace_back(target, bySorted[i]->firstPos);
            }
        }
    }

    // Bulgarian list: every translation, reversed, and the reference entries.
    std::unordered_map<std::string, std::int32_t> bulgarianIndex;
    // The index is used as a set first. The count taken after the translations, subtracted from
    // the total after the references, gives the number of reference words.
    for (const EnglishGroup* g : bySorted) {
        for (const auto& t : g->translations) bulgarianIndex.emplace(t.first, 0);
    }
    st.bulgarianWords = bulgarianIndex.size();
    for (const auto& refs : references) {
        for (const auto& r : refs) bulgarianIndex.emplace(r.first, 0);
    }
    st.crossReferences = bulgarianIndex.size() - st.bulgarianWords;
    for (const auto& [w, idx] : bulgarianIndex) d.bulgarian.push_back(w);
    std::sort(d.bulgarian.begin(), d.bulgarian.end()); // a fixed start before the stable order
    sortWords(d.bulgarian, true);
    // The indices are reassigned to the final sorted positions before any link uses them.
    for (std::size_t i = 0; i < d.bulgarian.size(); ++i) {
        bulgarianIndex[d.bulgarian[i]] = static_cast<std::int32_t>(i);
    }

    // Links of both directions.
    std::vector<std::vector<std::pair<std::int32_t, std::uint8_t>>> reverse(d.bulgarian.size());
    d.englishLinks.resize(d.english.size());
    for (std::size_t e = 0; e < d.english.size(); ++e) {
        dict::LinkRecordInput& rec = d.englishLinks[e];
        for (const auto& [word, pos] : bySorted[e]->translations) {
            // Translations fill the record first, so references are the first to be cut when the
            // cap is reached.
            if (rec.values.size() >= kMaxLinksPerRecord) break;
            const std::int32_t b = bulgarianIndex.at(word);
            rec.values.push_back(b);
            rec.attributes.push_back(pos);
            // Only translations get a reverse link. The link records of reference words stay
            // empty.
            reverse[static_cast<std::size_t>(b)].emplace_back(static_cast<std::int32_t>(e), pos);
            ++st.englishLinks;
        }
        // References are added in byte order of their target, then by part of speech.
        std::sort(references[e].begin(), references[e].end());
        for (const auto& [word, pos] : references[e]) {
            if (rec.values.size() >= kMaxLinksPerRecord) break;
            rec.values.push_back(bulgarianIndex.at(word));
            rec.attributes.push_back(pos);
            ++st.crossReferenceLinks;
        }
    }
    d.bulgarianLinks.resize(d.bulgarian.size());
    for (std::size_t b = 0; b < d.bulgarian.size(); ++b) {
        auto& r = reverse[b];
        // Sorting by English index and part of speech lets unique drop identical pairs; the cap
        // then keeps the lowest English indices.
        std::sort(r.begin(), r.end());
        r.erase(std::unique(r.begin(), r.end()), r.end());
        if (r.size() > kMaxLinksPerRecord) r.resize(kMaxLinksPerRecord);
        for (const auto& [e, pos] : r) {
            d.bulgarianLinks[b].values.push_back(e);
            d.bulgarianLinks[b].attributes.push_back(pos);
            ++st.bulgarianLinks;
        }
    }

    // Transcriptions.
    std::vector<std::string> chosen(d.english.size());
    for (std::size_t e = 0; e < d.english.size(); ++e) {
        const auto& cands = bySorted[e]->transcriptions;
        // The source's machine-made transcriptions read an apostrophe as a word break
        // ("don't" as "dˈɒn tˈiː", "one's" as "wˈɒn ˈɛs"); where no dictionary transcription
        // stands beside them, the synthesiser's own reading replaces them.
        const bool apostrophe = d.english[e].find('\'') != std::string::npos;
        const bool machineMadeOnly = std::none_of(cands.begin(), cands.end(), [](const SourceTranscription& t) {
            return t.kind == TranscriptionKind::Phonemic;
        });
        // Replacement needs a synthesiser, an apostrophe in the headword, at least one candidate,
        // and no Phonemic candidate.
        const bool replace = pronounce && apostrophe && machineMadeOnly && !cands.empty();
        // The reference is asked only where there is a choice to make.
        std::u32string reference;
        // The synthesiser is called only when replacing, or when the candidates differ in text. A
        // single candidate or identical candidates need no reference.
        if (pronounce && (replace || std::any_of(cands.begin(), cands.end(), [&](const SourceTranscription& t) {
                              return t.text != cands.front().text;
                          }))) {
            reference = toUtf32(pronounce(d.english[e]));
            ++st.referencedEntries;
        }
        std::u32string text;
        // An empty synthesiser reading falls back to choosing among the candidates.
        if (replace && !reference.empty()) {
            text = fixGeneratedTranscription(reference);
            ++st.synthesisedTranscriptions;
        } else {
            const int c = chooseTranscription(cands, reference);
            // A negative choice leaves chosen[e] empty, so the entry gets no transcription link.
            if (c < 0) continue;
            const SourceTranscription& t = cands[static_cast<std::size_t>(c)];
            text = toUtf32(t.text);
            if (t.kind == TranscriptionKind::Generated) text = fixGeneratedTranscription(text);
        }
        text = tidyTranscription(text);
        std::string symbols = ipa.toSymbols(text, &st.unknownIpa);
        // A sound dropped by the mapping leaves no empty brackets behind ("toʊ̯(ʔ)t").
        for (std::size_t at; (at = symbols.find("()")) != std::string::npos;) symbols.erase(at, 2);
        while (!symbols.empty() && symbols.back() == ' ') symbols.pop_back();
        // The symbols are cut to the word-length limit in bytes.
        if (symbols.size() > dict::kMaxWordLength) symbols.resize(dict::kMaxWordLength);
        chosen[e] = std::move(symbols);
    }
    // The empty string sorts first, so after sort and unique only the front can hold entries
    // without a transcription. That is the one removed below.
    d.transcriptions = chosen;
    std::sort(d.transcriptions.begin(), d.transcriptions.end());
    d.transcriptions.erase(std::unique(d.transcriptions.begin(), d.transcriptions.end()), d.transcriptions.end());
    if (!d.transcriptions.empty() && d.transcriptions.front().empty()) {
        d.transcriptions.erase(d.transcriptions.begin());
    }
    d.transcriptionLinks.resize(d.english.size());
    for (std::size_t e = 0; e < d.english.size(); ++e) {
        if (chosen[e].empty()) continue;
        // chosen[e] is non-empty and was copied into the list before deduplication, so lower_bound
        // lands on its exact position.
        const auto it = std::lower_bound(d.transcriptions.begin(), d.transcriptions.end(), chosen[e]);
        d.transcriptionLinks[e].values.push_back(static_cast<std::int32_t>(it - d.transcriptions.begin()));
        d.transcriptionLinks[e].attributes.push_back(0);
        ++st.transcribedEntries;
    }
    st.englishEntries = d.english.size();
    st.transcriptions = d.transcriptions.size();
    return d;
}

// Prints one line per English entry: headword, tab, transcription, then a tab and "index:pos"
// links separated by spaces. It then prints one line per Bulgarian word, converted from code page
// 1251 to UTF-8, with its links. A record with no links adds nothing after the word or the
// transcription.
std::string dumpText(const CompiledDictionary& d)
{
    std::string out;
    auto links = [&](const dict::LinkRecordInput& r) {
        for (std::size_t i = 0; i < r.values.size(); ++i) {
            // The first link is preceded by a tab, the rest by a space, for example "\t12:3 40:3".
            out += i == 0 ? "\t" : " ";
            out += std::to_string(r.values[i]);
            out += ':';
            out += std::to_string(r.attributes[i]);
        }
    };
    for (std::size_t e = 0; e < d.english.size(); ++e) {
        out += d.english[e];
        out += '\t';
        const auto& t = d.transcriptionLinks[e];
        if (!t.values.empty()) {
            out += engbul::phoneticToUtf8(d.transcriptions[static_cast<std::size_t>(t.values[0])]);
        }
        links(d.englishLinks[e]);
        out += '\n';
    }
    for (std::size_t b = 0; b < d.bulgarian.size(); ++b) {
        out += codepage::utf16ToUtf8(codepage::toUtf16(d.bulgarian[b], 1251));
        links(d.bulgarianLinks[b]);
        out += '\n';
    }
    return out;
}

} // namespace orvida::lexc
