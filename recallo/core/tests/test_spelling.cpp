#include "recallo/spelling.h"

#include <gtest/gtest.h>

using recallo::SpellingVerdict;

namespace {

struct Case {
    const char* typed;
    const char* expected;
    SpellingVerdict verdict;
};

const Case kCases[] = {
    {"Ice Cream", "ice-cream", SpellingVerdict::Correct},
    {"ice-cream", "ice-cream", SpellingVerdict::Correct},
    {"  ICE_CREAM! ", "ice-cream", SpellingVerdict::Correct},
    {"ice cram", "ice-cream", SpellingVerdict::OneMistake},     // one letter missing
    {"ice creeam", "ice-cream", SpellingVerdict::OneMistake},   // one letter too many
    {"ice crean", "ice-cream", SpellingVerdict::OneMistake},    // one letter wrong
    {"ise kream", "ice-cream", SpellingVerdict::Wrong},         // two letters wrong
    {"ice crxm", "ice-cream", SpellingVerdict::Wrong},          // a wrong and a missing letter
    {"icecreamx", "ice-cream", SpellingVerdict::OneMistake},    // extra letter at the end
    {"xicecream", "ice-cream", SpellingVerdict::OneMistake},    // extra letter at the start
    {"", "ice-cream", SpellingVerdict::Wrong},
    {"...", "ice-cream", SpellingVerdict::Wrong},
    {"ябълка", "Ябълка", SpellingVerdict::Correct},             // Cyrillic case
    {"ЯБЪЛКА", "ябълка", SpellingVerdict::Correct},
    {"ябълко", "ябълка", SpellingVerdict::OneMistake},
    {"straße", "STRASSE", SpellingVerdict::Wrong},              // no folding of ß to SS
    {"ÉCOLE", "école", SpellingVerdict::Correct},               // Latin-1 letters
    {"Łódź", "ŁÓDŹ", SpellingVerdict::Correct},                 // Latin Extended-A
    {"ΚΑΛΗΜΈΡΑ", "καλημέρα", SpellingVerdict::Correct},        // Greek with tonos
};

} // namespace

TEST(Spelling, JudgesTypedAnswers)
{
    for (const Case& c : kCases) {
        EXPECT_EQ(recallo::judgeSpelling(c.typed, c.expected), c.verdict)
            << "typed '" << c.typed << "' expected '" << c.expected << "'";
    }
}

TEST(Spelling, KeyRemovesTheIgnoredCharactersAndUpperCases)
{
    EXPECT_EQ(recallo::spellingKey(" a (b),!?:;.><-@#$%^&*_+=|'\"\\/c "), "ABC");
}
