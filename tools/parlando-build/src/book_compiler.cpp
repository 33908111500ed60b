/*
 * Compiles a parsed phrase book into the database model, one side at a time. For each side it
 * scans every text for switch mark-up to decide which forms exist. It then walks topics, subtopics
 * and phrases once, expanding each text per form, converting it to the side's code page and asking
 * a per-side SideBuilder for ids. SideBuilder appends new texts and sounds to the shared pools and
 * the side's speech list, deduplicating by key and by spoken text. Each side ends as one language
 * record whose four form slots hold topic trees.
 */
#include "book_compiler.h"

#include "common/codepage.h"

#include <map>

namespace orvida::parlando::build {

namespace {

std::string fill(const std::string& phrase, const std::string& word)
{
    const size_t at = phrase.find("[]");
    if (at == std::string::npos)
        return phrase;
    return phrase.substr(0, at) + word + phrase.substr(at + 2);
}

// espeak-ng reads "/" aloud; a pause is what "Train/Bus" means.
std::string spoken(std::string text)
{
    // The search resumes at the replaced position, which works because ", " holds no slash.
    for (size_t at = text.find('/'); at != std::string::npos; at = text.find('/', at))
        text.replace(at, 1, ", ");
    return text;
}

// Text ids are indexes into database.texts, which both sides share, so the second side's ids
// continue after the first's; the maps are per side, so equal keys on two sides get separate ids.
class SideBuilder {
public:
    SideBuilder(int side, CompiledBook& out) : m_side(side), m_out(out) {}

    // Text id for `key` with the 8-bit text `text`; new ids are appended to the pool.
    uint32_t id(const std::string& key, const std::string& text, const std::string& speech)
    {
        // A key seen before returns its old id and adds nothing, so its sound stays the one made
        // from the first call's speech.
        auto [it, fresh] = m_ids.emplace(key, 0);
        if (fresh) {
            // Taken before push_back, so the id is the index the text lands at; texts and sounds
            // stay parallel, one entry per id.
            it->second = uint32_t(m_out.database.texts.size());
            m_out.database.texts.push_back(text);
            m_out.database.sounds.push_back(sound(speech));
        }
        return it->second;
    }

    int32_t sound(const std::string& speech)
    {
        // The number is computed before insertion, so numbers run 1, 2, 3 in order of first
        // appearance; a repeated spoken text returns its existing number and adds no speech line.
        auto [it, fresh] = m_sounds.emplace(speech, int32_t(m_sounds.size() + 1));
        if (fresh)
            m_out.speech[size_t(m_side)].push_back({it->second, speech});
        return it->second;
    }

private:
    int m_side;
    CompiledBook& m_out;
    std::map<std::string, uint32_t> m_ids;
    std::map<std::string, int32_t> m_sounds;
};

} // namespace

bool compileBook(const Book& book, CompiledBook& out, std::string& error)
{
    out = CompiledBook{};
    if (book.topics.empty()) {
        error = "the book has no topics";
        return false;
    }
    auto where = [](const BookTopic& t, int line) { return t.file + ":" + std::to_string(line) + ": "; };

    for (int side = 0; side < 2; ++side) {
        const unsigned codePage = kBookLanguages[size_t(side)].codePage;
        // Which switches this side uses decides its forms.
        bool hasA = false;
        bool hasB = false;
        auto scan = [&](const std::string& s) {
            hasA = hasA || usesSwitch(s, 'A');
            hasB = hasB || usesSwitch(s, 'B');
        };
        for (const auto& t : book.topics) {
            scan(t.title[side]);
            for (const auto& st : t.subtopics) {
                scan(st.title[side]);
                for (const auto& p : st.phrases) {
                    scan(p.text[side]);
                    for (const auto& v : p.variants)
                        scan(v[size_t(side)]);
                }
            }
        }
        // Bit 2 of a form is switch A on, bit 1 is switch B on; a bit is allowed only when the
        // side uses that switch. With A used and B not, the forms are 0 and 2.
        std::vector<int> forms; // the forms the reader can ask for, ascending
        for (int f = 0; f < 4; ++f)
            if ((!(f & 2) || hasA) && (!(f & 1) || hasB))
                forms.push_back(f);

        SideBuilder ids(side, out);
        bool ok = true;
        // Expands `text` in form f: `utf8` shown, `speech` spoken, `bytes` shown in the side's
        // code page.
        auto form = [&](const std::string& text, int f, std::string& utf8, std::string& speech,
                        std::string& bytes, const std::string& at) {
            // Expanded twice with the same switch bits: once with {S:} off for display, once with
            // it on for speech.
            if (!expandForms(text, f & 2, f & 1, utf8) || !expandForms(text, f & 2, f & 1, speech, true)) {
                error = at + "bad form mark-up";
                // Sets ok as well as returning it, so every enclosing loop, which tests ok, stops
                // after the first error.
                return ok = false;
            }
            bool lossy = false;
            bytes = codepage::fromUtf16(codepage::utf8ToUtf16(utf8), codePage, &lossy);
            if (lossy || bytes.size() > 255) {
                error = at + "\"" + utf8 + "\" cannot be written in code page " +
                        std::to_string(codePage) + " within 255 bytes";
                return ok = false;
            }
            return true;
        };

        // ids[form][...] of every node, built in one walk so that the forms of one item sit
        // next to each other in the pool, where the front coding shares their common start.
        std::array<TopicNodeInput, 4> roots;
        std::string utf8, speech, bytes, vUtf8, vSpeech, vBytes;
        for (size_t t = 0; t < book.topics.size() && ok; ++t) {
            const BookTopic& topic = book.topics[t];
            std::array<TopicNodeInput, 4> topicNodes;
            for (int f : forms) {
                if (!form(topic.title[side], f, utf8, speech, bytes, where(topic, topic.line)))
                    break;
                // Keyed by the converted bytes, so identical titles of a side, and forms whose
                // expansions are equal, share one id.
                topicNodes[size_t(f)].titleId = ids.id("T\x1f" + bytes, bytes, spoken(speech));
            }
            for (size_t s = 0; s < topic.subtopics.size() && ok; ++s) {
                const BookSubtopic& sub = topic.subtopics[s];
                std::array<TopicNodeInput, 4> subNodes;
                for (int f : forms) {
                    if (!form(sub.title[side], f, utf8, speech, bytes, where(topic, sub.line)))
                        break;
                    subNodes[size_t(f)].titleId = ids.id("T\x1f" + bytes, bytes, spoken(speech));
                    subNodes[size_t(f)].flags = sub.flags;
                }
                for (size_t p = 0; p < sub.phrases.size() && ok; ++p) {
                    const BookPhrase& phrase = sub.phrases[p];
                    const std::string at = where(topic, phrase.line);
                    // The position "topic.subtopic.phrase" keeps equal phrase texts in different
                    // places apart, while forms with equal bytes still share an id.
                    const std::string key = std::to_string(t) + "." + std::to_string(s) + "." + std::to_string(p);
                    std::map<int, uint32_t> phraseIds;
                    std::map<int, std::vector<uint32_t>> variantIds;
                    for (int f : forms) {
                        if (!form(phrase.text[side], f, utf8, speech, bytes, at))
                            break;
                        std::string firstFilled = speech;
                        if (!phrase.variants.empty()) {
                            if (!form(phrase.variants[0][size_t(side)], f, vUtf8, vSpeech, vBytes, at))
                                break;
                            firstFilled = fill(speech, vSpeech);
                        }
                        const uint32_t pid = ids.id("P\x1f" + key + "\x1f" + bytes, bytes, spoken(firstFilled));
                        phraseIds[f] = pid;
                        subNodes[size_t(f)].phrases.push_back(pid);
                        for (size_t v = 0; v < phrase.variants.size() && ok; ++v) {
                            if (!form(phrase.variants[v][size_t(side)], f, vUtf8, vSpeech, vBytes, at))
                                break;
                            const std::string filled = fill(speech, vSpeech);
                            // The key holds the filled display and spoken texts, so variants whose
                            // words match but whose surrounding phrase differs get separate ids;
                            // the stored text is the variant word alone, the sound the whole
                            // filled phrase.
                            variantIds[f].push_back(ids.id("V\x1f" + key + "\x1f" + std::to_string(v) +
                                                               "\x1f" + fill(utf8, vUtf8) + "\x1f" + filled,
                                                           vBytes, spoken(filled)));
                        }
                    }
                    if (!ok)
                        break;
                    // Variant records: each phrase id lists, per form it is shown in, that
                    // form's variant words under the form number as tag.
                    out.database.variants.resize(out.database.texts.size());
                    for (int f : forms) {
                        auto& rec = out.database.variants[phraseIds[f]];
                        for (uint32_t vid : variantIds[f]) {
                            rec.attributes.push_back(uint8_t(f));
                            rec.values.push_back(int32_t(vid));
                        }
                    }
                }
                // Moved into the parent only for forms in use; slots of unused forms stay empty.
                for (int f : forms)
                    topicNodes[size_t(f)].children.push_back(std::move(subNodes[size_t(f)]));
            }
            for (int f : forms)
                roots[size_t(f)].children.push_back(std::move(topicNodes[size_t(f)]));
        }
        if (!ok)
            return false;

        LanguageRecordInput record;
        record.languageNumber = kBookLanguages[size_t(side)].languageNumber;
        // Bits 4 and 8 record whether the side uses switch A or B.
        record.flags = 3 | (hasA ? 4u : 0u) | (hasB ? 8u : 0u);
        for (int f = 0; f < 4; ++f) {
            // A form the side does not have is never asked for; store the nearest one.
            const int use = (hasA ? (f & 2) : 0) | (hasB ? (f & 1) : 0);
            record.forms[size_t(f)] = roots[size_t(use)];
        }
        out.database.records.push_back(std::move(record));
    }
    // Texts added after the last phrase, such as later titles, also need a variant record, so pool
    // and records end the same length.
    out.database.variants.resize(out.database.texts.size());
    return true;
}

} // namespace orvida::parlando::build
