#pragma once

#include "lexidesk/dictionary_lock.h"
#include "lexidesk/merged_dict.h"
#include "lexidesk/module_binding.h"
#include "lexidesk/rc_word_list.h"
#include "lexidesk/user_dictionary.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace orvida {
class LocaleTable;
}

namespace lexidesk {

// Lexidesk's dictionaries as one object: the bound module, the RC word list, the user
// dictionary and the merged dictionary over both, set up in the start-up order. Every use of
// the dictionaries (look-ups, redraws, the "Results For Word" worker) takes lock() first:
// dictionary objects are not thread-safe.
class Lexicon {
public:
    enum class OpenResult { Ok, NoLibraries, BindFailed };

    struct Options {
        std::filesystem::path programFolder;  // where the modules are
        std::filesystem::path userFolder;     // per-user files (must exist)
        std::string moduleFile = std::string(kDefaultModuleFile);
    };

    Lexicon() = default;
    ~Lexicon();
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;

    // Scans, binds the module (or uses `module` when given: tests), loads the RC word list and
    // the user dictionary (unusable files replaced by empty ones) and builds the merged
    // dictionary. Failures are also told through `messages` with their numbered texts.
    OpenResult open(const Options& options, const orvida::LocaleTable& locale, UserMessages* messages,
                    orvida::DictInterface* module = nullptr);

    std::unique_lock<DictionaryLock> lock() { return std::unique_lock(m_mutex); }
    DictionaryLock& mutex() { return m_mutex; }
    MergedDict& dict() { return *m_merged; }
    UserDictionary& user() { return m_user; }
    RcWordList& rcList() { return m_rc; }
    orvida::DictInterface& module() { return *m_module; }
    const ModuleList& modules() const { return m_modules; }
    const PluginList& plugins() const { return m_plugins; }

private:
    DictionaryLock m_mutex;
    ModuleList m_modules;
    PluginList m_plugins;
    orvida::DictInterface* m_module = nullptr;
    RcWordList m_rc;
    UserDictionary m_user;
    std::unique_ptr<MergedDict> m_merged;
};

} // namespace lexidesk
