/*
 * Finds the shared libraries in a folder, loads each one in name order, and sorts it into one of
 * two kinds by the entry point it exports. A library with a plugin info function becomes a plugin
 * entry; one with a dictionary info function becomes a module record. Each library is unloaded
 * again after its scan, and a module record keeps only the library's file name. BindModule later
 * matches a record by that name, ignoring ASCII case, and loads it again. It then opens the
 * dictionary object it hands out and pins the library so the object stays usable. Both lists are
 * capped at kMaxRecords, and failures are reported through localized message boxes when a
 * UserMessages sink is given.
 */
#include "lexidesk/module_binding.h"

#include "lexidesk/word_text.h"

#include "common/dynamic_library.h"
#include "common/locale_table.h"

#include <algorithm>
#include <cstring>

namespace lexidesk {

bool ModuleList::append(ModuleRecord record)
{
    // Once the cap is reached the record is refused; ScanModules ignores the result, so any module
    // beyond the cap is simply not listed.
    if (m_records.size() >= kMaxRecords) return false;
    m_records.push_back(std::move(record));
    return true;
}

void ModuleList::removeAt(size_t index)
{
    // An out-of-range index is ignored rather than treated as an error.
    if (index < m_records.size()) m_records.erase(m_records.begin() + ptrdiff_t(index));
}

size_t ModuleList::displayName(size_t index, char16_t* buffer, size_t max) const
{
    // With no room even for the terminator, nothing is written.
    if (max == 0) return 0;
    // An out-of-range index yields an empty, terminated string and length 0.
    if (index >= m_records.size()) {
        buffer[0] = 0;
        return 0;
    }
    toBuffer(m_records[index].DisplayName, buffer, max);
    // The returned length is the name length clipped to max - 1, e.g. a 10-unit name with max 4
    // gives 3.
    return std::min(m_records[index].DisplayName.size(), max - 1);
}

namespace {

// "GetInfoPlugin" fills a zeroed record: 6 bytes not read, the name (255 units and a zero),
// then the two bitmap resource ids.
struct PluginInfoRecord {
    unsigned char unused[6];
    char16_t name[255];
    uint32_t bitmap;
    uint32_t highlightBitmap;
};
// These fix the layout the plugin writes into: the name starts at 6, and 6 + 255 * 2 = 516 is the
// first bitmap id. Two 4-byte ids then bring the total to 524.
static_assert(offsetof(PluginInfoRecord, name) == 6);
static_assert(offsetof(PluginInfoRecord, bitmap) == 516);
static_assert(sizeof(PluginInfoRecord) == 524);
using GetInfoPluginFn = void (*)(void*);

// Only ASCII A-Z are folded; any other byte must match exactly, and strings of different length
// never match.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// Without a message sink the error is dropped; the key and number are passed to the locale's
// error-code formatter.
void showError(const orvida::LocaleTable& locale, UserMessages* messages, std::u16string_view key, int number)
{
    if (messages)
        messages->showMessage(MessageIcon::Error, locale.Translate(u"mbox_capt_Error"),
                              locale.FormatErrorCode(key, number));
}

} // namespace

// Returns false only when the folder holds no ".so" file at all. Libraries that fail to load, or
// that export neither entry point, are skipped without a message.
bool ScanModules(const std::filesystem::path& folder, PluginList& plugins, ModuleList& modules,
                 const orvida::LocaleTable& locale, UserMessages* messages)
{
    std::vector<std::string> files;
    std::error_code ec;
    // An iteration error ends the scan with whatever names were gathered so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The size check excludes a file named just ".so"; directories are left out.
        if (name.size() > 3 && name.ends_with(".so") && it->is_regular_file(ec)) files.push_back(name);
    }
    if (files.empty()) {
        showError(locale, messages, u"mbox_msg_Resources Error", 5);
        return false;
    }
    // Sorting makes the scan order, and thus the list order, independent of directory order.
    std::sort(files.begin(), files.end());
    for (const std::string& name : files) {
        orvida::DynamicLibrary lib;
        if (!lib.load(folder / name)) continue;
        // The plugin entry point is checked first, so a library exporting both is listed only as a
        // plugin.
        if (auto info = lib.function<GetInfoPluginFn>("GetInfoPlugin")) {
            // Plugins share the module cap; extra plugins are skipped, but their libraries are
            // still loaded and unloaded.
            if (plugins.size() >= ModuleList::kMaxRecords) continue;
            PluginInfoRecord record;
            // The record is zeroed before the call so that any field the plugin leaves alone reads
            // as zero.
            std::memset(&record, 0, sizeof record);
            info(&record);
            plugins.push_back({fromBuffer(record.name, 255), folder / name, record.bitmap, record.highlightBitmap, false});
        } else if (auto dictInfo = lib.function<DllGetDictInfoFn>(orvida::kDllGetDictInfoName)) {
            const orvida::DictModuleInfo* m = dictInfo();
            if (!m) continue;
            ModuleRecord record;
            record.DisplayName = fromBuffer(m->displayName, 255);
            record.FileName = name;
            // The first language goes in the high 16 bits, e.g. first 1 and second 2 give
            // 0x00010002.
            record.LanguagePair = uint32_t(m->firstLanguage) << 16 | m->secondLanguage;
            modules.append(std::move(record));
        }
    }
    return true;
}

// Only the first record whose file name matches is tried; dict is written only on success.
bool BindModule(const std::filesystem::path& folder, ModuleList& modules, std::string_view fileName,
                orvida::DictInterface** dict)
{
    for (size_t i = 0; i < modules.count(); ++i) {
        ModuleRecord& record = modules.at(i);
        if (!equalsIgnoringCase(record.FileName, fileName)) continue;
        orvida::DynamicLibrary lib;
        // A load failure ends the search at once; later records with the same name are not tried.
        if (!lib.load(folder / record.FileName)) return false;
        auto get = lib.function<DllGetDictFuncFn>(orvida::kDllGetDictFuncName);
        orvida::DictInterface* object = get ? get(orvida::kDictInterfaceVersion) : nullptr;
        if (!object || !object->Open()) return false; // lib unloads here
        // All bits set, so the filter hides no part of speech.
        object->SetFilter(-1);
        record.Loaded = 1;
        // Pinning the library must come before lib is destroyed, or the returned object's code
        // would be unloaded with it.
        lib.keepLoaded();
        *dict = object;
        return true;
    }
    return false;
}

// Bind failures use their own message key and code, distinct from the empty-folder error of
// ScanModules.
void reportBindFailure(const orvida::LocaleTable& locale, UserMessages* messages)
{
    showError(locale, messages, u"mbox_msg_Dictionary Error", 3);
}

} // namespace lexidesk
