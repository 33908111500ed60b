// Lexidesk over the real dictionary module: the DictInterface suite on Lexbase, the user
// dictionary and the merged dictionary bound as the program binds them; real articles piece by
// piece; and the lexidesk program's --lookup end to end.
#include "lexidesk/article.h"
#include "lexidesk/lexicon.h"
#include "lexidesk/lookup.h"
#include "lexidesk/text_search.h"
#include "lexidesk/word_text.h"

#include "dict_conformance.h"
#include "test_support.h"

#include "common/locale_table.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace lexidesk;
using namespace lexidesk::test;

namespace {

// LEXIDESK_PROGRAM_FOLDER is a compile-time path that Lexicon is opened with as its program
// folder.
const std::filesystem::path kProgramFolder = LEXIDESK_PROGRAM_FOLDER;

// Bound opens a Lexicon over the program folder with a fresh temporary user folder.
struct Bound {
    TempFolder dir;
    orvida::LocaleTable locale{orvida::LocaleTable::Variant::Lexidesk};
    Lexicon lexicon;
    Bound()
    {
        Lexicon::Options o;
        o.programFolder = kProgramFolder;
        o.userFolder = dir.path();
        // ASSERT macros cannot be used in a constructor, so a failed open aborts the run.
        if (lexicon.open(o, locale, nullptr) != Lexicon::OpenResult::Ok) std::abort();
    }
};

// The module is one static object per process: every factory resets what tests change.
DictUnderTest lexbase()
{
    auto b = std::make_shared<Bound>();
    // A previous test may have left a filter or direction on the shared module, so both are reset
    // here.
    b->lexicon.module().SetFilter(-1);
    b->lexicon.module().SetDirection(orvida::kLangEnglish);
    return {&b->lexicon.module(), b, u"cat", true};
}

DictUnderTest userOverLexbase()
{
    auto b = std::make_shared<Bound>();
    b->lexicon.module().SetFilter(-1);
    auto& u = b->lexicon.user();
    // The Lexicon's user dictionary starts empty in its new folder, so these pairs are all it
    // holds; "cat" gets two translations.
    u.AddPair(u"cat", u"котка", 5);
    u.AddPair(u"cat", u"бия с камшик", 3);
    u.AddPair(u"house", u"къща", 5);
    u.AddPair(u"zebra", u"зебра", 5);
    return {&u, b, u"house", false};
}

DictUnderTest mergedOverLexbase()
{
    auto b = std::make_shared<Bound>();
    // Resetting the filter through the merged dictionary; the known word is the one the user adds
    // here, so the suite looks it up through the merge.
    b->lexicon.dict().SetFilter(-1);
    b->lexicon.user().AddPair(u"housemate", u"съквартирант", 5);
    return {&b->lexicon.dict(), b, u"housemate", true};
}

// Same as headword in the fake suite, but takes an EntryId, so it also serves merged ids.
std::u16string word(orvida::DictInterface& d, EntryId id)
{
    orvida::WordRecord r;
    d.GetWord(id, &r);
    return fromBuffer(r.word, 256);
}

} // namespace

// The prefix Lexbase keeps these instances apart from the ones over the fake module.
INSTANTIATE_TEST_SUITE_P(Lexbase, DictConformance,
                         ::testing::Values(std::pair<const char*, DictFactory>{"Module", lexbase},
                                           std::pair<const char*, DictFactory>{"User", userOverLexbase},
                                           std::pair<const char*, DictFactory>{"Merged", mergedOverLexbase}),
                         [](const auto& p) { return std::string(p.param.first); });

TEST(LexbaseArticles, RealWordsPieceByPiece)
{
    Bound b;
    MergedDict& d = b.lexicon.dict();
    const EntryId cat = d.Search(u"cat", nullptr, 0);
    ASSERT_EQ(word(d, cat), u"cat");
    // With true the article includes the transcription piece, which is why piece 1 is a
    // Transcription.
    const Article a = buildArticle(d, cat, true);
    ASSERT_GE(a.pieces.size(), 6u);
    EXPECT_EQ(a.pieces[0].kind, PieceKind::Headword);
    EXPECT_EQ(a.pieces[0].text, u"cat ");
    EXPECT_EQ(a.pieces[1].kind, PieceKind::Transcription);
    EXPECT_EQ(a.pieces[2].text, u"\n[N]") << "nouns first";
    std::vector<std::u16string> nouns, links;
    bool sawVerb = false;
    for (const LinkRecord& p : a.pieces) {
        if (p.kind == PieceKind::PartOfSpeech && p.text == u"\n[V]") sawVerb = true;
        // Translations count as nouns only until the first "\n[V]" piece.
        if (p.kind == PieceKind::Translation && !sawVerb) {
            // substr(7) drops the newline and six spaces of "\n      котка", leaving the Bulgarian
            // word.
            nouns.push_back(p.text.substr(7));
            EXPECT_EQ(p.language, orvida::kLangBulgarian);
            orvida::WordRecord r;
            d.GetTargetWord(p.entry, &r);
            EXPECT_EQ(fromBuffer(r.word, 256), p.text.substr(7)) << "the link opens that very word";
        }
        if (p.kind == PieceKind::Link) {
            links.push_back(p.text);
            EXPECT_EQ(p.language, orvida::kLangEnglish);
            // Each link leads to an English entry whose headword contains "cat", such as a phrase.
            EXPECT_TRUE(word(d, p.entry).find(u"cat") != std::u16string::npos) << toUtf8(word(d, p.entry));
        }
    }
    EXPECT_NE(std::find(nouns.begin(), nouns.end(), u"котка"), nouns.end());
    EXPECT_TRUE(sawVerb);
    ASSERT_FALSE(links.empty());
    EXPECT_TRUE(links[0].starts_with(u"\n\t\n  - "));

    // Bulgarian to English: котка leads back to cat.
    d.SetDirection(orvida::kLangBulgarian);
    // After the direction change, Search looks in the Bulgarian word list.
    const EntryId kotka = d.Search(u"котка", nullptr, 0);
    const Article back = buildArticle(d, kotka, true);
    bool found = false;
    for (const LinkRecord& p : back.pieces)
        if (p.kind == PieceKind::Translation && p.text == u"\n      cat") {
            found = true;
            EXPECT_EQ(p.language, orvida::kLangEnglish);
        }
    EXPECT_TRUE(found);
}

// Merged browsing places member 0 by its index among the user's words; the real word list,
// with its hidden entries, case pairs and punctuation, must come out as the plain merge.
TEST(LexbaseBrowsing, MergedOrderIsThePlainMergeInBothDirections)
{
    Bound b;
    UserDictionary& user = b.lexicon.user();
    // The user words land among module words at awkward places: case pairs, an apostrophe, a
    // hyphen, near twins such as house and housf, and words at both ends of the alphabet.
    for (auto [w, t] : {std::pair{u"aaa", u"ааа"}, {u"cat", u"котка"}, {u"Cat", u"Котка"}, {u"cat's", u"котешки"},
                        {u"house", u"къща"}, {u"housf", u"къщф"}, {u"mother-in-law", u"свекърва"},
                        {u"zzzz", u"яяяя"}, {u"a", u"а"}, {u"run", u"тичам"}})
        user.AddPair(w, t, 5);
    MergedDict& d = b.lexicon.dict();
    orvida::DictInterface& module = b.lexicon.module();
    for (orvida::LanguageId lang : {orvida::kLangEnglish, orvida::kLangBulgarian}) {
        d.SetDirection(lang);
        std::vector<std::pair<EntryId, std::u16string>> a, u;
        for (int i = module.Seek(0); i >= 0; i = module.Next()) a.emplace_back(i, word(module, i));
        // User ids are wrapped with makeEntryId(1, i), as the merge numbers them.
        for (int i = user.Seek(0); i >= 0; i = user.Next()) u.emplace_back(makeEntryId(1, i), word(user, i));
        std::vector<EntryId> expected;
        size_t i = 0, j = 0;
        // A two-way merge of the module and user lists; with Compare <= 0 a module word equal to a
        // user word comes first, so ties go to the module.
        while (i < a.size() || j < u.size()) {
            const bool moduleFirst =
                j == u.size() || (i < a.size() && module.Compare(a[i].second.c_str(), u[j].second.c_str()) <= 0);
            expected.push_back(moduleFirst ? a[i++].first : u[j++].first);
        }
        // Seek to the first expected id, then Next until a negative id; the backward walk starts
        // from the last id and is reversed before comparing.
        std::vector<EntryId> forward{d.Seek(expected.front())};
        for (EntryId id; (id = d.Next()) >= 0;) forward.push_back(id);
        ASSERT_EQ(forward, expected) << "direction " << lang;
        std::vector<EntryId> backward{d.Seek(expected.back())};
        for (EntryId id; (id = d.Prev()) >= 0;) backward.push_back(id);
        std::reverse(backward.begin(), backward.end());
        ASSERT_EQ(backward, expected) << "direction " << lang;
        // Short walks that start on and just before each user word and turn round.
        for (size_t k = 0; k < expected.size(); ++k) {
            if (!isUserEntry(expected[k])) continue;
            const size_t end = std::min(expected.size(), k + 4);
            // For a user word at k, walks start at each of up to three positions before it and at
            // k itself, go forward to index min(k + 3, size - 1) and come back. For example, k = 5
            // starts from 2, 3, 4 and 5 and runs up to index 8.
            for (size_t from = k >= 3 ? k - 3 : 0; from <= k; ++from) {
                ASSERT_EQ(d.Seek(expected[from]), expected[from]);
                for (size_t s = from + 1; s < end; ++s) ASSERT_EQ(d.Next(), expected[s]) << "from " << from;
                // s-- > from visits end - 2 down to from, the ids Prev must yield after the
                // forward walk.
                for (size_t s = end - 1; s-- > from;) ASSERT_EQ(d.Prev(), expected[s]) << "from " << from;
            }
        }
    }
}

TEST(LexbaseResults, SearchFindsSubstringsInBothDirections)
{
    Bound b;
    b.lexicon.user().AddPair(u"zzhouse", u"къщурка", 5);
    // TextSearch runs over the merged dictionary under the lexicon's mutex; rows are read only
    // after wait.
    TextSearch search(b.lexicon.dict(), b.lexicon.mutex());
    search.start(u"house", nullptr);
    search.wait();
    const auto rows = search.rows();
    ASSERT_GT(rows.size(), 20u);
    bool user = false, bracketed = false;
    for (const auto& r : rows) {
        // User entries are shown with a leading '*'.
        user |= r.text == u"*zzhouse";
        // At least one row must carry a transcription in square brackets.
        bracketed |= r.transcription.starts_with(u"[") && r.transcription.ends_with(u"]");
    }
    EXPECT_TRUE(user);
    EXPECT_TRUE(bracketed);
    // The direction set on the dictionary applies to the next search.
    b.lexicon.dict().SetDirection(orvida::kLangBulgarian);
    search.start(u"къщ", nullptr);
    search.wait();
    EXPECT_GT(search.rows().size(), 3u);
}

TEST(LexbaseCommandLine, LookupPrintsTheArticleForScripts)
{
    TempFolder dir;
    struct Case {
        std::string args;
        std::vector<std::string> expected; // lines the output must hold
    } cases[] = {
        {"--lookup cat", {"cat ", "[N]", "      <котка>", "[V]"}},
        {"--lookup котка", {"котка ", "      <cat> (kæt)"}},
        {"--lookup house --lang en", {"house ", "      <къща>"}},
        {"--lookup water", {"water ", "      <вода>"}},
        {"--lookup book --json", {"{\"query\":\"book\""}},
    };
    for (const Case& c : cases) {
        // XDG_DATA_HOME points the program's user data at the temporary folder, and 2>&1 brings
        // error output into the failure message.
        const std::string cmd = "XDG_DATA_HOME=" + dir.path().string() + " LEXIDESK_PROGRAM_FOLDER=" +
                                kProgramFolder.string() + " " + LEXIDESK_PROGRAM + " " + c.args + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        // pclose gives the child's exit status, which must be 0.
        EXPECT_EQ(::pclose(p), 0) << c.args << "\n" << out;
        for (const std::string& line : c.expected)
            EXPECT_NE(out.find(line), std::string::npos) << c.args << " lacks \"" << line << "\" in\n" << out;
    }
    // An unsupported --lang value must end with a nonzero status.
    const std::string bad = std::string(LEXIDESK_PROGRAM) + " --lookup cat --lang fr 2>/dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0);
    // Pointing the program folder at the empty temporary folder leaves no module to load, which
    // must also end with a nonzero status.
    const std::string noModule = "XDG_DATA_HOME=" + dir.path().string() + " LEXIDESK_PROGRAM_FOLDER=" +
                                 dir.path().string() + " " + LEXIDESK_PROGRAM + " --lookup cat 2>/dev/null";
    EXPECT_NE(std::system(noModule.c_str()), 0);
}
