// Checks the phrase book the build ships (ENGBUL.pv2, phr_09.snd, phr_02.snd) through the real
// readers: it opens as the English-Bulgarian product, every text decodes, every phrase of every
// form has its translation, matching variants and recordings, and the subtopics that the
// program looks up by index are where it expects them.
#include "common/codepage.h"
#include "parlando/phrase_catalog.h"
#include "parlando/phrase_database.h"
#include "parlando/sound_file.h"
#include "parlando/speech_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using namespace orvida::parlando;

namespace {

// The data folder is fixed at compile time by the PARLANDO_DATA_DIR macro.
const fs::path kData = PARLANDO_DATA_DIR;

// Collects the numbers of all entries in a sound file. Open or entry failures are recorded as test
// failures, and the numbers read so far are still returned.
std::set<int32_t> soundNumbers(const fs::path& path)
{
    SoundFile file;
    std::set<int32_t> numbers;
    EXPECT_TRUE(file.open(path)) << path;
    for (uint32_t i = 0; i < file.entryCount(); ++i) {
        int32_t n;
        uint32_t offset, length;
        EXPECT_TRUE(file.entry(i, n, offset, length));
        numbers.insert(n);
    }
    return numbers;
}

std::string utf8(const std::u16string& s)
{
    return orvida::codepage::utf16ToUtf8(s);
}

// True if any code unit lies in the U+0400 to U+04FF block.
bool hasCyrillic(const std::u16string& s)
{
    for (char16_t c : s)
        if (c >= u'\x0400' && c <= u'\x04FF')
            return true;
    return false;
}

} // namespace

TEST(ShippedBook, OpensAsTheEnglishBulgarianProductAndEveryTextDecodes)
{
    PhraseDatabase db;
    ASSERT_TRUE(db.Open(kData / "ENGBUL.pv2"));
    // 9 and 2 are the identifiers the command-line table maps to ENG and BUL.
    EXPECT_TRUE(db.matchesProduct(9, 2));
    EXPECT_EQ(db.recordFlags(0), 3u);
    EXPECT_EQ(db.recordFlags(1), 15u);
    const uint32_t m = db.textCount();
    EXPECT_GT(m, 2000u);
    std::string text;
    // Valid text ids run from 0 to textCount() − 1, and each must decode to a non-empty text. The
    // check after the loop shows that textCount() itself is out of range.
    for (uint32_t id = 0; id < m; ++id) {
        ASSERT_TRUE(db.text(id, text)) << id;
        EXPECT_FALSE(text.empty()) << id;
    }
    EXPECT_FALSE(db.text(m, text));
}

TEST(ShippedBook, EveryPhraseOfEveryFormHasItsTranslationVariantsAndRecordings)
{
    PhraseDatabase db;
    ASSERT_TRUE(db.Open(kData / "ENGBUL.pv2"));
    const std::set<int32_t> english = soundNumbers(kData / "phr_09.snd");
    const std::set<int32_t> bulgarian = soundNumbers(kData / "phr_02.snd");
    PhraseCatalog cat(db);
    // Each form sets one combination of the two switches: bit 1 drives switch A and bit 0 drives
    // switch B, so form 3 sets both. The whole book is checked in all four combinations.
    for (int form = 0; form < 4; ++form) {
        db.setSwitchA(form & 2);
        db.setSwitchB(form & 1);
        size_t phrases = 0;
        const int topics = cat.topicCount();
        ASSERT_EQ(topics, 15);
        for (int t = 0; t < topics; ++t) {
            // An empty path selects the root, so child indexes on both views are topic numbers.
            db.SelectPath({});
            EXPECT_TRUE(english.count(db.sourceView().childTitleSound(t)));
            EXPECT_TRUE(bulgarian.count(db.targetView().childTitleSound(t)));
            // With subtopic −1 the title is the topic's own, and it must contain Cyrillic.
            EXPECT_TRUE(hasCyrillic(cat.title(t, -1, true)));
            for (int s = 0; s < cat.subtopicCount(t); ++s) {
                const std::array<int, 1> path{t};
                // With the topic selected, child indexes are subtopic numbers.
                db.SelectPath(path);
                EXPECT_TRUE(english.count(db.sourceView().childTitleSound(s))) << t << "." << s;
                EXPECT_TRUE(bulgarian.count(db.targetView().childTitleSound(s))) << t << "." << s;
                const int count = cat.phraseCount(t, s);
                EXPECT_GT(count, 0) << t << "." << s;
                int p = 0;
                // start places the catalog on the first phrase of t.s, and next moves on. The loop
                // also stops once the catalog leaves the subtopic, so p counts exactly this
                // subtopic's phrases and must equal phraseCount.
                for (bool ok = cat.start(t, s); ok && cat.currentTopic() == t && cat.currentSubtopic() == s;
                     ok = cat.next(), ++p) {
                    const std::string where = std::to_string(t) + "." + std::to_string(s) + "." +
                                              std::to_string(p) + " form " + std::to_string(form);
                    const std::u16string source = cat.sourceText();
                    const std::u16string target = cat.targetText();
                    ASSERT_FALSE(source.empty()) << where;
                    ASSERT_FALSE(target.empty()) << where;
                    EXPECT_TRUE(english.count(cat.sourceSound())) << where;
                    EXPECT_TRUE(bulgarian.count(cat.targetSound())) << where;
                    const auto sv = cat.sourceVariants();
                    const auto tv = cat.targetVariants();
                    EXPECT_EQ(sv.size(), tv.size()) << where;
                    // "[]" marks a slot for a variant. A phrase has variants exactly when its text
                    // contains one.
                    const bool hole = source.find(u"[]") != std::u16string::npos;
                    EXPECT_EQ(hole, !sv.empty()) << where << " " << utf8(source);
                    EXPECT_EQ(target.find(u"[]") != std::u16string::npos, !tv.empty()) << where;
                    // The bound uses both sizes, so a size mismatch reported above cannot index
                    // past either list.
                    for (size_t v = 0; v < sv.size() && v < tv.size(); ++v) {
                        EXPECT_TRUE(english.count(sv[v].soundNumber)) << where << " variant " << v;
                        EXPECT_TRUE(bulgarian.count(tv[v].soundNumber)) << where << " variant " << v;
                        EXPECT_FALSE(tv[v].text.empty()) << where;
                    }
                    ++phrases;
                }
                EXPECT_EQ(p, count) << t << "." << s;
            }
        }
        // Each form must yield more than 1000 phrases over all topics.
        EXPECT_GT(phrases, 1000u) << "form " << form;
    }
}

TEST(ShippedBook, SubtopicsLookedUpByIndexAreWhereTheProgramExpectsThem)
{
    PhraseDatabase db;
    ASSERT_TRUE(db.Open(kData / "ENGBUL.pv2"));
    PhraseCatalog cat(db);
    const struct {
        int topic, subtopic;
        const char16_t* name;
    } names[] = {
        {0, 1, u"Basics, First need phrases"}, {0, 13, u"Basics, Time"}, {0, 15, u"Basics, Weather"},
        {1, 1, u"Traveling, Customs"}, {1, 5, u"Traveling, Flight Registration"},
        {1, 7, u"Traveling, On the Plane"}, {1, 9, u"Traveling, Train/Bus"},
        {1, 11, u"Traveling, Ferry/Boat"}, {2, 1, u"Hotel, Reservations"}, {2, 3, u"Hotel, Service"},
        {2, 5, u"Hotel, Complaints"}, {2, 9, u"Hotel, Renting"},
        {3, 1, u"Local transport, Bus/Subway"}, {3, 4, u"Local transport, Car rental"},
        {3, 6, u"Local transport, Driving/Parking"}, {3, 8, u"Local transport, At the service station"},
        {3, 10, u"Local transport, Out of order"},
        {4, 1, u"Sightseeing, Tourist information/Reserving a tour"},
        {4, 4, u"Sightseeing, At the museum"}, {4, 7, u"Sightseeing, Entertainment/Movies/Theater"},
        {5, 1, u"Bank, Deposit/Withdrawal"}, {5, 3, u"Bank, Currency exchange"},
        {6, 1, u"Communication means, Post Office"}, {6, 2, u"Communication means, Filling out forms"},
        {6, 4, u"Communication means, Telephone"}, {6, 6, u"Communication means, Internet"},
        {7, 1, u"In the restaurant, Reservations"}, {7, 5, u"In the restaurant, Service"},
        {8, 0, u"Food and drinks, Fruits/Vegetables"}, {8, 1, u"Food and drinks, Seafood"},
        {8, 2, u"Food and drinks, Spices"}, {8, 3, u"Food and drinks, Meat"},
        {8, 4, u"Food and drinks, Grocery"}, {8, 5, u"Food and drinks, Soft drinks"},
        {8, 6, u"Food and drinks, Alcohol"}, {8, 7, u"Food and drinks, At the restaurant: appetizers"},
        {8, 8, u"Food and drinks, At the restaurant: soup"},
        {8, 9, u"Food and drinks, At the restaurant: main course"},
        {8, 10, u"Food and drinks, At the restaurant: dessert"},
        {8, 11, u"Food and drinks, At the restaurant: drinks"}, {9, 1, u"Shopping, Information"},
        {9, 4, u"Shopping, Clothing"}, {9, 6, u"Shopping, Accessories"}, {9, 8, u"Shopping, Shoes"},
        {9, 10, u"Shopping, Electronic articles"}, {9, 14, u"Shopping, Toys/Games"},
        {9, 17, u"Shopping, Jewelry/Watches"}, {9, 19, u"Shopping, At the supermarket"},
        {10, 2, u"Repairs/Laundry, Laundry/Dry cleaning"}, {11, 1, u"Sport/Leisure, Camping"},
        {11, 4, u"Sport/Leisure, Races/Stadium"}, {12, 1, u"Health/Drugstore, Symptoms"},
        {12, 3, u"Health/Drugstore, Seeing a doctor"}, {12, 7, u"Health/Drugstore, Drugstore"},
        {13, 1, u"Beauty Care, Hair salon"}, {13, 3, u"Beauty Care, Other"},
    };
    // With a subtopic index, the title is "Topic, Subtopic", and bit 0 of the flags must be set on
    // each of these.
    for (const auto& n : names) {
        EXPECT_EQ(cat.title(n.topic, n.subtopic), n.name) << n.topic << "," << n.subtopic;
        EXPECT_TRUE(cat.subtopicFlags(n.topic, n.subtopic) & 1) << n.topic << "," << n.subtopic;
    }

    int hearing = 0;
    for (int t = 0; t < cat.topicCount(); ++t) {
        const int subtopics = cat.subtopicCount(t);
        for (int s = 0; s < subtopics; ++s) {
            const uint32_t flags = cat.subtopicFlags(t, s);
            // "You may hear" only as the last subtopic, where the program looks for it.
            if (flags & 8) {
                EXPECT_EQ(s, subtopics - 1) << t;
                ++hearing;
            }
            // A vocabulary list "(…)" is exportable and follows a subtopic that is not itself
            // grouped, so the topic tree shows it beneath that subtopic.
            const std::u16string title = cat.title(t, s);
            if (title.find(u'(') != std::u16string::npos) {
                EXPECT_TRUE(flags & 1) << utf8(title);
                ASSERT_GT(s, 0) << utf8(title);
                EXPECT_EQ(cat.title(t, s - 1).find(u'('), std::u16string::npos) << utf8(title);
            }
        }
    }
    // Each subtopic with bit 3 set must be its topic's last, so there is at most one per topic. At
    // least 12 of the 15 topics must have one.
    EXPECT_GE(hearing, 12);
}

TEST(ShippedBook, RecordingsDecodeToSpeech)
{
    for (const char* name : {"phr_09.snd", "phr_02.snd"}) {
        SoundFile file;
        ASSERT_TRUE(file.open(kData / name));
        SpeechDecoder decoder;
        std::vector<int16_t> pcm;
        // Samples every 97th entry rather than decoding all of them.
        for (uint32_t i = 0; i < file.entryCount(); i += 97) {
            int32_t number;
            uint32_t offset, length;
            ASSERT_TRUE(file.entry(i, number, offset, length));
            std::string rec;
            // The recording is fetched again by its number through find, so the lookup by number
            // is tested too.
            ASSERT_TRUE(file.find(number, rec));
            decoder.decodeRecording({reinterpret_cast<const uint8_t*>(rec.data()), rec.size()}, pcm);
            EXPECT_GT(pcm.size(), 16000u / 4) << name << " " << number; // more than 250 ms
            int16_t peak = 0;
            for (int16_t s : pcm)
                peak = std::max<int16_t>(peak, int16_t(std::abs(s)));
            // A peak above 3000 shows the decoded samples are not near silence.
            EXPECT_GT(peak, 3000) << name << " " << number;
        }
    }
}
