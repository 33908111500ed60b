#pragma once

#include "recallo/dict_file.h"
#include "recallo/settings.h"
#include "recallo/translator.h"
#include "recallo/user_prompts.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The list of dictionaries, the current one, and the settings that apply to all of them.
namespace recallo {

// Where the list finds and keeps its files.
struct DictListPlaces {
    std::filesystem::path statisticsFolder;      // the user data folder
    std::filesystem::path userDictionaries;      // new working dictionaries go here
    std::vector<std::filesystem::path> scanFolders; // searched for *.pdb on the first run
};

// Whether the current dictionary can be drilled. The numbers are those the games test.
enum class DictState { Ready = 0, Damaged = -1, NotOpen = -2, NoneSelected = -3, Empty = -4 };

enum class CreateResult { Ok, EmptyName, InvalidName, FileExists, CannotCreate, DuplicateInList };
enum class AddResult { Added, AddedUnknownLanguage, CannotOpen, Duplicate };

// The message and caption keys of a state other than Ready.
struct StateMessage {
    std::string_view text;
    std::string_view caption;
};
[[nodiscard]] StateMessage stateMessage(DictState state);

// Owns the dictionaries, kept sorted by sort key (case-insensitive, unique). Not thread-safe.
class CDictList {
public:
    CDictList(Settings& settings, DictListPlaces places, UserPrompts& prompts, const Translator& translator);
    ~CDictList();
    CDictList(const CDictList&) = delete;
    CDictList& operator=(const CDictList&) = delete;

    // First run: scans the scan folders for *.pdb. Otherwise: opens every listed path (a path
    // that does not open is reported and dropped) and reads the settings. Then sorts and
    // selects last_dictionary, else the first dictionary.
    void load(bool firstRun);
    // Writes the settings, rewrites the registry list and saves every dictionary's statistics.
    void save();

    int size() const { return static_cast<int>(m_dicts.size()); }
    CDictFile& at(int index) { return *m_dicts.at(static_cast<size_t>(index)); }
    const CDictFile& at(int index) const { return *m_dicts.at(static_cast<size_t>(index)); }
    int currentIndex() const { return m_current; }
    CDictFile* current();
    // Makes a dictionary current and clears the invert-direction flag.
    bool select(int index);
    // The last dictionary whose key equals `key` exactly.
    bool selectByKey(std::string_view key);
    DictState state() const;

    // A new empty working dictionary in the user's dictionaries folder (name trimmed, at
    // most 15 characters). *index receives its place in the list.
    CreateResult create(std::string_view nameUtf8, uint16_t language1, uint16_t language2, int* index = nullptr);
    // Lists an existing file of either form (with fresh progress).
    AddResult addFile(const std::filesystem::path& path, int* index = nullptr);
    // Removes a dictionary from the list (not the current one); the file stays.
    bool remove(int index);
    // "English<->Bulgarian\nDictionary 'Name'\n12 word pairs", translated.
    std::string infoText(int index) const;

    int blockSize() const { return m_blockSize; }
    bool randomOrder() const { return m_randomOrder; }
    bool invertDirection() const { return m_invertDirection; }
    void setBlockSize(int size);
    void setRandomOrder(bool on);
    void setInvertDirection(bool on);

    const DictListPlaces& places() const { return m_places; }
    Settings& settings() { return m_settings; }

private:
    std::unique_ptr<CDictFile> openDictionary(const std::filesystem::path& path, bool skipStatistics);
    bool hasSortKey(const std::string& sortKey) const;
    void sortKeepingSelection();
    void saveStatisticsOf(CDictFile& dict);
    void attachHandlers(CDictFile& dict);

    Settings& m_settings;
    DictListPlaces m_places;
    UserPrompts& m_prompts;
    const Translator& m_translator;
    std::vector<std::unique_ptr<CDictFile>> m_dicts;
    int m_current = -1;
    int m_blockSize = kDefaultBlockSize;
    bool m_randomOrder = false;
    bool m_invertDirection = false;
};

// Fills the first "%s" or "%d" of a translated format with `value` (the others stay).
[[nodiscard]] std::string formatText(std::string_view format, std::string_view value);

} // namespace recallo
