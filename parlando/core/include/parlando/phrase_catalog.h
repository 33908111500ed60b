#pragma once

#include "parlando/phrase_database.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvida::parlando {

// A variant word ready for display: UTF-16 text and the number of its recording.
struct VariantText {
    std::u16string text;
    int32_t soundNumber = -1;
};

// What the pages and dialogs ask the phrase database: topics (the root's children), their
// subtopics, titles, and the phrases of a subtopic with translations, variants and sound
// numbers, in the shown direction, as UTF-16. Topic -1 is the root. Uses the database it is
// given (which must outlive it) and moves its path; not thread-safe.
class PhraseCatalog {
public:
    explicit PhraseCatalog(PhraseDatabase& db) : m_db(db) {}

    // 0: the database's source side is shown as the source; 1: the sides are swapped.
    void setDirection(int direction) { m_direction = direction ? 1 : 0; }
    int direction() const { return m_direction; }

    int topicCount();
    int subtopicCount(int topic);
    int phraseCount(int topic, int subtopic);
    uint32_t subtopicFlags(int topic, int subtopic);

    // "Parlando" for topic < 0; the topic's title for subtopic < 0; else "topic, subtopic".
    // In the shown source language, or the shown target language when `target` is set. Empty
    // for a topic or subtopic that does not exist.
    std::u16string title(int topic, int subtopic, bool target = false);

    // Iteration over phrases from (topic, subtopic): on to the next subtopic and topic when
    // one is exhausted, until after the last topic. start() and next() return whether a
    // phrase is current.
    bool start(int topic, int subtopic);
    bool next();
    bool valid() const { return m_topic >= 0; }
    int currentTopic() const { return m_topic; }
    int currentSubtopic() const { return m_subtopic; }
    int currentPhrase() const { return m_phrase; }

    std::u16string sourceText();
    std::u16string targetText();
    int32_t sourceSound();
    int32_t targetSound();
    std::vector<VariantText> sourceVariants();
    std::vector<VariantText> targetVariants();
    VariantText sourceVariant(int i);
    VariantText targetVariant(int i);

    // Language numbers of the shown sides.
    uint32_t shownSourceLanguage() const;
    uint32_t shownTargetLanguage() const;
    // Converts 8-bit text of a shown side to UTF-16 with the code page of its language.
    std::u16string toUtf16(std::string_view text, bool target) const;

private:
    PhraseView shownView(bool target);
    int shownRecord(bool target) const;
    bool selectSubtopic(int topic, int subtopic);
    bool settle();
    std::vector<VariantText> variantsOf(bool target);

    PhraseDatabase& m_db;
    int m_direction = 0;
    int m_topic = -1;
    int m_subtopic = -1;
    int m_phrase = -1;
};

} // namespace orvida::parlando
