/*
 * Wraps one opened flashcard file together with one progress recordset per game slot. Opening
 * reads the raw name and two languages from the file, derives the display name, key and sort key
 * from them, and re-attaches every recordset so its bit array matches the entry count. Edits never
 * change the file in place: rewrite streams every entry into a new writer, replaces the file on
 * disk and reopens it, and then addEntry, replaceEntry and deleteEntry adjust the per-entry bits
 * of each recordset. The first failed entry read marks the file damaged and calls the damage
 * handler; from then on edits and statistics saving are refused.
 */
#include "recallo/dict_file.h"

#include "common/codepage.h"
#include "common/flashcard/language.h"
#include "common/flashcard/working_file.h"

namespace recallo {

namespace fc = orvida::flashcard;

// Decodes the stored name bytes through UTF-16 using the code page of the first language, so the
// same bytes read differently under different languages.
std::string nameToUtf8(const std::string& rawName, uint16_t language1)
{
    namespace cp = orvida::codepage;
    return cp::utf16ToUtf8(cp::toUtf16(rawName, fc::languageCodePage(language1)));
}

CDictFile::CDictFile()
{
    // Every slot gets its recordset here, so m_sets never holds null; the slot passed in decides
    // each recordset's initial bit.
    for (int s = 0; s < kSlotCount; ++s) m_sets[static_cast<size_t>(s)] = std::make_unique<CDictRecordset>(GameSlot(s));
}

CDictFile::~CDictFile() = default;

std::string CDictFile::name() const { return nameToUtf8(m_rawName, m_language1); }

void CDictFile::setIdentity(std::string rawName, uint16_t language1, uint16_t language2)
{
    m_rawName = std::move(rawName);
    // Only the primary language id is kept, so ids that differ only in sublanguage give the same
    // key and sort key.
    m_language1 = fc::primaryLanguageId(language1);
    m_language2 = fc::primaryLanguageId(language2);
    // The display name, key and sort key are derived only here, so any change of name or languages
    // must go through setIdentity to keep them in step.
    computeTexts();
}

void CDictFile::computeTexts()
{
    const std::string n = name();
    const std::string l1(fc::languageName(m_language1)), l2(fc::languageName(m_language2));
    m_displayName = n + " (" + l1 + "<->" + l2 + ")";
    // With language codes "en" and "de" and name "Verbs" this gives "ende_Verbs"; the key names
    // the statistics file, and CDictList also uses it for the .wfc file it creates.
    m_key = std::string(fc::languageCode2(m_language1)) + std::string(fc::languageCode2(m_language2)) + "_" + n;
    // Full language names come before the name, so sorting by this key groups dictionaries by
    // language pair first.
    m_sortKey = l1 + l2 + "_" + n;
}

bool CDictFile::open(const std::filesystem::path& path)
{
    fc::FlashcardFile file;
    // On failure the previous file, path and progress stay untouched, because the new handle is
    // moved in only after it opened.
    if (file.open(path, fc::kOpenAny) != fc::FlashcardStatus::Ok) return false;
    m_file = std::move(file);
    m_path = path;
    m_damaged = false;
    setIdentity(m_file.name(), m_file.language1(), m_file.language2());
    // Slot 0's block size is reused for every slot; attaching resizes each bit array to the new
    // entry count and marks every entry with the slot's initial bit.
    resetRecordsets(m_sets[0]->blockSize());
    return true;
}

int CDictFile::entryCount() const { return m_file.isOpen() ? static_cast<int>(m_file.entryCount()) : 0; }

std::optional<CWordPair> CDictFile::entry(int index)
{
    // An out-of-range index gives nullopt without marking the file damaged.
    if (index < 0 || index >= entryCount()) return std::nullopt;
    CWordPair pair;
    const fc::FlashcardStatus status = m_file.readEntry(static_cast<size_t>(index), pair);
    if (status == fc::FlashcardStatus::Ok) return pair;
    // Only the first failed read raises the handler, so a corrupt entry that is read again and
    // again prompts once.
    if (!m_damaged) {
        m_damaged = true;
        if (m_onDamaged) m_onDamaged();
    }
    return std::nullopt;
}

void CDictFile::resetRecordsets(int blockSize)
{
    // Order matters: attach resizes the bits and resets the index to 0, setBlockSize then derives
    // block and position from that index, and resetAll needs the resized array.
    for (auto& set : m_sets) {
        set->attach(this);
        set->setBlockSize(blockSize);
        set->resetAll(set->initialBit());
    }
}

std::filesystem::path CDictFile::statisticsPath(const std::filesystem::path& folder) const
{
    // The name comes from the dictionary file, which anyone may have written: a "/" in it must
    // not lead the statistics file out of its folder. Escaping "%" too keeps file names unique.
    std::string file;
    for (const char c : m_key) {
        if (c == '/') {
            file += "%2F";
        } else if (c == '%') {
            file += "%25";
        } else {
            file += c;
        }
    }
    // Exchange files and working files with the same key get separate statistics files, e.g. key
    // "ende_A/B" gives "ende_A%2FB_wfc.fcs" when isExchange() is false.
    return folder / (file + (isExchange() ? "_pdb" : "_wfc") + ".fcs");
}

StatisticsStatus CDictFile::loadStatistics(const std::filesystem::path& folder)
{
    // Progress is reset first, so a missing or unreadable statistics file leaves every slot in its
    // initial state.
    resetRecordsets(m_sets[0]->blockSize());
    StatisticsRecords records;
    const StatisticsStatus status = recallo::loadStatistics(statisticsPath(folder), records);
    if (status != StatisticsStatus::Ok) return status;
    // restore copies only as many bit bytes as the current entry count needs, so statistics from a
    // longer dictionary are cut to fit.
    for (int s = 0; s < kSlotCount; ++s) m_sets[static_cast<size_t>(s)]->restore(records[static_cast<size_t>(s)]);
    return status;
}

bool CDictFile::shouldSaveStatistics() const
{
    // Damaged, empty or skip-marked dictionaries write nothing, so their state never replaces a
    // statistics file.
    return isOpen() && !m_damaged && !m_skipStatistics && entryCount() > 0;
}

StatisticsStatus CDictFile::saveStatistics(const std::filesystem::path& folder, std::string* error) const
{
    StatisticsRecords records;
    for (int s = 0; s < kSlotCount; ++s) records[static_cast<size_t>(s)] = m_sets[static_cast<size_t>(s)]->record();
    return recallo::saveStatistics(statisticsPath(folder), records, error);
}

bool CDictFile::createFile(const std::filesystem::path& path, bool* exists, std::string* error)
{
    // The new file is marked editable and then opened like any other, which attaches the
    // recordsets to it.
    fc::WorkingFileWriter writer(m_rawName, m_language1, m_language2, fc::kWorkingFlagEditable);
    if (writer.createNew(path, exists, error) != fc::FlashcardStatus::Ok) return false;
    return open(path);
}

// skipIndex drops one entry, replaceIndex writes pair in its place, and with both negative pair is
// appended; pair must be non-null unless the call only skips.
EditStatus CDictFile::rewrite(int skipIndex, int replaceIndex, const CWordPair* pair)
{
    if (!isOpen() || !isEditable() || m_damaged) return EditStatus::NotEditable;
    const int count = entryCount();
    fc::WorkingFileWriter writer(m_file.name(), m_file.language1(), m_file.language2(), m_file.flags());
    for (int i = 0; i < count; ++i) {
        if (i == skipIndex) continue;
        fc::FlashcardStatus status;
        if (i == replaceIndex) {
            status = writer.add(*pair);
        } else {
            std::string_view raw;
            // Untouched entries are copied as their raw encoded bytes, without being decoded and
            // encoded again.
            status = m_file.rawEntry(static_cast<size_t>(i), raw);
            if (status == fc::FlashcardStatus::Ok) status = writer.addEncoded(raw);
        }
        if (status == fc::FlashcardStatus::TextTooLong) return EditStatus::TextTooLong;
        if (status == fc::FlashcardStatus::TooManyEntries) return EditStatus::TooManyEntries;
        if (status != fc::FlashcardStatus::Ok) return EditStatus::WriteFailed;
    }
    if (skipIndex < 0 && replaceIndex < 0) {
        const fc::FlashcardStatus status = writer.add(*pair);
        if (status == fc::FlashcardStatus::TextTooLong) return EditStatus::TextTooLong;
        if (status == fc::FlashcardStatus::TooManyEntries) return EditStatus::TooManyEntries;
        if (status != fc::FlashcardStatus::Ok) return EditStatus::WriteFailed;
    }
    // The new file replaces the old one by a rename over it, so the dictionary exists on disk
    // at every moment, either old or new.
    if (writer.writeTo(m_path) != fc::FlashcardStatus::Ok) return EditStatus::WriteFailed;
    fc::FlashcardFile reopened;
    // When reopening fails the new file is already on disk, but m_file keeps its previous handle.
    if (reopened.open(m_path, fc::kOpenAny) != fc::FlashcardStatus::Ok) return EditStatus::ReopenFailed;
    m_file = std::move(reopened);
    return EditStatus::Ok;
}

EditStatus CDictFile::addEntry(const CWordPair& pair)
{
    const EditStatus status = rewrite(-1, -1, &pair);
    if (status != EditStatus::Ok) return status;
    // The appended pair is the last entry; attach first grows each bit array to the new count and
    // moves the set back to entry 0.
    const int index = entryCount() - 1;
    for (auto& set : m_sets) {
        set->attach(this);
        set->setBit(index, set->initialBit());
    }
    return status;
}

EditStatus CDictFile::replaceEntry(int index, const CWordPair& pair)
{
    if (index < 0 || index >= entryCount()) return EditStatus::NoSuchEntry;
    const EditStatus status = rewrite(-1, index, &pair);
    if (status != EditStatus::Ok) return status;
    for (auto& set : m_sets) {
        // The replaced entry's progress starts over, and reloadCurrent refreshes the shown pair in
        // case it was the replaced one.
        set->setBit(index, set->initialBit());
        set->reloadCurrent();
    }
    return status;
}

EditStatus CDictFile::deleteEntry(int index)
{
    if (index < 0 || index >= entryCount()) return EditStatus::NoSuchEntry;
    // Taken before the rewrite, because afterwards entryCount is already one less.
    const int oldCount = entryCount();
    const EditStatus status = rewrite(index, -1, nullptr);
    if (status != EditStatus::Ok) return status;
    // The later words move down one place, and their progress moves with them.
    for (auto& set : m_sets) {
        // Deleting index 1 of 4 copies bit 2 to 1 and bit 3 to 2; bit 3 then lies past the new
        // count of 3.
        for (int i = index; i + 1 < oldCount; ++i) set->setBit(i, set->bit(i + 1));
        // The record is taken before attach, which would reset the index; 3 remaining entries keep
        // (3+7)/8 = 1 byte, and the block size is set again so restore derives block and position
        // from it.
        RecordsetRecord record = set->record();
        const int blockSize = set->blockSize();
        set->attach(this);
        record.bits.resize(static_cast<size_t>((entryCount() + 7) / 8));
        record.currentIndex = 0;
        set->setBlockSize(blockSize);
        set->restore(record);
    }
    return status;
}

} // namespace recallo
