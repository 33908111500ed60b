#include "lexidesk/lexicon.h"

namespace lexidesk {

Lexicon::~Lexicon()
{
    // The merged dictionary writes its alphabet files while its members still live.
    m_merged.reset();
}

Lexicon::OpenResult Lexicon::open(const Options& options, const orvida::LocaleTable& locale,
                                  UserMessages* messages, orvida::DictInterface* module)
{
    auto guard = lock();
    if (!module) {
        if (!ScanModules(options.programFolder, m_plugins, m_modules, locale, messages))
            return OpenResult::NoLibraries;
        if (!BindModule(options.programFolder, m_modules, options.moduleFile, &module)) {
            reportBindFailure(locale, messages);
            return OpenResult::BindFailed;
        }
    }
    m_module = module;
    // A freshly opened module looks up its first language; the pair is named in that order.
    orvida::LanguagePairInfo info{};
    module->GetDictionaryInfo(&info);
    module->SetDirection(info.firstLanguage);
    m_rc.Create(module->GetSourceLanguage(), module->GetTargetLanguage(), options.userFolder);
    m_rc.LoadOrReset();
    m_user.Create(module, options.userFolder);
    m_user.LoadOrReset();
    m_merged = std::make_unique<MergedDict>(options.userFolder);
    m_merged->AddDictionary(module);
    m_merged->AddDictionary(&m_user);
    m_merged->SetDirection(module->GetSourceLanguage());
    return OpenResult::Ok;
}

} // namespace lexidesk
