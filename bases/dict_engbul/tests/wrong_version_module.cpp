// A dictionary module that offers only interface version 2: listed by a scan, never bound.
#include "dict/dict_interface.h"

extern "C" __attribute__((visibility("default"))) orvida::DictModuleInfo* DllGetDictInfo()
{
    static orvida::DictModuleInfo info{orvida::kLangEnglish, orvida::kLangBulgarian, 1, 1, u"Old", 0};
    return &info;
}

extern "C" __attribute__((visibility("default"))) orvida::DictInterface* DllGetDictFunc(const char16_t* version)
{
    (void)version;
    return nullptr;
}
