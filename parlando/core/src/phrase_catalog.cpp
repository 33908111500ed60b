/*
 * Walks a two-level topic and subtopic tree of the phrase database with a cursor of topic,
 * subtopic and phrase index. It converts stored texts to u16string using the code page
 * LanguageTable gives for the shown record's language. A direction of 1 swaps which database side
 * is shown as source and which as target. Every query first reselects its path on the shared
 * database, because SelectPath moves the one node both sides read from. Interleaved calls
 * therefore leave the database at whatever path the last call chose.
 */
#include "parlando/phrase_catalog.h"

#include "common/codepage.h"
#include "parlando/language_table.h"

#include <array>

namespace orvida::parlando {

int PhraseCatalog::shownRecord(bool target) const
{
    // Direction 1 flips the choice, so asking for the source then reads the target record, and the
    // other way round.
    const bool useTarget = target != (m_direction == 1);
    return useTarget ? m_db.targetRecord() : m_db.sourceRecord();
}

PhraseView PhraseCatalog::shownView(bool target)
{
    const bool useTarget = target != (m_direction == 1);
    return useTarget ? m_db.targetView() : m_db.sourceView();
}

uint32_t PhraseCatalog::shownSourceLanguage() const
{
    return m_db.languageNumber(shownRecord(false));
}

uint32_t PhraseCatalog::shownTargetLanguage() const
{
    return m_db.languageNumber(shownRecord(true));
}

std::u16string PhraseCatalog::toUtf16(std::string_view text, bool target) const
{
    return codepage::toUtf16(text, LanguageTable::codePage(m_db.languageNumber(shownRecord(target))));
}

int PhraseCatalog::topicCount()
{
    // The empty path selects the root, whose children are the topics.
    if (!m_db.SelectPath({}))
        return 0;
    return m_db.sourceView().childCount();
}

int PhraseCatalog::subtopicCount(int topic)
{
    const std::array<int, 1> path{topic};
    if (topic < 0 || !m_db.SelectPath(path))
        return 0;
    return m_db.sourceView().childCount();
}

bool PhraseCatalog::selectSubtopic(int topic, int subtopic)
{
    const std::array<int, 2> path{topic, subtopic};
    return topic >= 0 && subtopic >= 0 && m_db.SelectPath(path);
}

int PhraseCatalog::phraseCount(int topic, int subtopic)
{
    return selectSubtopic(topic, subtopic) ? m_db.sourceView().phraseCount() : 0;
}

uint32_t PhraseCatalog::subtopicFlags(int topic, int subtopic)
{
    const std::array<int, 1> path{topic};
    if (topic < 0 || subtopic < 0 || !m_db.SelectPath(path))
        return 0;
    return m_db.sourceView().childFlags(subtopic);
}

// Returns a fixed title for a negative topic, the topic alone for a negative subtopic, and
// otherwise "topic, subtopic". Returns empty if any needed title cannot be read.
std::u16string PhraseCatalog::title(int topic, int subtopic, bool target)
{
    if (topic < 0)
        return u"Parlando";
    std::string text;
    if (!m_db.SelectPath({}) || !shownView(target).childTitle(topic, text))
        return {};
    std::u16string result = toUtf16(text, target);
    if (subtopic < 0)
        return result;
    // A subtopic that does not exist has no title; the topic's alone would name the wrong thing.
    const std::array<int, 1> path{topic};
    std::string sub;
    if (!m_db.SelectPath(path) || !shownView(target).childTitle(subtopic, sub))
        return {};
    return result + u", " + toUtf16(sub, target);
}

// Moves forward from (m_topic, m_subtopic, m_phrase) to the first position that holds a phrase.
bool PhraseCatalog::settle()
{
    const int topics = topicCount();
    // Empty subtopics and topics are skipped. Starting at (0, 0, 0) where subtopic 0 has no
    // phrases and subtopic 1 has three lands on (0, 1, 0). Running past the last topic sets all
    // three fields to -1.
    while (m_topic >= 0 && m_topic < topics) {
        const int subtopics = subtopicCount(m_topic);
        while (m_subtopic < subtopics) {
            if (m_phrase < phraseCount(m_topic, m_subtopic))
                return true;
            ++m_subtopic;
            m_phrase = 0;
        }
        ++m_topic;
        m_subtopic = 0;
        m_phrase = 0;
    }
    m_topic = m_subtopic = m_phrase = -1;
    return false;
}

bool PhraseCatalog::start(int topic, int subtopic)
{
    // Negative arguments clear the cursor. A subtopic past its topic's end moves on to the next
    // topic's first phrase.
    if (topic < 0 || subtopic < 0) {
        m_topic = m_subtopic = m_phrase = -1;
        return false;
    }
    m_topic = topic;
    m_subtopic = subtopic;
    m_phrase = 0;
    return settle();
}

bool PhraseCatalog::next()
{
    if (!valid())
        return false;
    // The next phrase may lie in a later subtopic or topic; settle finds it.
    ++m_phrase;
    return settle();
}

std::u16string PhraseCatalog::sourceText()
{
    std::string text;
    if (!valid() || !selectSubtopic(m_topic, m_subtopic) || !shownView(false).phraseText(m_phrase, text))
        return {};
    return toUtf16(text, false);
}

std::u16string PhraseCatalog::targetText()
{
    std::string text;
    if (!valid() || !selectSubtopic(m_topic, m_subtopic) || !shownView(true).phraseText(m_phrase, text))
        return {};
    return toUtf16(text, true);
}

int32_t PhraseCatalog::sourceSound()
{
    return valid() && selectSubtopic(m_topic, m_subtopic) ? shownView(false).phraseSound(m_phrase) : -1;
}

int32_t PhraseCatalog::targetSound()
{
    return valid() && selectSubtopic(m_topic, m_subtopic) ? shownView(true).phraseSound(m_phrase) : -1;
}

std::vector<VariantText> PhraseCatalog::variantsOf(bool target)
{
    std::vector<VariantText> out;
    if (!valid() || !selectSubtopic(m_topic, m_subtopic))
        return out;
    std::string text;
    for (const PhraseVariant& v : shownView(target).variants(m_phrase)) {
        // A text that cannot be read leaves text empty, and the variant is still listed with an
        // empty string.
        m_db.text(v.textId, text);
        out.push_back({toUtf16(text, target), v.soundNumber});
    }
    return out;
}

std::vector<VariantText> PhraseCatalog::sourceVariants()
{
    return variantsOf(false);
}

std::vector<VariantText> PhraseCatalog::targetVariants()
{
    return variantsOf(true);
}

VariantText PhraseCatalog::sourceVariant(int i)
{
    // Rebuilds the whole list on every call; an index outside it gives a default VariantText.
    auto all = variantsOf(false);
    return i >= 0 && size_t(i) < all.size() ? all[size_t(i)] : VariantText{};
}

VariantText PhraseCatalog::targetVariant(int i)
{
    auto all = variantsOf(true);
    return i >= 0 && size_t(i) < all.size() ? all[size_t(i)] : VariantText{};
}

} // namespace orvida::parlando
