#pragma once

#include "lexidesk/user_messages.h"

#include "dict/dict_interface.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvida {
class LocaleTable;
}

namespace lexidesk {

// One dictionary module found in the program folder.
struct ModuleRecord {
    std::u16string DisplayName;   // from the module's DictModuleInfo, at most 255 units
    std::string FileName;         // the library's file name, no folder
    int32_t Loaded = 0;           // 1 once bound
    uint32_t LanguagePair = 0;    // first language << 16 | second language
};

// The modules found by the scan, in scan order, at most 256. Not thread-safe.
class ModuleList {
public:
    static constexpr size_t kMaxRecords = 256;

    // False (nothing added) when the list is full.
    bool append(ModuleRecord record);
    void removeAt(size_t index);
    void clear() { m_records.clear(); }
    // Loaded of record `index`, 0 outside the list.
    int32_t loaded(size_t index) const { return index < m_records.size() ? m_records[index].Loaded : 0; }
    size_t count() const { return m_records.size(); }
    // Copies the display name into buffer (at most max - 1 units and a zero); the length.
    size_t displayName(size_t index, char16_t* buffer, size_t max) const;
    const ModuleRecord& at(size_t index) const { return m_records.at(index); }
    ModuleRecord& at(size_t index) { return m_records.at(index); }

private:
    std::vector<ModuleRecord> m_records;
};

// A plug-in library found by the scan (it exports "GetInfoPlugin").
struct PluginEntry {
    std::u16string displayName;
    std::filesystem::path path;
    uint32_t bitmap = 0;            // resource ids of the toolbar bitmaps, as the plug-in gave
    uint32_t highlightBitmap = 0;
    bool loaded = false;
};
using PluginList = std::vector<PluginEntry>;

// The module Lexidesk binds at start-up.
inline constexpr std::string_view kDefaultModuleFile = "Lexbase.so";

// Loads every "*.so" of `folder` once (in name order): plug-ins go to `plugins` (a library
// exporting both kinds counts as a plug-in only), dictionary modules to `modules`; every
// library is unloaded again. A folder without any library (or unreadable) shows
// "mbox_msg_Resources Error" (number 5) through `messages` and returns false.
bool ScanModules(const std::filesystem::path& folder, PluginList& plugins, ModuleList& modules,
                 const orvida::LocaleTable& locale, UserMessages* messages);

// Binds the first record whose file name equals `fileName` ignoring case: loads it for good,
// asks for interface version "3", opens the object and sets the filter to all. True with
// *dict set; false (library unloaded) when the record is missing, the library does not load,
// rejects the version or fails to open. The object belongs to the library, which stays
// loaded until the process ends.
bool BindModule(const std::filesystem::path& folder, ModuleList& modules, std::string_view fileName,
                orvida::DictInterface** dict);

// The start-up message for a failed BindModule: "mbox_msg_Dictionary Error" with number 3.
void reportBindFailure(const orvida::LocaleTable& locale, UserMessages* messages);

} // namespace lexidesk
