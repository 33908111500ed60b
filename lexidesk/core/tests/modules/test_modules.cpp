// Tiny libraries for the module scan and binding tests, one source built several times with
// different exports (see CMakeLists.txt): a plug-in, a plug-in that is also a dictionary, a
// dictionary that rejects every interface version, and a working dictionary over the fake.
#include "dict/dict_interface.h"

#include "fake_dict.h"

#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

#if defined(TEST_DICT)
namespace {
void fillInfo(orvida::DictModuleInfo& info, const char16_t* name)
{
    std::memset(&info, 0, sizeof info);
    info.firstLanguage = orvida::kLangEnglish;
    info.secondLanguage = orvida::kLangBulgarian;
    info.field1 = info.field2 = 1;
    for (int i = 0; name[i] && i < 255; ++i) info.displayName[i] = name[i];
}
} // namespace
#endif

#if defined(TEST_PLUGIN)
EXPORT void GetInfoPlugin(void* record)
{
    const char16_t name[] = u"Grammar plug-in";
    std::memcpy(static_cast<char*>(record) + 6, name, sizeof name);
}
#endif

#if defined(TEST_DICT)
#if defined(TEST_REJECT_VERSION)
#define TEST_DICT_NAME u"Old interface"
#elif defined(TEST_PLUGIN)
#define TEST_DICT_NAME u"Both kinds"
#else
#define TEST_DICT_NAME u"Test dictionary"
#endif

EXPORT orvida::DictModuleInfo* DllGetDictInfo()
{
    static orvida::DictModuleInfo info;
    fillInfo(info, TEST_DICT_NAME);
    return &info;
}

EXPORT orvida::DictInterface* DllGetDictFunc(const char16_t* version)
{
#if defined(TEST_REJECT_VERSION)
    (void)version;
    return nullptr;
#else
    static lexidesk::test::FakeDict dict(lexidesk::test::sampleEnglish(), lexidesk::test::sampleBulgarian());
    return std::u16string_view(version) == orvida::kDictInterfaceVersion ? &dict : nullptr;
#endif
}
#endif
