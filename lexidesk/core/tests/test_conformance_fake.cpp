// The DictInterface suite on the fake module, the user dictionary and the merged dictionary
// over them (the suite on Lexbase is in test_lexbase.cpp).
#include "lexidesk/merged_dict.h"
#include "lexidesk/user_dictionary.h"

#include "dict_conformance.h"
#include "fake_dict.h"
#include "test_support.h"

using namespace lexidesk;
using namespace lexidesk::test;

namespace {

// Shared owns everything one dictionary under test depends on, and the DictUnderTest keeps it
// alive through the shared_ptr. Members are destroyed in reverse order, so merged goes first, then
// the user dictionary, the module and finally the folder the user dictionary lives in.
struct Shared {
    TempFolder dir;
    FakeDict module{sampleEnglish(), sampleBulgarian()};
    UserDictionary user;
    std::unique_ptr<MergedDict> merged;
};

DictUnderTest fakeModule()
{
    auto s = std::make_shared<Shared>();
    s->module.Open();
    // The known word is "cat", and true is the flag the suite compares with isMainDictionary.
    return {&s->module, s, u"cat", true};
}

DictUnderTest userDictionary()
{
    auto s = std::make_shared<Shared>();
    s->module.Open();
    s->user.Create(&s->module, s->dir.path());
    // The user dictionary has its own word list, so its known word is "house"; "cat" is given two
    // translations.
    s->user.AddPair(u"cat", u"котка", 5);
    s->user.AddPair(u"cat", u"бълвам", 3);
    s->user.AddPair(u"dog", u"куче", 5);
    s->user.AddPair(u"house", u"къща", 5);
    s->user.AddPair(u"zebra", u"зебра", 5);
    return {&s->user, s, u"house", false};
}

DictUnderTest mergedDictionary()
{
    auto s = std::make_shared<Shared>();
    s->module.Open();
    s->user.Create(&s->module, s->dir.path());
    s->user.AddPair(u"cat", u"котка", 5);
    s->user.AddPair(u"house", u"къща", 5);
    // The module is added first and the user dictionary second, which makes the user dictionary
    // member 1 of the merge.
    s->merged = std::make_unique<MergedDict>(s->dir.path());
    s->merged->AddDictionary(&s->module);
    s->merged->AddDictionary(&s->user);
    return {s->merged.get(), s, u"house", true};
}

} // namespace

// The lambda names each instance after the pair's first string, such as Module or User.
INSTANTIATE_TEST_SUITE_P(All, DictConformance,
                         ::testing::Values(std::pair<const char*, DictFactory>{"Module", fakeModule},
                                           std::pair<const char*, DictFactory>{"User", userDictionary},
                                           std::pair<const char*, DictFactory>{"Merged", mergedDictionary}),
                         [](const auto& p) { return std::string(p.param.first); });
