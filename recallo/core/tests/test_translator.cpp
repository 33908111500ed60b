/*
 * Unit tests for the interface-text translator. They cover the hash that turns a text key into a
 * number, the parsing of language text with its entry rules and cap, and conversion from a
 * language code page. They also cover finding and loading language files in a temporary folder,
 * and checks on the built-in English texts. Each test builds its own Translator, so no state
 * passes from one test to another.
 */
#include "recallo/translator.h"

#include "common/codepage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <unistd.h>

using recallo::Translator;
namespace fs = std::filesystem;

TEST(Translator, HashOfKeys)
{
    // The expected values fit a base-31 polynomial over the key's bytes: 97·31² + 98·31 + 99 =
    // 96354 = 0x17862. The empty key hashes to zero.
    EXPECT_EQ(Translator::hashKey("abc"), 0x17862u);
    EXPECT_EQ(Translator::hashKey(""), 0u);
    // Bytes above 127 count as negative numbers: 0xE9 is -23.
    EXPECT_EQ(Translator::hashKey("\xE9"), static_cast<uint32_t>(-23));
    EXPECT_EQ(Translator::hashKey("a\xE9"), 97u * 31u - 23u);
}

TEST(Translator, ParsesEntriesQuotesAndEscapes)
{
    Translator t;
    // Entry keys are the hexadecimal hash between dollar signs: $17862$ is the hash of "abc", and
    // $17863$ the hash of "abd", one more in the last byte.
    t.loadText("; a comment line\n"
               "$17862$=plain value\r\n"
               " $17863$ not an entry: it does not start the line\n"
               "$17863$\"quoted\\nvalue\\r spanning\nlines\" trailing ignored\n"
               "$17862$=second abc is ignored\n"
               "$zz$=bad key\n",
               1252);
    // Only two entries survive. The indented line, the repeated $17862$ and the non-hex $zz$ add
    // nothing, and the repeated key keeps its first value.
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t.translate("abc"), "plain value");
    // Inside quotes the escapes \n and \r become control characters, a real line break continues
    // the value, and text after the closing quote is dropped.
    EXPECT_EQ(t.translate("abd"), "quoted\nvalue\r spanning\nlines");
    // Unknown keys fall back to the built-in English text, then to the key itself.
    EXPECT_EQ(t.translate("OK_D13"), "OK");
    EXPECT_EQ(t.translate("no such key"), "no such key");
}

TEST(Translator, KeepsTheFirst256Entries)
{
    std::string text;
    for (int i = 1; i <= 300; ++i) {
        char line[64];
        // Keys 1..300 are written in hex, one per line, so the 256th line carries key 0x100.
        std::snprintf(line, sizeof line, "$%X$=v%d\n", i, i);
        text += line;
    }
    const auto entries = Translator::parse(text);
    ASSERT_EQ(entries.size(), 256u);
    // The cap keeps the earliest lines: the last kept key is 256, and keys 257..300 are dropped.
    EXPECT_EQ(entries.back().first, 256u);
}

TEST(Translator, ConvertsFromTheLanguageCodePage)
{
    Translator t;
    // "Да" in code page 1251.
    t.loadText("$17862$=\xC4\xE0\n", 1251);
    // The value loaded with code page 1251 comes back in the encoding of this source's literals,
    // not as the raw file bytes.
    EXPECT_EQ(t.translate("abc"), "Да");
}

TEST(Translator, ListsLanguageFilesAndLoadsThem)
{
    // The folder is named after the process id so that parallel runs do not share files. It is
    // removed first in case an earlier run left it behind.
    const fs::path dir = fs::temp_directory_path() / ("recallo-langs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Of these six files, only lang.9, lang.25 and lang.7 are expected in the list; lang.0, lang.x
    // and other.2 are not.
    for (const char* name : {"lang.25", "lang.7", "lang.9", "lang.0", "lang.x", "other.2"}) {
        std::ofstream(dir / name) << "$17862$=x\n";
    }
    const auto list = recallo::listInterfaceLanguages(dir);
    ASSERT_EQ(list.size(), 3u);
    // English (lang.9) is expected at the head of the list.
    EXPECT_EQ(list[0].id, 9);
    EXPECT_EQ(list[0].name, "English");
    // In the order the folder lists its files: lang.25 before lang.7.
    EXPECT_EQ(list[1].id, 25);
    EXPECT_EQ(list[1].name, "Russian");
    EXPECT_EQ(list[2].id, 7);
    EXPECT_EQ(list[2].name, "German");

    Translator t;
    EXPECT_EQ(t.loadFile(recallo::languageFilePath(dir, 25), 1251), Translator::LoadStatus::Ok);
    EXPECT_EQ(t.translate("abc"), "x");
    // No lang.2 was written, so this load cannot open its file.
    EXPECT_EQ(t.loadFile(recallo::languageFilePath(dir, 2), 1251), Translator::LoadStatus::CannotOpen);
    EXPECT_EQ(t.translate("abc"), "x") << "a failed load keeps the loaded texts";
    fs::remove_all(dir);
}

TEST(Translator, EveryBuiltinKeyIsUnique)
{
    std::set<uint32_t> hashes;
    for (const auto& [key, text] : recallo::builtinEnglishTexts()) {
        // Two keys with equal hashes would share one language-file entry, so every key's hash must
        // be new to the set. Empty English texts fail as well.
        EXPECT_TRUE(hashes.insert(Translator::hashKey(key)).second) << "hash clash or duplicate: " << key;
        EXPECT_FALSE(text.empty()) << key;
    }
    EXPECT_LE(hashes.size(), Translator::kMaxEntries) << "a language file could not hold every text";
}
