/*
 * Keeps the list of dictionaries offered to the user, which one is selected, and the game settings
 * for block size, random order and direction, reading them from and writing them to Settings. load
 * rebuilds the list from the dictionaries registry key and, on the first run, from .pdb files in
 * the scan folders; create and addFile extend it, and save writes the list back and stores each
 * dictionary's statistics. Entries are kept unique and ordered by their case-folded sort key, and
 * after every sort the selection is found again by pointer. Messages to the user go through
 * UserPrompts, with most texts passed through the Translator.
 */
#include "recallo/dict_list.h"

#include "recallo/spelling.h"

#include "common/codepage.h"
#include "common/flashcard/language.h"
#include "common/flashcard/working_file.h"
#include "common/folders.h"

#include <algorithm>
#include <system_error>

namespace recallo {

namespace fc = orvida::flashcard;
namespace fs = std::filesystem;

// Only the first "%s", or failing that the first "%d", is replaced; a format with neither comes
// back unchanged, e.g. "word pairs: %d" with "12" gives "word pairs: 12".
std::string formatText(std::string_view format, std::string_view value)
{
    std::string out(format);
    size_t pos = out.find("%s");
    if (pos == std::string::npos) pos = out.find("%d");
    if (pos != std::string::npos) out.replace(pos, 2, value);
    return out;
}

// Each state other than Ready maps to a message text and a caption; Ready gets two empty strings.
StateMessage stateMessage(DictState state)
{
    switch (state) {
    case DictState::Damaged: return {"This dictionary is currupted", "Info101"};
    case DictState::NotOpen: return {"Invalid dictionary", "Info102"};
    case DictState::NoneSelected: return {"No dictionary selected", "Info103"};
    case DictState::Empty: return {"This dictionary is empty", "Info104"};
    case DictState::Ready: break;
    }
    return {"", ""};
}

CDictList::CDictList(Settings& settings, DictListPlaces places, UserPrompts& prompts, const Translator& translator)
    : m_settings(settings), m_places(std::move(places)), m_prompts(prompts), m_translator(translator)
{
}

CDictList::~CDictList() = default;

void CDictList::attachHandlers(CDictFile& dict)
{
    // The handler captures this list, so it is valid only while the list exists.
    dict.setDamageHandler([this] { m_prompts.dictionaryDamaged(); });
}

std::unique_ptr<CDictFile> CDictList::openDictionary(const fs::path& path, bool skipStatistics)
{
    auto dict = std::make_unique<CDictFile>();
    dict->setSkipStatistics(skipStatistics);
    // The block size is set before open, because open applies slot 0's block size to every slot.
    for (int s = 0; s < kSlotCount; ++s) dict->recordset(GameSlot(s)).setBlockSize(m_blockSize);
    if (!dict->open(path)) return nullptr;
    attachHandlers(*dict);
    // A missing statistics file is not reported; only a damaged or unreadable one is, named by the
    // dictionary's key.
    if (!skipStatistics) {
        const StatisticsStatus status = dict->loadStatistics(m_places.statisticsFolder);
        if (status == StatisticsStatus::Damaged || status == StatisticsStatus::CannotRead) {
            m_prompts.message(m_translator.translate("Error while loading game statistics of") + " " + dict->key(),
                              m_translator.translate("Recallo"));
        }
    }
    return dict;
}

bool CDictList::hasSortKey(const std::string& sortKey) const
{
    // Both sides are uppercased, so sort keys that differ only in case count as duplicates.
    const std::string folded = upperCaseUtf8(sortKey);
    return std::any_of(m_dicts.begin(), m_dicts.end(),
                       [&](const auto& d) { return upperCaseUtf8(d->sortKey()) == folded; });
}

void CDictList::sortKeepingSelection()
{
    const CDictFile* selected = current();
    // stable_sort keeps entries with equal keys in their present order; since indexes change, the
    // selection is found again by pointer.
    std::stable_sort(m_dicts.begin(), m_dicts.end(), [](const auto& a, const auto& b) {
        return upperCaseUtf8(a->sortKey()) < upperCaseUtf8(b->sortKey());
    });
    // With nothing selected the pointer is null, no entry matches, and m_current stays -1.
    m_current = -1;
    for (int i = 0; i < size(); ++i) {
        if (m_dicts[static_cast<size_t>(i)].get() == selected) m_current = i;
    }
}

void CDictList::load(bool firstRun)
{
    m_dicts.clear();
    m_current = -1;
    std::string lastKey;
    if (!firstRun) {
        // The stored block size is clamped, so an out-of-range setting cannot produce an empty or
        // oversized block.
        m_blockSize = std::clamp(static_cast<int>(m_settings.readInt(setting::kBlockSize, kDefaultBlockSize)),
                                 kMinBlockSize, kMaxBlockSize);
        m_randomOrder = m_settings.readInt(setting::kRandomOrder, 0) != 0;
        m_invertDirection = m_settings.readInt(setting::kInvertDirection, 0) != 0;
        // Keys always contain "_", so the empty lastKey of a first run never matches and the first
        // entry gets selected.
        lastKey = m_settings.readText(setting::kLastDictionary, "");
    } else {
        m_blockSize = kDefaultBlockSize;
        m_randomOrder = m_invertDirection = false;
    }
    // The listed dictionaries; on the first run this is empty unless the command line
    // imported something before the window was ever opened.
    const orvida::RegistryKey key(m_settings.registry(), m_settings.dictionariesKey());
    for (const auto& [name, value] : key.values()) {
        // Only string values are read as paths; other value types are skipped.
        if (value.type != orvida::RegistryType::String && value.type != orvida::RegistryType::ExpandString) continue;
        auto dict = openDictionary(value.text, false);
        if (!dict) {
            m_prompts.message(formatText(m_translator.translate("Can not to load a dictionary file:\n%s"), value.text),
                              m_translator.translate("Info23"));
            continue;
        }
        // A second dictionary with the same sort key is dropped without a message, so the one
        // listed first wins.
        if (hasSortKey(dict->sortKey())) continue;
        m_dicts.push_back(std::move(dict));
    }
    if (firstRun) {
        bool first = true;
        for (const fs::path& folder : m_places.scanFolders) {
            std::vector<fs::path> found;
            std::error_code ec;
            // An error ends the scan of that folder without a message, so a missing folder simply
            // yields no files.
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                if (it->path().extension() == ".pdb") found.push_back(it->path());
            }
            // Sorting makes the order, and so which file counts as the first, independent of
            // directory iteration order.
            std::sort(found.begin(), found.end());
            for (const fs::path& path : found) {
                auto dict = openDictionary(path, true);
                // first is shared across all scan folders, so only the very first file found gets
                // a placeholder.
                if (!dict && first) {
                    // The first file is listed even when it does not open; choosing it then
                    // says "Invalid dictionary".
                    dict = std::make_unique<CDictFile>();
                    // The placeholder has no path and is never opened; its name is the file stem
                    // cut to the name byte limit, and both languages get the same fixed id.
                    dict->setIdentity(path.stem().string().substr(0, fc::kMaxNameBytes), 9, 9);
                }
                first = false;
                if (!dict || hasSortKey(dict->sortKey())) continue;
                // Scanned files were opened without reading statistics; here progress is reset to
                // the list's block size and saving is switched on for later progress.
                dict->resetRecordsets(m_blockSize);
                dict->setSkipStatistics(false);
                attachHandlers(*dict);
                m_dicts.push_back(std::move(dict));
            }
        }
    }
    // select clears m_invertDirection, so the value read from settings is kept here and put back
    // after selecting.
    const bool invert = m_invertDirection;
    sortKeepingSelection();
    // If the last dictionary is no longer listed, the first one in sorted order is selected.
    if (!selectByKey(lastKey) && !m_dicts.empty()) m_current = 0;
    m_invertDirection = invert;
}

void CDictList::saveStatisticsOf(CDictFile& dict)
{
    // Dictionaries that shouldSaveStatistics rejects are neither saved nor reported.
    if (!dict.shouldSaveStatistics()) return;
    std::string error;
    switch (dict.saveStatistics(m_places.statisticsFolder, &error)) {
    case StatisticsStatus::Ok: break;
    case StatisticsStatus::CannotCreateFolder:
        m_prompts.message("Error while saving a game statistics\nCan not create directory", "Recallo");
        break;
    case StatisticsStatus::CannotCreateFile:
        m_prompts.message(m_translator.translate("Game statistics does not saved\nCan not to create file"),
                          m_translator.translate("Recallo"));
        break;
    // Every other failure status shares one untranslated message.
    default: m_prompts.message("Error while saving game statistics", "Recallo"); break;
    }
}

void CDictList::save()
{
    m_settings.writeInt(setting::kBlockSize, static_cast<uint32_t>(m_blockSize));
    m_settings.writeInt(setting::kRandomOrder, m_randomOrder ? 1 : 0);
    m_settings.writeInt(setting::kInvertDirection, m_invertDirection ? 1 : 0);
    const CDictFile* cur = current();
    m_settings.writeText(setting::kLastDictionary, cur ? cur->key() : std::string());

    orvida::RegistryBatch batch;
    // Deleting and recreating the key in one batch drops values of dictionaries no longer listed;
    // each value is named by display name and holds an absolute path.
    batch.deleteKey(m_settings.dictionariesKey());
    batch.createKey(m_settings.dictionariesKey());
    for (const auto& dict : m_dicts) {
        // Placeholders have no path and are not stored.
        if (dict->path().empty()) continue;
        batch.setExpandString(m_settings.dictionariesKey(), dict->displayName(), fs::absolute(dict->path()).string());
    }
    m_settings.registry().apply(batch);
    // Statistics are written after the registry batch, each dictionary on its own, so one failure
    // does not stop the others.
    for (auto& dict : m_dicts) saveStatisticsOf(*dict);
}

CDictFile* CDictList::current()
{
    // A stale or negative index gives null rather than touching the vector.
    if (m_current < 0 || m_current >= size()) return nullptr;
    return m_dicts[static_cast<size_t>(m_current)].get();
}

bool CDictList::select(int index)
{
    if (index < 0 || index >= size()) return false;
    m_current = index;
    // Selecting any dictionary turns inverted direction off.
    m_invertDirection = false;
    return true;
}

bool CDictList::selectByKey(std::string_view key)
{
    // The search runs from the end, so with equal keys the later entry in sorted order is
    // selected.
    for (int i = size() - 1; i >= 0; --i) {
        if (m_dicts[static_cast<size_t>(i)]->key() == key) return select(i);
    }
    return false;
}

DictState CDictList::state() const
{
    // The checks go from no selection through not open and damaged to empty, so each state hides
    // the ones after it.
    if (m_current < 0 || m_current >= size()) return DictState::NoneSelected;
    const CDictFile& dict = *m_dicts[static_cast<size_t>(m_current)];
    if (!dict.isOpen()) return DictState::NotOpen;
    if (dict.isDamaged()) return DictState::Damaged;
    if (dict.entryCount() == 0) return DictState::Empty;
    return DictState::Ready;
}

namespace {

std::string trimmed(std::string_view s)
{
    // Only ASCII space, tab, carriage return and line feed are trimmed.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Names become file names: keep them portable and free of path syntax.
bool isValidFileName(std::string_view name)
{
    // Rejects empty names, "." and "..", any leading dot, control bytes below 0x20 and the
    // characters reserved in Windows file names.
    if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    });
}

} // namespace

CreateResult CDictList::create(std::string_view nameUtf8, uint16_t language1, uint16_t language2, int* index)
{
    // The name field holds at most 15 characters, and what it holds is trimmed.
    std::u16string text = orvida::codepage::utf8ToUtf16(trimmed(nameUtf8));
    // The cut counts UTF-16 units, and the result is trimmed again because the cut can leave
    // trailing spaces.
    if (text.size() > fc::kMaxNameBytes) text.resize(fc::kMaxNameBytes);
    const std::string name = trimmed(orvida::codepage::utf16ToUtf8(text));
    if (name.empty()) return CreateResult::EmptyName;
    text = orvida::codepage::utf8ToUtf16(name);
    bool lossy = false;
    // The name is stored in the first language's code page; a character it cannot hold sets lossy,
    // and the file name check runs on these raw bytes because the key built from them becomes the
    // file name.
    const std::string raw = orvida::codepage::fromUtf16(text, fc::languageCodePage(language1), &lossy);
    if (lossy || !isValidFileName(raw)) return CreateResult::InvalidName;

    auto dict = std::make_unique<CDictFile>();
    dict->setIdentity(raw, language1, language2);
    // Statistics stay off until the file exists and progress has been reset below.
    dict->setSkipStatistics(true);
    // The duplicate check comes before anything touches the disk, so a duplicate creates no folder
    // or file.
    if (hasSortKey(dict->sortKey())) return CreateResult::DuplicateInList;
    if (!orvida::createFolders(m_places.userDictionaries)) return CreateResult::CannotCreate;
    bool exists = false;
    std::string error;
    // The file is named key + ".wfc"; exists tells an already existing file apart from other
    // failures.
    if (!dict->createFile(m_places.userDictionaries / (dict->key() + ".wfc"), &exists, &error)) {
        return exists ? CreateResult::FileExists : CreateResult::CannotCreate;
    }
    dict->resetRecordsets(m_blockSize);
    dict->setSkipStatistics(false);
    attachHandlers(*dict);
    CDictFile* added = dict.get();
    m_dicts.push_back(std::move(dict));
    sortKeepingSelection();
    // The new dictionary's index is found by pointer after sorting, because sorting can move it
    // anywhere.
    if (index) {
        for (int i = 0; i < size(); ++i) {
            if (m_dicts[static_cast<size_t>(i)].get() == added) *index = i;
        }
    }
    return CreateResult::Ok;
}

AddResult CDictList::addFile(const fs::path& path, int* index)
{
    // The file is opened without reading statistics, so its progress starts fresh at the list's
    // block size.
    auto dict = openDictionary(path, true);
    if (!dict) return AddResult::CannotOpen;
    if (hasSortKey(dict->sortKey())) return AddResult::Duplicate;
    // Unknown languages do not stop the add; only the result tells the caller.
    const bool unknown = fc::findLanguage(dict->language1()) == nullptr || fc::findLanguage(dict->language2()) == nullptr;
    dict->resetRecordsets(m_blockSize);
    dict->setSkipStatistics(false);
    CDictFile* added = dict.get();
    m_dicts.push_back(std::move(dict));
    sortKeepingSelection();
    if (index) {
        for (int i = 0; i < size(); ++i) {
            if (m_dicts[static_cast<size_t>(i)].get() == added) *index = i;
        }
    }
    return unknown ? AddResult::AddedUnknownLanguage : AddResult::Added;
}

bool CDictList::remove(int index)
{
    // The selected dictionary cannot be removed.
    if (index < 0 || index >= size() || index == m_current) return false;
    m_dicts.erase(m_dicts.begin() + index);
    // Removing an entry before the selection shifts it down one, so m_current keeps pointing at
    // the same dictionary.
    if (m_current > index) --m_current;
    return true;
}

std::string CDictList::infoText(int index) const
{
    const CDictFile& dict = at(index);
    // Three lines: the language pair, the translated word "Dictionary" with the name in quotes,
    // and the translated "word pairs" format filled with the entry count.
    return std::string(fc::languageName(dict.language1())) + "<->" + std::string(fc::languageName(dict.language2())) +
           "\n" + m_translator.translate("Dictionary") + " '" + dict.name() + "'\n" +
           formatText(m_translator.translate("word pairs"), std::to_string(dict.entryCount()));
}

void CDictList::setBlockSize(int size)
{
    // Unlike load, the clamped value is written to settings at once.
    m_blockSize = std::clamp(size, kMinBlockSize, kMaxBlockSize);
    m_settings.writeInt(setting::kBlockSize, static_cast<uint32_t>(m_blockSize));
}

void CDictList::setRandomOrder(bool on)
{
    m_randomOrder = on;
    m_settings.writeInt(setting::kRandomOrder, on ? 1 : 0);
}

void CDictList::setInvertDirection(bool on)
{
    m_invertDirection = on;
    m_settings.writeInt(setting::kInvertDirection, on ? 1 : 0);
}

} // namespace recallo
