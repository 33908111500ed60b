#pragma once

#include "dict/dict_interface.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace lexidesk::test {

// One dictionary under test: the object, what must be alive for it, and facts the suite
// checks against (a headword that exists in the first language).
struct DictUnderTest {
    orvida::DictInterface* dict = nullptr;
    std::shared_ptr<void> keepAlive;
    std::u16string knownWord;
    bool isModule = true; // modules report kind 2 and the main-dictionary flag
};

using DictFactory = std::function<DictUnderTest()>;

} // namespace lexidesk::test

class DictConformance : public ::testing::TestWithParam<std::pair<const char*, lexidesk::test::DictFactory>> {
protected:
    void SetUp() override { t = GetParam().second(); }
    orvida::DictInterface& d() { return *t.dict; }
    lexidesk::test::DictUnderTest t;
};

