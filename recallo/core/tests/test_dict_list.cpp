/*
 * Tests of the dictionary list: first-run scanning and sorting, keeping the selection and block
 * size across restarts, dropping missing files, creating and editing working dictionaries,
 * refusing duplicate or unreadable exchange files, noticing damaged entries, and saving statistics
 * for each dictionary. Each DictListTest gets a fresh temporary folder holding a registry file, a
 * shipped folder to scan and a user folder for created dictionaries and statistics. makeList
 * builds lists over the same settings, places and prompts, so a list made later in a test loads
 * what an earlier one saved. RecordingPrompts keeps what the user would have been told, so the
 * tests can check it. A standalone test round-trips the statistics encoding and probes it with cut
 * and altered bytes.
 */
#include "recallo/dict_list.h"

#include "common/flashcard/exchange_file.h"
#include "common/flashcard/working_file.h"
#include "common/folders.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace recallo;
namespace fs = std::filesystem;
namespace fc = orvida::flashcard;

namespace {

// Answers yes to every question, stores each message text in order and counts damage reports; one
// instance serves every list a test makes, so its counts add up across lists.
class RecordingPrompts : public UserPrompts {
public:
    // The second argument is ignored; only the text is kept for comparison.
    void message(const std::string& text, const std::string&) override { messages.push_back(text); }
    bool askYesNo(const std::string&, const std::string&) override { return true; }
    void dictionaryDamaged() override { ++damaged; }
    std::vector<std::string> messages;
    int damaged = 0;
};

// Builds a word pair; the part of speech defaults to 8, and tests pass 17 where a different part
// of speech must be visible.
CWordPair pair(const std::string& word, const std::string& translation, uint8_t pos = 8)
{
    CWordPair p;
    p.word = word;
    p.translation = translation;
    p.partOfSpeech = pos;
    return p;
}

// Writes an exchange file holding count pairs w0/t0 up to w(count-1)/t(count-1); each step is
// checked with EXPECT, so a failure is reported but the test goes on, and the path is returned so
// callers can keep it.
fs::path writeExchange(const fs::path& path, const std::string& name, int count, uint16_t l1 = 9, uint16_t l2 = 2)
{
    fc::ExchangeFileWriter writer(name, l1, l2);
    for (int i = 0; i < count; ++i) EXPECT_EQ(writer.add(pair("w" + std::to_string(i), "t" + std::to_string(i))), fc::FlashcardStatus::Ok);
    EXPECT_EQ(writer.writeTo(path), fc::FlashcardStatus::Ok);
    return path;
}

class DictListTest : public ::testing::Test {
protected:
    // The registry gets no second layer, and Settings reads and writes through it, so everything
    // one list saves is seen by the next list in the same test.
    DictListTest()
        : registry(orvida::Registry::Paths{folder.path() / "registry.reg", {}})
        , settings(registry, "RC-WIND-ENBG-NT-3100")
    {
        places.statisticsFolder = folder.path() / "user";
        places.userDictionaries = folder.path() / "user" / "Dictionaries";
        // Only the shipped folder is scanned on a first run; dictionaries made with create go to
        // userDictionaries instead.
        places.scanFolders = {folder.path() / "shipped"};
        fs::create_directories(folder.path() / "shipped");
    }
    // Each call builds an independent list; only settings, places, prompts and translator are
    // shared.
    std::unique_ptr<CDictList> makeList() { return std::make_unique<CDictList>(settings, places, prompts, translator); }

    // Declared before registry so it is built first: members are constructed in declaration order,
    // and the registry's path lies inside this folder.
    orvida::TemporaryFolder folder{"recallo-list-"};
    orvida::Registry registry;
    Settings settings;
    DictListPlaces places;
    RecordingPrompts prompts;
    Translator translator;
};

} // namespace

TEST_F(DictListTest, FirstRunScanSortsAndPersists)
{
    writeExchange(folder.path() / "shipped" / "b.pdb", "Verbs", 3);
    writeExchange(folder.path() / "shipped" / "a.pdb", "Animals", 40);
    std::ofstream(folder.path() / "shipped" / "c.pdb") << "not a dictionary";
    auto list = makeList();
    // A first run scans the shipped folder; c.pdb is not a dictionary and is skipped without a
    // message, as the empty message list at the end confirms.
    list->load(true);
    ASSERT_EQ(list->size(), 2);
    // Verbs was written first, yet Animals comes first: the list is ordered by sortKey, not by
    // file name or scan order.
    EXPECT_EQ(list->at(0).displayName(), "Animals (English<->Bulgarian)");
    EXPECT_EQ(list->at(0).key(), "EnBg_Animals");
    EXPECT_EQ(list->at(0).sortKey(), "EnglishBulgarian_Animals");
    // After a fresh scan the first entry is current, and it has pairs, so the state is Ready.
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->state(), DictState::Ready);
    ASSERT_TRUE(list->select(1));
    list->setBlockSize(20);
    // Saving stores the list itself, the selection (index 1, Verbs) and the block size, all read
    // back by the next list.
    list->save();

    auto again = makeList();
    // Without the first-run flag the saved list is read instead of scanning the folder.
    again->load(false);
    ASSERT_EQ(again->size(), 2);
    EXPECT_EQ(again->current()->key(), "EnBg_Verbs");
    EXPECT_EQ(again->blockSize(), 20);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DictListTest, MissingDictionaryAtStartIsReportedAndDropped)
{
    const fs::path path = writeExchange(folder.path() / "gone.pdb", "Gone", 3);
    writeExchange(folder.path() / "kept.pdb", "Kept", 3);
    {
        auto list = makeList();
        ASSERT_EQ(list->addFile(path), AddResult::Added);
        ASSERT_EQ(list->addFile(folder.path() / "kept.pdb"), AddResult::Added);
        list->save();
    }
    // The saved list still names this file, so the next load has to notice that it is gone.
    fs::remove(path);
    auto list = makeList();
    // The load drops the missing entry and reports it once, with the full path.
    list->load(false);
    ASSERT_EQ(list->size(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], "Can not to load a dictionary file:\n" + path.string());
    // Saving after the drop takes the entry out of the stored list, so a later load has nothing to
    // report.
    list->save();
    auto third = makeList();
    third->load(false);
    EXPECT_EQ(third->size(), 1);
    EXPECT_EQ(prompts.messages.size(), 1u) << "a dropped entry is not reported again";
}

TEST_F(DictListTest, CreateAndEditWorkingDictionary)
{
    auto list = makeList();
    list->load(true);
    // Names are checked in order of these results: a name of only spaces is EmptyName, a slash
    // makes it InvalidName.
    EXPECT_EQ(list->create("   ", 9, 2), CreateResult::EmptyName);
    EXPECT_EQ(list->create("a/b", 9, 2), CreateResult::InvalidName);
    EXPECT_EQ(list->create("Жаба", 9, 2), CreateResult::InvalidName) << "not writable in English's code page";
    int index = -1;
    // The name is trimmed and cut before use, giving "My first words"; the index of the new entry
    // comes back through the pointer.
    ASSERT_EQ(list->create("  My first words and more ", 9, 2, &index), CreateResult::Ok);
    CDictFile& dict = list->at(index);
    EXPECT_EQ(dict.name(), "My first words");
    // The file is named from the dictionary key plus the .wfc extension and is written at once,
    // even with no pairs.
    const fs::path file = places.userDictionaries / "EnBg_My first words.wfc";
    EXPECT_EQ(dict.path(), file);
    EXPECT_TRUE(fs::exists(file));
    // Names compare without case, so this differs from the existing one only in letters' case and
    // is refused.
    EXPECT_EQ(list->create("my first words", 9, 2), CreateResult::DuplicateInList);
    EXPECT_EQ(list->state(), DictState::NoneSelected) << "the new dictionary is selected only by the user";
    ASSERT_TRUE(list->select(index));
    // Selecting a dictionary that has no pairs gives Empty rather than Ready.
    EXPECT_EQ(list->state(), DictState::Empty);

    // The translation is raw bytes; it is read back from disk below and must come out unchanged.
    ASSERT_EQ(dict.addEntry(pair("cat", "\xEA\xEE\xF2\xEA\xE0")), EditStatus::Ok);
    ASSERT_EQ(dict.addEntry(pair("dog", "dog-bg")), EditStatus::Ok);
    ASSERT_EQ(dict.addEntry(pair("run", "run-bg", 17)), EditStatus::Ok);
    EXPECT_EQ(dict.entryCount(), 3);
    // Progress of the pockets: a new word starts in pocket 1.
    EXPECT_FALSE(dict.recordset(GameSlot::Pocket1).bit(2));
    // The same word has opposite bits in the two pockets, so it counts as present in pocket 1
    // only.
    EXPECT_TRUE(dict.recordset(GameSlot::Pocket2).bit(2));

    // Word 2 (run) is marked in FlashCards before word 1 is deleted, so the check after it shows
    // whether the mark followed run down to index 1.
    dict.recordset(GameSlot::FlashCards).setBit(2, true);
    ASSERT_EQ(dict.deleteEntry(1), EditStatus::Ok);
    EXPECT_EQ(dict.entryCount(), 2);
    EXPECT_EQ(dict.entry(1)->word, "run");
    EXPECT_TRUE(dict.recordset(GameSlot::FlashCards).bit(1)) << "progress moves with its word";
    // Replacing a pair clears its progress, as the next check shows.
    ASSERT_EQ(dict.replaceEntry(1, pair("walk", "walk-bg", 17)), EditStatus::Ok);
    EXPECT_FALSE(dict.recordset(GameSlot::FlashCards).bit(1)) << "an edited word starts again";

    // The file on disk holds exactly the entries, in order.
    fc::WorkingFileReader reader;
    // A separate reader opens the file, so these checks see only what was written to disk, not the
    // list's memory.
    ASSERT_EQ(reader.open(file), fc::FlashcardStatus::Ok);
    ASSERT_EQ(reader.entryCount(), 2u);
    CWordPair read;
    ASSERT_EQ(reader.readEntry(0, read), fc::FlashcardStatus::Ok);
    EXPECT_EQ(read, pair("cat", "\xEA\xEE\xF2\xEA\xE0"));
    ASSERT_EQ(reader.readEntry(1, read), fc::FlashcardStatus::Ok);
    EXPECT_EQ(read, pair("walk", "walk-bg", 17));
    EXPECT_EQ(reader.flags(), 1);

    // Deleting index 0 twice removes both remaining pairs.
    ASSERT_EQ(dict.deleteEntry(0), EditStatus::Ok);
    ASSERT_EQ(dict.deleteEntry(0), EditStatus::Ok);
    ASSERT_EQ(reader.open(file), fc::FlashcardStatus::Ok);
    EXPECT_EQ(reader.entryCount(), 0u) << "deleting the last pair leaves a valid empty file";
    // With nothing left, index 0 no longer exists.
    EXPECT_EQ(dict.deleteEntry(0), EditStatus::NoSuchEntry);
    // An emptied dictionary stays in the list, so its name is still taken.
    EXPECT_EQ(list->create("My first words", 9, 2), CreateResult::DuplicateInList);
    // Same key in another list: the file is there already.
    auto other = std::make_unique<CDictList>(settings, places, prompts, translator);
    // This list has not loaded anything, so the name check finds nothing in the list and falls
    // back to the file on disk; the trailing space is trimmed, giving the same key.
    EXPECT_EQ(other->create("My first words ", 9, 2), CreateResult::FileExists);
}

TEST_F(DictListTest, ExchangeFilesAreReadOnlyAndDuplicatesRefused)
{
    const fs::path path = writeExchange(folder.path() / "x.pdb", "Travel", 5);
    auto list = makeList();
    ASSERT_EQ(list->addFile(path), AddResult::Added);
    // The same path added again is refused, and so is a different file whose name differs only in
    // case.
    EXPECT_EQ(list->addFile(path), AddResult::Duplicate);
    writeExchange(folder.path() / "y.pdb", "TRAVEL", 5);
    EXPECT_EQ(list->addFile(folder.path() / "y.pdb"), AddResult::Duplicate) << "names compare without case";
    // A path that does not exist is refused and nothing is added.
    EXPECT_EQ(list->addFile(folder.path() / "missing.pdb"), AddResult::CannotOpen);
    writeExchange(folder.path() / "z.pdb", "Odd", 5, 9, 77);
    // A second language code the list does not know still adds the file, with a different result,
    // and its language shows as Unknown.
    EXPECT_EQ(list->addFile(folder.path() / "z.pdb"), AddResult::AddedUnknownLanguage);
    CDictFile& dict = list->at(0);
    // Exchange files reject every edit with NotEditable.
    EXPECT_FALSE(dict.isEditable());
    EXPECT_EQ(dict.addEntry(pair("a", "b")), EditStatus::NotEditable);
    // The info text has three lines: language pair, dictionary name and pair count.
    EXPECT_EQ(list->infoText(1), "English<->Unknown\nDictionary 'Odd'\n5 word pairs");
    ASSERT_TRUE(list->select(1));
    // Removing index 0 moves the current dictionary from index 1 to 0, and currentIndex follows
    // it.
    EXPECT_FALSE(list->remove(1)) << "the current dictionary cannot be removed";
    EXPECT_TRUE(list->remove(0));
    EXPECT_EQ(list->currentIndex(), 0);
}

TEST_F(DictListTest, DamagedExchangeEntryMarksTheDictionary)
{
    const fs::path path = writeExchange(folder.path() / "d.pdb", "Damaged", 3);
    // Entry 1's end offset points past the end of the file.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // The file is patched in place without changing its length, so it still opens and the damage
    // shows only when that entry is read.
    f.seekp(130 + 4);
    const char big[4] = {char(0xFF), char(0x7F), 0, 0};
    f.write(big, 4);
    f.close();
    auto list = makeList();
    ASSERT_EQ(list->addFile(path), AddResult::Added);
    ASSERT_TRUE(list->select(0));
    // Opening and selecting do not read every entry, so the state is still Ready here.
    EXPECT_EQ(list->state(), DictState::Ready);
    CDictFile& dict = *list->current();
    EXPECT_TRUE(dict.entry(0).has_value());
    EXPECT_FALSE(dict.entry(1).has_value());
    // The first failed read changes the state and tells the user once; the second read below fails
    // again but stays silent.
    EXPECT_EQ(list->state(), DictState::Damaged);
    EXPECT_EQ(prompts.damaged, 1);
    EXPECT_FALSE(dict.entry(1).has_value());
    EXPECT_EQ(prompts.damaged, 1) << "reported once";
    // A damaged dictionary reports that its statistics should not be saved.
    EXPECT_FALSE(dict.shouldSaveStatistics());
}

TEST_F(DictListTest, StatisticsSurviveARestartAndLostWordPairs)
{
    int index = -1;
    {
        auto list = makeList();
        list->load(true);
        ASSERT_EQ(list->create("Stats", 9, 2, &index), CreateResult::Ok);
        CDictFile& dict = list->at(index);
        // Thirty pairs, w0 to w29, all added before the dictionary is selected.
        for (int i = 0; i < 30; ++i) ASSERT_EQ(dict.addEntry(pair("w" + std::to_string(i), "t")), EditStatus::Ok);
        ASSERT_TRUE(list->select(index));
        CDictRecordset& flash = dict.recordset(GameSlot::FlashCards);
        ASSERT_TRUE(flash.startBlock(0));
        // A right then a wrong answer leave word 0 done, word 1 pending and word 2 current, with 1
        // word and 2 tries; all of this is checked after the restart.
        ASSERT_TRUE(flash.answer(true));
        ASSERT_TRUE(flash.answer(false));
        // Pocket4 is changed too, so its record set must also survive the restart.
        dict.recordset(GameSlot::Pocket4).setBit(29, false);
        dict.recordset(GameSlot::Pocket4).addTry();
        list->save();
        // The statistics file name is the key plus the file's extension: EnBg_Stats and wfc give
        // EnBg_Stats_wfc.fcs.
        EXPECT_TRUE(fs::exists(places.statisticsFolder / "EnBg_Stats_wfc.fcs"));
    }
    {
        auto list = makeList();
        list->load(false);
        ASSERT_EQ(list->size(), 1);
        CDictFile& dict = *list->current();
        CDictRecordset& flash = dict.recordset(GameSlot::FlashCards);
        EXPECT_EQ(flash.currentIndex(), 2);
        EXPECT_EQ(flash.words(), 1);
        EXPECT_EQ(flash.tries(), 2);
        EXPECT_TRUE(flash.bit(0));
        EXPECT_FALSE(flash.bit(1));
        EXPECT_FALSE(dict.recordset(GameSlot::Pocket4).bit(29));
        EXPECT_EQ(dict.recordset(GameSlot::Pocket4).tries(), 1);
        // The dictionary loses its last 20 word pairs behind our back.
        fc::WorkingFileWriter writer("Stats", 9, 2);
        for (int i = 0; i < 10; ++i) ASSERT_EQ(writer.add(pair("w" + std::to_string(i), "t")), fc::FlashcardStatus::Ok);
        ASSERT_EQ(writer.writeTo(dict.path()), fc::FlashcardStatus::Ok);
    }
    auto list = makeList();
    list->load(false);
    CDictFile& dict = *list->current();
    // The stored bits cover 30 words, but only the part for the 10 remaining words is taken; word
    // 0's mark and the counters carry over.
    EXPECT_EQ(dict.entryCount(), 10);
    EXPECT_TRUE(dict.recordset(GameSlot::FlashCards).bit(0));
    EXPECT_EQ(dict.recordset(GameSlot::FlashCards).words(), 1);
    // The later record sets are read at their own place, not shifted by the longer bit arrays.
    EXPECT_EQ(dict.recordset(GameSlot::Pocket4).tries(), 1);
    EXPECT_TRUE(dict.recordset(GameSlot::Pocket4).bit(0));
    // A shorter dictionary is accepted without telling the user.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(StatisticsFile, RoundTripAndStrictReading)
{
    StatisticsRecords records;
    // Slot s gets the numbers s, 2s and 3s and s bytes of 0xA5, so each slot differs and the bit
    // arrays differ in length; slot 3 gives {3, 6, 9, three bytes}.
    for (int s = 0; s < kSlotCount; ++s) records[static_cast<size_t>(s)] = {s, s * 2, s * 3, std::vector<uint8_t>(static_cast<size_t>(s), 0xA5)};
    const std::string bytes = encodeStatistics(records);
    StatisticsRecords back;
    ASSERT_EQ(decodeStatistics(bytes, back), StatisticsStatus::Ok);
    EXPECT_EQ(back, records);

    // Every truncation and every single flipped byte is refused, and leaves `out` alone.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Starts as a copy of the good records, so any partial write by a failed decode would show
        // in the comparison.
        StatisticsRecords untouched = records;
        EXPECT_EQ(decodeStatistics(bytes.substr(0, n), untouched), StatisticsStatus::Damaged) << n;
        EXPECT_EQ(untouched, records);
        std::string flipped = bytes;
        // XOR with 0x10 changes one bit of byte n; the decode must refuse the data whichever byte
        // is changed.
        flipped[n] = static_cast<char>(flipped[n] ^ 0x10);
        EXPECT_EQ(decodeStatistics(flipped, untouched), StatisticsStatus::Damaged) << n;
    }
    // An extra byte after valid data is refused as well.
    EXPECT_EQ(decodeStatistics(bytes + "x", back), StatisticsStatus::Damaged);
}

// Regression: an exchange file named "../../x" or "a/b" put its statistics file outside the
// statistics folder (the name went into the path unescaped).
TEST_F(DictListTest, StatisticsFileStaysInItsFolderWhateverTheName)
{
    // Each name maps to the expected file name: '/' becomes %2F and '%' itself becomes %25, so
    // escaped names cannot be confused with plain ones, and ".." without slashes cannot leave the
    // folder.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"../../../x", "EnBg_..%2F..%2F..%2Fx_pdb.fcs"},
        {"a/b", "EnBg_a%2Fb_pdb.fcs"},
        {"50% off", "EnBg_50%25 off_pdb.fcs"},
        {"Travel", "EnBg_Travel_pdb.fcs"},
    };
    for (const auto& c : cases) {
        // The same file path is reused, so each pass rewrites it under a new dictionary name.
        const fs::path path = writeExchange(folder.path() / "named.pdb", c.name, 2);
        CDictFile dict;
        ASSERT_TRUE(dict.open(path)) << c.name;
        // The statistics path comes from the key and the file's extension, pdb here, escaped as in
        // the table.
        EXPECT_EQ(dict.statisticsPath(places.statisticsFolder), places.statisticsFolder / c.file) << c.name;
        ASSERT_TRUE(dict.recordset(GameSlot::FlashCards).startBlock(0));
        ASSERT_TRUE(dict.recordset(GameSlot::FlashCards).answer(true));
        // A try is recorded first so there is a set bit to find after reloading.
        ASSERT_EQ(dict.saveStatistics(places.statisticsFolder), StatisticsStatus::Ok) << c.name;
        CDictFile again;
        ASSERT_TRUE(again.open(path));
        // A fresh object rebuilds the same escaped path and must find the file that was just
        // saved.
        ASSERT_EQ(again.loadStatistics(places.statisticsFolder), StatisticsStatus::Ok) << c.name;
        EXPECT_TRUE(again.recordset(GameSlot::FlashCards).bit(0)) << c.name;
    }
    // Nothing was written beside or above the statistics folder.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        // Every .fcs file found anywhere under the temporary folder must sit directly in the
        // statistics folder.
        if (entry.path().extension() == ".fcs") {
            EXPECT_EQ(entry.path().parent_path(), places.statisticsFolder) << entry.path();
        }
    }
}
