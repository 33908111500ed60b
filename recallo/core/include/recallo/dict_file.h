#pragma once

#include "recallo/dict_recordset.h"
#include "recallo/statistics_file.h"

#include "common/flashcard/flashcard_file.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// One listed flash-card dictionary: its file (either form), the texts derived from its name
// and languages, its damaged and skip-statistics marks and its seven record sets.
namespace recallo {

// What editing a working dictionary can run into.
enum class EditStatus {
    Ok,
    NotEditable,   // not open, or an exchange file
    NoSuchEntry,
    TooManyEntries,
    TextTooLong,
    WriteFailed,   // the file was not replaced; the dictionary is unchanged
    ReopenFailed,  // the new file was written but could not be read back
};

class CDictFile : public EntrySource {
public:
    CDictFile();
    ~CDictFile() override;
    CDictFile(const CDictFile&) = delete;
    CDictFile& operator=(const CDictFile&) = delete;

    // Opens `path` (exchange form first, then working form) and recomputes the texts; the
    // record sets are made fresh. Failure leaves the object as it was.
    [[nodiscard]] bool open(const std::filesystem::path& path);

    bool isOpen() const { return m_file.isOpen(); }
    bool isDamaged() const { return m_damaged; }
    bool isEditable() const { return m_file.isEditable(); }
    bool isExchange() const { return m_file.form() == orvida::flashcard::FileForm::Exchange; }
    bool skipStatistics() const { return m_skipStatistics; }
    void setSkipStatistics(bool skip) { m_skipStatistics = skip; }
    const std::filesystem::path& path() const { return m_path; }

    // The name as stored (at most 15 bytes in language 1's code page) and as UTF-8.
    const std::string& rawName() const { return m_rawName; }
    std::string name() const;
    // "Travel (English<->Russian)", "EnRu_Travel", "EnglishRussian_Travel" (UTF-8).
    const std::string& displayName() const { return m_displayName; }
    const std::string& key() const { return m_key; }
    const std::string& sortKey() const { return m_sortKey; }

    // Sets name and languages of a dictionary that is not open yet (before creating its file).
    void setIdentity(std::string rawName, uint16_t language1, uint16_t language2);

    // EntrySource. A damaged entry marks the dictionary damaged and calls the damage handler.
    int entryCount() const override;
    std::optional<CWordPair> entry(int index) override;
    uint16_t language1() const override { return m_language1; }
    uint16_t language2() const override { return m_language2; }

    // Called once when the dictionary becomes damaged.
    void setDamageHandler(std::function<void()> handler) { m_onDamaged = std::move(handler); }

    // The record set of a slot (made at open; never null while the object lives).
    CDictRecordset& recordset(GameSlot slot) { return *m_sets[static_cast<size_t>(slot)]; }
    // Fresh record sets: attached, block size applied, initial bits.
    void resetRecordsets(int blockSize);

    // Statistics file: <folder>/<key>_wfc.fcs or _pdb.fcs, with "/" and "%" of the key written
    // as "%2F" and "%25", so the file stays inside `folder` whatever the dictionary's name.
    std::filesystem::path statisticsPath(const std::filesystem::path& folder) const;
    // Loads the record sets from the statistics file (fresh first). Missing file: Ok-like
    // Missing; a damaged or unreadable file leaves the fresh state and says so.
    StatisticsStatus loadStatistics(const std::filesystem::path& folder);
    StatisticsStatus saveStatistics(const std::filesystem::path& folder, std::string* error = nullptr) const;
    // Whether saving applies: open, not damaged, not skipping statistics, at least one word.
    bool shouldSaveStatistics() const;

    // Editing a working dictionary: the file is rebuilt and replaces the old one atomically,
    // then reopened. On any failure the file on disk and this object stay as they were.
    EditStatus addEntry(const CWordPair& pair);
    EditStatus replaceEntry(int index, const CWordPair& pair);
    EditStatus deleteEntry(int index);

    // Writes a new, empty working file at `path` (never replacing an existing one) and opens
    // it. *exists is set when the file was already there.
    [[nodiscard]] bool createFile(const std::filesystem::path& path, bool* exists, std::string* error);

private:
    void computeTexts();
    EditStatus rewrite(int skipIndex, int replaceIndex, const CWordPair* pair);

    orvida::flashcard::FlashcardFile m_file;
    std::filesystem::path m_path;
    std::string m_rawName;
    uint16_t m_language1 = 0;
    uint16_t m_language2 = 0;
    bool m_damaged = false;
    bool m_skipStatistics = false;
    std::string m_displayName;
    std::string m_key;
    std::string m_sortKey;
    std::array<std::unique_ptr<CDictRecordset>, kSlotCount> m_sets;
    std::function<void()> m_onDamaged;
};

// A name in language 1's code page as UTF-8.
std::string nameToUtf8(const std::string& rawName, uint16_t language1);

} // namespace recallo
