/*
 * Unit tests for the dictionary compiler. They parse FreeDict articles and files, clean Bulgarian
 * text into code page 1251 headwords, map part-of-speech tags, and map, tidy and rank IPA
 * transcriptions, partly against a speech synthesiser's reading. The whole build path runs from
 * articles through buildDictionary and encodeBlobs. The last test opens the encoded blobs with
 * engbul::PairDict, so it checks that the compiler's output and the runtime reader agree on the
 * format. Several tests need the fixture folder named by LEXC_TEST_DATA, the IPA table named by
 * LEXC_IPA_TABLE and a working synthesiser.
 */
#include "blob_writer.h"
#include "bulgarian_text.h"
#include "dictionary_builder.h"
#include "freedict_source.h"
#include "part_of_speech_map.h"
#include "reference_pronouncer.h"
#include "transcription.h"

#include "common/codepage.h"
#include "engbul/engbul_tables.h"
#include "engbul/pair_dict.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace orvida;
using namespace orvida::lexc;

// Folder of fixture files, set by the build through the LEXC_TEST_DATA macro; paths below are
// joined onto it with "/".
const std::string kData = LEXC_TEST_DATA;

// Expected Bulgarian headwords are stored in code page 1251, so test literals are written in
// UTF-16 and converted here before comparing.
std::string cp1251(std::u16string_view s) { return codepage::fromUtf16(s, 1251); }
// Turns the null-terminated UTF-16 fields of the runtime reader's records back into UTF-8 so they
// can be compared with plain string literals.
std::string utf8(const char16_t* s) { return codepage::utf16ToUtf8(std::u16string(s)); }

// One synthesiser for the whole test program, never shut down: it is not meant to be started
// again after a shutdown, nor stopped while the program exits.
ReferencePronouncer& pronouncer()
{
    static auto* instance = new ReferencePronouncer;
    return *instance;
}

PronounceFn referencePronunciation()
{
    // Adapts the shared synthesiser to the compiler's PronounceFn callback; the synthesiser is
    // created on the first call, not when this function runs.
    return [](std::string_view headword) { return pronouncer().pronounce(headword); };
}

TEST(FreeDictSource, ArticleLayoutsAndTheConverterArtefact)
{
    SourceStats stats;
    SourceArticle a;
    // Two //…// forms are phonemic transcriptions and <n> is the tag; the stray "2." and " 3."
    // numbers are the converter artefacts counted in stats, and the English gloss lines are not
    // taken as senses.
    ASSERT_TRUE(parseArticle("abyss //æˈbɪs// //əˈbɪs// <n>\nбе́здна, про́паст 2.\nbottomless\n 3.\nhell\n", a, stats));
    EXPECT_EQ(a.headword, "abyss");
    EXPECT_EQ(a.posTag, "n");
    ASSERT_EQ(a.transcriptions.size(), 2u);
    EXPECT_EQ(a.transcriptions[1].text, "əˈbɪs");
    ASSERT_EQ(a.senses.size(), 1u); // glosses and " 3." are not translations
    EXPECT_EQ(a.senses[0].translations, "бе́здна, про́паст");
    EXPECT_EQ(stats.artefactMarks, 2u);

    // A single-slash transcription is the generated kind, and with no <…> the tag is empty;
    // numbered lines start new senses.
    ASSERT_TRUE(parseArticle("at large /at lˈɑːdʒ/\n1. изобщо\nin general\n2. свободен\non the loose\n", a, stats));
    EXPECT_EQ(a.headword, "at large");
    EXPECT_EQ(a.posTag, "");
    ASSERT_EQ(a.transcriptions.size(), 1u);
    EXPECT_EQ(a.transcriptions[0].kind, TranscriptionKind::Generated);
    ASSERT_EQ(a.senses.size(), 2u);
    EXPECT_EQ(a.senses[1].translations, "свободен");

    // A /[…]/ form is read as a phonetic transcription.
    ASSERT_TRUE(parseArticle("Adelaide //ˈæ.də.leɪd// /[ˈæ.dɜ.læɪ̯d]/ <pn>\nА́делейд\ngloss\n", a, stats));
    ASSERT_EQ(a.transcriptions.size(), 2u);
    EXPECT_EQ(a.transcriptions[1].kind, TranscriptionKind::Phonetic);
    // Empty text, or text whose first line is empty, yields no article.
    EXPECT_FALSE(parseArticle("", a, stats));
    EXPECT_FALSE(parseArticle("\nbody\n", a, stats));
}

TEST(FreeDictSource, ReadsPlainAndCompressedBodiesAlike)
{
    std::vector<SourceArticle> plain, packed;
    SourceStats s1, s2;
    std::string error;
    // The same index is read against the plain body and the dictzip body, so both readers must
    // find the same 13 articles; one index entry is counted as metadata rather than an article.
    ASSERT_TRUE(readFreeDict(kData + "/tiny.index", kData + "/tiny.dict", plain, s1, error)) << error;
    ASSERT_TRUE(readFreeDict(kData + "/tiny.index", kData + "/tiny.dict.dz", packed, s2, error)) << error;
    EXPECT_EQ(s1.metaEntries, 1u);
    ASSERT_EQ(plain.size(), 13u);
    ASSERT_EQ(packed.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i].headword, packed[i].headword);
}

TEST(FreeDictSource, DamagedInputIsRejectedOrSkipped)
{
    const auto dir = std::filesystem::temp_directory_path() / "lexc_damaged";
    std::filesystem::create_directories(dir);
    std::ifstream in(kData + "/tiny.dict.dz", std::ios::binary);
    std::string packed((std::istreambuf_iterator<char>(in)), {});
    // Only the first half of the compressed body is written, so decompression cannot finish and
    // the read must fail with a message.
    std::ofstream(dir / "cut.dz", std::ios::binary) << packed.substr(0, packed.size() / 2);
    // Each of the four index lines is malformed in its own way; the read still succeeds but counts
    // all four as bad lines and keeps no article.
    std::ofstream(dir / "bad.index") << "word\tA\t!!\nother\tZZZZZZZZZ\tB\nno tabs here\nbig\tB\tzzzz\n";
    std::vector<SourceArticle> articles;
    SourceStats stats;
    std::string error;
    EXPECT_FALSE(readFreeDict(kData + "/tiny.index", (dir / "cut.dz").string(), articles, stats, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(readFreeDict(kData + "/missing.index", kData + "/tiny.dict", articles, stats, error));
    ASSERT_TRUE(readFreeDict((dir / "bad.index").string(), kData + "/tiny.dict", articles, stats, error));
    EXPECT_EQ(articles.size(), 0u);
    EXPECT_EQ(stats.badLines, 4u);
    std::filesystem::remove_all(dir);
}

TEST(BulgarianText, SplittingLinksNotesAndItems)
{
    using V = std::vector<std::string>;
    // Links of the form [[a|b]] give their shown part b, parenthesised notes are dropped, items
    // split at commas and semicolons, and runs of spaces collapse; a linked phrase with text
    // between links stays one item.
    EXPECT_EQ(splitTranslationLine("голя́м, [[е́дър|едър]] (за ръст)"), (V{"голя́м", "едър"}));
    EXPECT_EQ(splitTranslationLine("[[краде́ц]] на [[доби́тък]]"), (V{"краде́ц на доби́тък"}));
    EXPECT_EQ(splitTranslationLine("(облицовка от) дялан  камък; плоча"), (V{"дялан камък", "плоча"}));
    EXPECT_EQ(splitTranslationLine("(вода от лодка), изгребвам"), (V{"изгребвам"}));
    // Input made only of separators gives no items at all.
    EXPECT_EQ(splitTranslationLine(" , ;"), V{});
}

TEST(BulgarianText, CodePageHeadwords)
{
    BulgarianStats st;
    // Stress accents are removed, Latin look-alike letters inside Cyrillic words become Cyrillic,
    // and wholly Latin words such as USB stay Latin; U+2011 becomes a plain hyphen.
    EXPECT_EQ(toBulgarianHeadword("бе́здна", st), cp1251(u"бездна"));
    EXPECT_EQ(toBulgarianHeadword("йо́д", st), cp1251(u"йод")); // й is not a stressed и
    EXPECT_EQ(toBulgarianHeadword("ѝ", st), cp1251(u"и`"));   // kept apart from the conjunction
    EXPECT_EQ(toBulgarianHeadword("Xpиста", st), cp1251(u"Христа"));
    EXPECT_EQ(toBulgarianHeadword("Енергод\u00E1р", st), cp1251(u"Енергодар")); // stressed Latin á
    EXPECT_EQ(toBulgarianHeadword("SIM карта", st), cp1251(u"SIM карта"));
    EXPECT_EQ(toBulgarianHeadword("USB", st), "USB");
    EXPECT_EQ(toBulgarianHeadword("Ко\u2011ка", st), cp1251(u"Ко-ка"));
    EXPECT_EQ(st.typingSlips, 0u);
    // Typing slips of the source, each met there once or twice.
    EXPECT_EQ(toBulgarianHeadword("lлюбител", st), cp1251(u"любител"));
    EXPECT_EQ(toBulgarianHeadword("Mapc", st), cp1251(u"Марс"));
    EXPECT_EQ(toBulgarianHeadword("0ценявам", st), cp1251(u"оценявам"));
    EXPECT_EQ(toBulgarianHeadword("заду'шен", st), cp1251(u"задушен"));
    EXPECT_EQ(st.typingSlips, 3u);
    // A real apostrophe in a name, single Latin letters, Latin brand names and digits pass through
    // unchanged.
    EXPECT_EQ(toBulgarianHeadword("Кот д'Ивоар", st), cp1251(u"Кот д'Ивоар"));
    EXPECT_EQ(toBulgarianHeadword("C", st), "C");
    EXPECT_EQ(toBulgarianHeadword("XXL", st), "XXL");
    EXPECT_EQ(toBulgarianHeadword("Java", st), "Java");
    EXPECT_EQ(toBulgarianHeadword("40 годишен", st), cp1251(u"40 годишен"));
    EXPECT_EQ(toBulgarianHeadword("10000 лева", st), cp1251(u"10000 лева"));
    // Characters outside code page 1251, and a lone UTF-8 lead byte, give nullopt and raise the
    // unconvertible count.
    EXPECT_EQ(toBulgarianHeadword("日本", st), std::nullopt);
    EXPECT_EQ(toBulgarianHeadword("\xC3", st), std::nullopt);
    EXPECT_EQ(st.unconvertible, 2u);
    EXPECT_EQ(st.lookAlikes, 7u);
    EXPECT_EQ(st.typingSlips, 3u);
}

TEST(PartOfSpeechMap, TagsAndHeadwordRefinements)
{
    // Each case gives a source tag, the headword it comes with, the expected numeric code and
    // whether the mapping is exact; the same tag can map differently for different headwords, as
    // for "pn" with Paris and NATO.
    struct Case { const char* tag; const char* word; int code; bool exact; };
    const Case cases[] = {
        {"n", "house", 5, true},        {"adj", "big", 4, true},     {"v", "go", 3, true},
        {"pn", "Paris", 9, true},       {"pn", "NATO", 1, true},     {"n", "UK", 1, true},
        {"v", "may", 2, true},          {"determiner", "the", 17, true},
        {"determiner", "this", 11, false}, {"suffix", "-ism", 13, false},
        {"", "at large", 7, true},      {"proverb", "x", 14, true}, {"postposition", "ago", 12, false},
        {"symbol", "&", 5, false},      {"strange", "x", 0, false},
    };
    for (const Case& c : cases) {
        const PosDecision p = mapPartOfSpeech(c.tag, c.word);
        EXPECT_EQ(p.code, c.code) << c.tag << " " << c.word;
        EXPECT_EQ(p.exact, c.exact) << c.tag << " " << c.word;
    }
}

TEST(Transcriptions, MappingFixingAndChoosing)
{
    IpaMap map;
    std::string error;
    ASSERT_TRUE(map.load(LEXC_IPA_TABLE, error)) << error;
    EXPECT_GT(map.size(), 120u);
    std::size_t unknown = 0;
    // toSymbols turns IPA into the byte symbols of the runtime font and adds each character it
    // cannot map to the counter passed in; the counter is shared by all three calls, so the final
    // 1 means only the snowman was unknown.
    EXPECT_EQ(map.toSymbols(toUtf32("ˈæ.bɪs"), &unknown), "\x96\xE6" "b\x86s");
    EXPECT_EQ(map.toSymbols(toUtf32("lɑːd͡ʒ"), &unknown), "l\x8B:d\x91"); // tie bar dropped
    EXPECT_EQ(map.toSymbols(toUtf32("bɚ☃"), &unknown), "b\x92r");
    EXPECT_EQ(unknown, 1u);
    // The synthesiser's "a" is æ (not in aɪ, aʊ, aː), its stress mark moves to the start of the
    // syllable.
    const std::pair<std::u32string_view, std::u32string_view> generated[] = {
        {U"at lˈɑːdʒ", U"æt ˈlɑːdʒ"},
        {U"kˈat", U"ˈkæt"},
        {U"tˈalənt", U"ˈtælənt"},
        {U"blˈak", U"ˈblæk"},
        {U"hˈapi", U"ˈhæpi"},
        {U"tˈaɪm", U"ˈtaɪm"},
        {U"ɐbˈaʊt", U"ɐˈbaʊt"},
        {U"fˈɑːðə", U"ˈfɑːðə"},
        {U"bˈaːd", U"ˈbaːd"},
        {U"skˈəʊp", U"ˈskəʊp"},
        {U"ɛkspˈɛnsɪv", U"ɛkˈspɛnsɪv"},
        {U"sˌɒɡdiˈɑːnə", U"ˌsɒɡdiˈɑːnə"},
        {U"ˈaɪ", U"ˈaɪ"},
    };
    // The case index is printed on failure because the inputs are too alike to tell apart in the
    // output.
    for (std::size_t i = 0; i < std::size(generated); ++i) {
        EXPECT_EQ(fixGeneratedTranscription(generated[i].first), generated[i].second) << "case " << i;
    }
    const std::vector<SourceTranscription> cands = {
        {TranscriptionKind::Phonemic, "-sæt"},
        {TranscriptionKind::Phonemic, "lɑɹdʒ"},
        {TranscriptionKind::Generated, "lˈɑːdʒ"},
        {TranscriptionKind::Phonemic, "lɑːdʒ"},
    };
    // Without a reference, index 3 wins over the fragment at 0, the variant at 1 and the generated
    // form at 2; an empty list gives -1.
    EXPECT_EQ(chooseTranscription(cands), 3);
    EXPECT_EQ(chooseTranscription({}), -1);
    // tidyTranscription closes the gap after a stress mark, trims spaces, and cuts off
    // alternatives that follow a comma or that are partial forms starting or ending with a hyphen.
    EXPECT_EQ(tidyTranscription(U"ˈ kɒn.tɛkst a b"), U"ˈkɒn.tɛkst a b");
    EXPECT_EQ(tidyTranscription(U" t͡ʃaɪd "), U"t͡ʃaɪd");
    EXPECT_EQ(tidyTranscription(U"ˌbaɪ.dɪˈɹɛk.ʃə.nəl, -daɪ-"), U"ˌbaɪ.dɪˈɹɛk.ʃə.nəl");
    EXPECT_EQ(tidyTranscription(U"ˈaɪəˌdaɪn -dɪn -diːn"), U"ˈaɪəˌdaɪn");
    EXPECT_EQ(tidyTranscription(U"ˈsɒlzbɹi ˈsɔːlz- ˈsɔːz-"), U"ˈsɒlzbɹi");
    EXPECT_EQ(tidyTranscription(U"-sæt"), U"-sæt"); // nothing but a fragment: kept
}

// Several transcriptions of a headword, in the source's alphabetical order: the regional or
// partial forms listed first were chosen before the synthesiser's pronunciation decided.
TEST(Transcriptions, ClosestToTheReferencePronunciationWins)
{
    using K = TranscriptionKind;
    // One ranking case: the candidates in source order, the synthesiser's reading to compare with,
    // and the index expected to win.
    struct Case {
        const char* headword;
        std::vector<SourceTranscription> candidates;
        std::u32string reference; // the synthesiser's RP output
        int expected;
    };
    const Case cases[] = {
        {"water", {{K::Phonemic, "ˈwoːtə"}, {K::Phonemic, "ˈwætəɹ"}, {K::Phonemic, "ˈwɔːtə"}}, U"wˈɔːtɐ", 2},
        {"run", {{K::Phonemic, "ɹʊn"}, {K::Phonemic, "ɹʌn"}}, U"ɹˈʌn", 1},
        {"time", {{K::Phonemic, "taɪm"}, {K::Phonemic, "tɑɪm"}, {K::Phonemic, "tɜːm"}}, U"tˈaɪm", 0},
        {"good", {{K::Phonemic, "ɡʊ(d)"}, {K::Phonemic, "ɡʊd"}, {K::Phonetic, "[ɡɪ̈d]"}}, U"ɡˈʊd", 1},
        {"bear", {{K::Phonemic, "bɑɹ"}, {K::Phonemic, "bɛə(ɹ)"}, {K::Phonemic, "bɪə"}}, U"bˈeə", 1},
        {"fire", {{K::Phonetic, "[faɪ̯ə]"}, {K::Phonemic, "ˈfaɪ.ə"}, {K::Phonetic, "[ˈfaː]"}}, U"fˈaɪə", 1},
        // "kat" and "kæt" read alike against the synthesiser's "kˈat": the æ form is shown.
        {"cat", {{K::Phonemic, "kat"}, {K::Phonemic, "kæt"}, {K::Phonetic, "[kʰæt]"}}, U"kˈat", 1},
        {"talent", {{K::Phonemic, "ˈtalənt"}, {K::Phonemic, "ˈtælənt"}}, U"tˈalənt", 1},
        // All three equally far from the synthesiser's odd "tʃˈɑːstɪtɪ": the bare "a" gives way
        // to the æ form, not to another vowel.
        {"chastity",
         {{K::Phonemic, "ˈt͡ʃastɪti"}, {K::Phonemic, "ˈt͡ʃeɪstɪti"}, {K::Phonemic, "ˈt͡ʃæstɪti"}},
         U"tʃˈɑːstɪtɪ", 2},
        {"time", {{K::Phonemic, "tɑɪm"}, {K::Phonemic, "taɪm"}}, U"tˈaɪm", 1},
        // A fragment never wins, however close it comes.
        {"-ism", {{K::Phonemic, "-ɪzəm"}, {K::Phonemic, "ˈɪzəm"}}, U"ɪzəm", 1},
    };
    for (const Case& c : cases) {
        // Unlike the earlier call, this passes the reference, so the candidate closest to the
        // synthesiser's reading is chosen.
        EXPECT_EQ(chooseTranscription(c.candidates, c.reference), c.expected) << c.headword;
    }
    // Without a reference, optional sounds lose against the full form.
    EXPECT_EQ(chooseTranscription({{K::Phonemic, "ɡʊ(d)"}, {K::Phonemic, "ɡʊd"}}), 1);
    EXPECT_EQ(chooseTranscription({{K::Phonemic, "kat"}, {K::Phonemic, "kæt"}}), 1);
    // The synthesiser's own "a" is stored as æ: it is no reason to pass over its form.
    EXPECT_EQ(chooseTranscription({{K::Generated, "kˈat"}, {K::Generated, "kˈæt"}}), 0);
    // The comparable form ignores stress placement, syllable dots and parenthesised optional
    // sounds, and treats æ and a alike, so these two spellings compare equal.
    EXPECT_EQ(comparableTranscription(U"ˈbæŋ.kə(ɹ)"), comparableTranscription(U"bˈaŋkə"));
}

// The transcription a compiled headword ends up with, as the module shows it.
std::string storedTranscription(const CompiledDictionary& d, const std::string& headword)
{
    // The headword must be in the english list; its position there also indexes
    // transcriptionLinks.
    const auto at = std::find(d.english.begin(), d.english.end(), headword);
    const auto& link = d.transcriptionLinks[static_cast<std::size_t>(at - d.english.begin())];
    // Only the first linked transcription is shown, and a headword with no link gives an empty
    // string.
    return link.values.empty() ? "" : engbul::phoneticToUtf8(d.transcriptions[std::size_t(link.values[0])]);
}

TEST(Transcriptions, ApostropheWordsAndEmptyBrackets)
{
    IpaMap ipa;
    std::string error;
    ASSERT_TRUE(ipa.load(LEXC_IPA_TABLE, error)) << error;
    using K = TranscriptionKind;
    const std::vector<SourceArticle> articles = {
        // Machine-made with the apostrophe read as a word break: the synthesiser's reading wins.
        {"take to one's heels", {{K::Generated, "tˈeɪk tə wˈɒn ˈɛs hˈiːlz"}}, "v", {{"плюя си на петите"}}},
        // A dictionary transcription stays, apostrophe or not.
        {"don't", {{K::Phonemic, "dəʊnt"}}, "v", {{"недей"}}},
        // A sound the symbols lack leaves no "()" behind.
        {"I don't know", {{K::Phonetic, "ɑɪ̯ ɾoʊ̯(ʔ)t̚ noʊ̯"}}, "phraseologicalUnit", {{"не знам"}}},
    };
    std::vector<std::string> asked;
    // The callback records every headword the compiler asks about and gives a reading only for the
    // idiom; "don't", which has a phonemic transcription, is never asked, and the other two are
    // asked in sorted order.
    const CompiledDictionary d = buildDictionary(articles, ipa, [&](std::string_view w) {
        asked.emplace_back(w);
        return std::string(w == "take to one's heels" ? "tˈeɪk tə wˈʌnz hˈiːlz" : "");
    });
    EXPECT_EQ(storedTranscription(d, "take to one's heels"), "'teık tə 'wʌnz 'hi:lz");
    EXPECT_EQ(storedTranscription(d, "don't"), "dəʋnt");
    EXPECT_EQ(storedTranscription(d, "I don't know"), "ɑı toʋt noʋ");
    // Only the one non-empty reply counts as a synthesised transcription.
    EXPECT_EQ(d.stats.synthesisedTranscriptions, 1u);
    EXPECT_EQ(asked, (std::vector<std::string>{"I don't know", "take to one's heels"}));
}

TEST(Translations, WordsOfSeveralSensesComeFirst)
{
    IpaMap ipa;
    std::string error;
    ASSERT_TRUE(ipa.load(LEXC_IPA_TABLE, error)) << error;
    // Both articles share a headword, so they merge into one english entry whose linked
    // translations cover both parts of speech.
    const std::vector<SourceArticle> articles = {
        {"house", {}, "n", {{"стопа́нство, къща"}, {"къ́ща, къща"}, {"ка́мара, дом"}, {"дом, къща"}}},
        {"house", {}, "v", {{"помещавам"}}},
    };
    const CompiledDictionary d = buildDictionary(articles, ipa);
    ASSERT_EQ(d.english.size(), 1u);
    std::vector<std::string> order;
    // The link values index the bulgarian list, whose entries are in code page 1251 and are
    // converted back to UTF-8 here.
    for (std::int32_t b : d.englishLinks[0].values) {
        order.push_back(codepage::utf16ToUtf8(codepage::toUtf16(d.bulgarian[std::size_t(b)], 1251)));
    }
    // къща in three senses, дом in two, the rest in the source's order; verbs after nouns.
    EXPECT_EQ(order, (std::vector<std::string>{"къща", "дом", "стопанство", "камара", "помещавам"}));
}

TEST(Transcriptions, TheSynthesiserGivesBritishReferences)
{
    // Fails at once with the synthesiser's own error text when it could not start, rather than
    // giving confusing mismatches later.
    ASSERT_TRUE(pronouncer().ready()) << pronouncer().error();
    EXPECT_EQ(toUtf32(pronouncer().pronounce("run")), U"ɹˈʌn");
    EXPECT_EQ(toUtf32(pronouncer().pronounce("vast")), U"vˈɑːst"); // RP, not the northern short a
    // A phrase is read as several words, so the reading contains a space.
    EXPECT_NE(pronouncer().pronounce("fire extinguisher").find(' '), std::string::npos);
}

TEST(Transcriptions, ParsingTheInventoryTable)
{
    IpaMap map;
    std::string error;
    ASSERT_TRUE(map.load(LEXC_IPA_TABLE, error)) << error;
    // The first row has too few tab-separated fields, and the second has a non-hex digit in its
    // code point.
    EXPECT_FALSE(map.parse("header\nU+0259\tə\t1\n", error));
    EXPECT_FALSE(map.parse("header\nU+02G9\tə\t1\t1\t1\t1\t0x92\texact\n", error));
    EXPECT_FALSE(map.parse("header\nU+0259\tə\t1\t1\t1\t1\tcopy\texact\n", error)); // non-ASCII copy
    EXPECT_EQ(map.size(), 129u); // a failed parse leaves the table as it was
}

// Each test gets the IPA table, the 13 articles from the compressed fixture, and a dictionary
// built with the real synthesiser as reference.
class TinyCompile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_ipa.load(LEXC_IPA_TABLE, error)) << error;
        SourceStats stats;
        ASSERT_TRUE(readFreeDict(kData + "/tiny.index", kData + "/tiny.dict.dz", m_articles, stats, error));
        m_dict = buildDictionary(m_articles, m_ipa, referencePronunciation());
    }
    IpaMap m_ipa;
    std::vector<SourceArticle> m_articles;
    CompiledDictionary m_dict;
};

TEST_F(TinyCompile, ListsAreDeterministicAndSorted)
{
    // A second build from the same input must encode to byte-identical blobs; a failure names the
    // blob id.
    const CompiledDictionary again = buildDictionary(m_articles, m_ipa, referencePronunciation());
    std::array<Blob, 6> a, b;
    std::string error;
    ASSERT_TRUE(encodeBlobs(m_dict, a, error)) << error;
    ASSERT_TRUE(encodeBlobs(again, b, error)) << error;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].id;
    // Homographs merge; Bill and bill stay apart, small letters first.
    // "-ism" sorts as "ism": punctuation is ignored.
    const std::vector<std::string> expected = {"abyss", "at large", "bill", "Bill", "café", "Christ",
                                               "her", "-ism", "large", "may", "NATO", "the"};
    EXPECT_EQ(m_dict.english, expected);
    // The suffix tag maps only approximately, as in the tag table test, so it is counted once
    // here.
    EXPECT_EQ(m_dict.stats.approximateTags.count("suffix"), 1u);
}

TEST_F(TinyCompile, TheModuleReadsWhatTheCompilerWrote)
{
    std::array<Blob, 6> blobs;
    std::string error;
    ASSERT_TRUE(encodeBlobs(m_dict, blobs, error)) << error;
    // The six blobs are fed to the reader in the order encodeBlobs fills them, two word lists, two
    // link lists, the transcriptions and their links; a different order would make Open or the
    // lookups fail.
    dict::DictBlobs spans;
    spans.words[0] = blobs[0].bytes;
    spans.words[1] = blobs[1].bytes;
    spans.links[0] = blobs[2].bytes;
    spans.links[1] = blobs[3].bytes;
    spans.transcriptions = blobs[4].bytes;
    spans.transcriptionLinks = blobs[5].bytes;
    engbul::PairDict d(spans);
    ASSERT_TRUE(d.Open());

    int count = 0;
    // Search gives the entry number and GetTranslations returns an allocated array of count items
    // that must be released with freeTranslations.
    TranslationItem* items = d.GetTranslations(d.Search(u"bill", nullptr, 0), &count);
    ASSERT_EQ(count, 4); // сметка, банкнота, законопроект (N), таксувам (V)
    EXPECT_EQ(utf8(items[3].text), "таксувам");
    EXPECT_EQ(utf8(items[3].partOfSpeech), "V");
    freeTranslations(items);

    items = d.GetTranslations(d.Search(u"large", nullptr, 0), &count);
    ASSERT_EQ(count, 3); // голям, едър and the expression "at large"
    EXPECT_EQ(utf8(items[2].text), "at large");
    EXPECT_EQ(items[2].isLink, 1);
    // A link item points at the entry of the expression itself, so following it lands where a
    // search for "at large" does.
    EXPECT_EQ(items[2].entry, d.Search(u"at large", nullptr, 0));
    freeTranslations(items);

    WordRecord r;
    d.GetWord(d.Search(u"large", nullptr, 0), &r);
    EXPECT_EQ(utf8(r.transcription), "l\xC9\x91:d\xCA\x92"); // the British form was chosen
    d.GetWord(d.Search(u"at large", nullptr, 0), &r);
    EXPECT_EQ(utf8(r.transcription), "\xC3\xA6t 'l\xC9\x91:d\xCA\x92");

    // After the switch, searches run against the Bulgarian list and fill display with the stored
    // form, up to 64 UTF-16 units.
    d.SetDirection(kLangBulgarian);
    char16_t display[64];
    EXPECT_GE(d.Search(u"Христа", display, 64), 0);
    EXPECT_EQ(utf8(display), "Христа");
    EXPECT_GE(d.Search(u"и`", display, 64), 0);
    EXPECT_EQ(utf8(display), "и`");
    items = d.GetTranslations(d.Search(u"бездна", nullptr, 0), &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(utf8(items[0].text), "abyss");
    EXPECT_EQ(utf8(items[0].transcription), "\xC9\x99'b\xC4\xB1s"); // ə'bıs, as the synthesiser says it
    freeTranslations(items);
}

} // namespace
