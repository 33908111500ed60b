/*
 * Tests the registry in layers. RegistryTree is an in-memory tree of keys and typed values that
 * serializes to and parses from .reg-style text. Registry is a store that lays a user file, which
 * receives every write, over a read-only system file. RegistryKey and RegistryBatch are used as
 * views and as grouped writes on top of that store. The fixture gives each test a fresh temporary
 * folder, with the user and system files in separate subfolders. The last tests fork child
 * processes to check that concurrent writers lose nothing and that a writer killed mid-save leaves
 * a complete file.
 */
#include "common/registry.h"

#include "common/atomic_file.h"
#include "common/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace orvida {
namespace {

// The parser requires this header: without it, or with the older header, parsing fails.
// writeSystem prepends it, and the damaged-text cases build on it.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00\n\n";

// Because each test gets a new temporary folder, both files start absent unless a test writes
// them.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Aborts the test before any path under a folder that could not be created is used.
        ASSERT_TRUE(m_folder.valid()) << m_folder.error();
        m_paths.user = m_folder.path() / "user" / "registry.reg";
        m_paths.system = m_folder.path() / "share" / "registry.reg";
    }

    void writeSystem(std::string_view body)
    {
        // SetUp only sets the path, so the share folder is created here before the file is
        // written.
        ASSERT_TRUE(createFolders(m_paths.system.parent_path()));
        ASSERT_TRUE(writeFileAtomically(m_paths.system, std::string(kHeader) + std::string(body)));
    }

    // Writes the text exactly as given, with no header added, so a test can store damaged content.
    void writeUser(std::string_view text)
    {
        ASSERT_TRUE(createFolders(m_paths.user.parent_path()));
        ASSERT_TRUE(writeFileAtomically(m_paths.user, text));
    }

    std::string readUser()
    {
        std::string text;
        // EXPECT rather than ASSERT lets a failed read return empty text and the test carry on
        // with its checks.
        EXPECT_TRUE(readFileCapped(m_paths.user, kRegistryMaxFileBytes, text));
        return text;
    }

    TemporaryFolder m_folder {"registry-test-"};
    Registry::Paths m_paths;
};

TEST(RegistryTreeTest, SerializesEveryTypeAndParsesItBack)
{
    RegistryTree tree;
    ASSERT_EQ(tree.setValue("Software\\Orvida\\Lexidesk", "SnapDist", RegistryValue::fromDword(10)),
              RegistryStatus::Ok);
    ASSERT_EQ(tree.setValue("Software\\Orvida\\Lexidesk", "FontList", RegistryValue::fromString("Ta\"ho\\ma")),
              RegistryStatus::Ok);
    // An empty value name is the key's default value, which is serialized as @.
    ASSERT_EQ(tree.setValue("Software\\Orvida\\Lexidesk", "", RegistryValue::fromString("default")),
              RegistryStatus::Ok);
    ASSERT_EQ(tree.setValue("Software\\Orvida\\Recallo\\Dictionaries", "Моят речник",
                            RegistryValue::fromExpandString("%HOME%/d.wfc")),
              RegistryStatus::Ok);
    ASSERT_EQ(tree.setValue("Software\\Orvida\\Lexidesk", "Snap", RegistryValue::fromBinary({1})),
              RegistryStatus::Ok);
    // The parser has no escape for newline or tab, so such a string cannot be written as a quoted
    // string and is expected as hex(1) bytes instead.
    ASSERT_EQ(tree.setValue("Software\\Orvida\\Lexidesk", "Lines", RegistryValue::fromString("a\nb\tc")),
              RegistryStatus::Ok);
    // Long enough that its hex text runs over continuation lines when serialized.
    std::vector<uint8_t> big(100);
    for (size_t i = 0; i < big.size(); ++i) {
        // The product wraps modulo 256 in the cast; for example, i = 40 gives 280, which is stored
        // as 24.
        big[i] = static_cast<uint8_t>(i * 7);
    }
    ASSERT_EQ(tree.setValue("Software\\Orvida\\Lexidesk", "Big", RegistryValue::fromBinary(big)),
              RegistryStatus::Ok);
    // A key with no values is still written as its own section.
    ASSERT_EQ(tree.createKey("Software\\Orvida\\Empty"), RegistryStatus::Ok);

    const std::string text = tree.serialize();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Orvida\\Lexidesk]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"SnapDist\"=dword:0000000a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"FontList\"=\"Ta\\\"ho\\\\ma\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("@=\"default\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Snap\"=hex:01\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Lines\"=hex(1):61,00,0a,00,62,00,09,00,63,00,00,00\n"), std::string::npos) << text;
    // "%HOME%/d.wfc" as UTF-16LE with its terminating NUL.
    EXPECT_NE(text.find("\"Моят речник\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,2f,00,64,00,2e,00,77,"
                        "00,66,00,63,00,00,\\\n  00\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Orvida\\Empty]\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("[HKEY_CURRENT_USER\\Software]\n"), std::string::npos) << "keys in between are implied";

    RegistryTree back;
    std::string error;
    ASSERT_TRUE(back.parse(text, &error)) << error;
    // Parsing and reserializing must reproduce the text exactly, so the order of keys and values
    // is fixed by the tree and not by insertion.
    EXPECT_EQ(back.serialize(), text);
    // The lookup uses a different case in both the path and the Cyrillic value name, and still
    // finds the value.
    EXPECT_EQ(back.value("software\\orvida\\recallo\\dictionaries", "МОЯТ РЕЧНИК")->text, "%HOME%/d.wfc");
    EXPECT_EQ(back.value("Software\\Orvida\\Lexidesk", "Big")->binary, big);
    EXPECT_TRUE(back.keyExists("Software\\Orvida\\Empty"));
}

TEST(RegistryTreeTest, DeepKeysStayWithinTheCaps)
{
    // One section line naming a key 512 levels deep with 255-character names: it must parse,
    // and writing it back must not spell out every level (which would make ~100 MB of text).
    std::string path = "HKEY_CURRENT_USER";
    // Each name is 255 characters, the longest allowed, since a 256-character name is rejected as
    // InvalidName.
    for (size_t i = 0; i < kRegistryMaxDepth; ++i) {
        path += "\\" + std::string(255, static_cast<char>('a' + i % 26));
    }
    const std::string text = std::string(kHeader) + "[" + path + "]\n\"v\"=dword:00000001\n";
    RegistryTree tree;
    std::string error;
    ASSERT_TRUE(tree.parse(text, &error)) << error;
    // The output may only be a few bytes longer than the single section line that went in, which
    // shows that the parent keys are not spelled out.
    EXPECT_LE(tree.serialize().size(), text.size() + 8);

    // One more level than kRegistryMaxDepth must fail to parse.
    const std::string tooDeep = std::string(kHeader) + "[" + path + "\\x]\n";
    EXPECT_FALSE(tree.parse(tooDeep, &error));
}

TEST(RegistryTreeTest, NamesAreCaseInsensitiveButKeepTheirCase)
{
    RegistryTree tree;
    ASSERT_EQ(tree.setValue("Software\\Orvida", "FirstStart", RegistryValue::fromDword(1)), RegistryStatus::Ok);
    // A second write under other casing replaces the value but keeps the first spelling of the
    // name: the result is "FirstStart" holding 0.
    ASSERT_EQ(tree.setValue("SOFTWARE\\orvida", "firststart", RegistryValue::fromDword(0)), RegistryStatus::Ok);
    ASSERT_EQ(tree.createKey("software\\Orvida\\zeta"), RegistryStatus::Ok);
    ASSERT_EQ(tree.createKey("Software\\Orvida\\Alpha"), RegistryStatus::Ok);
    ASSERT_EQ(tree.createKey("Software\\Orvida\\beta"), RegistryStatus::Ok);
    // Creating "ärger" next finds this key again, so only one of the two spellings is listed.
    ASSERT_EQ(tree.createKey("Software\\Orvida\\ÄRGER"), RegistryStatus::Ok);
    ASSERT_EQ(tree.createKey("Software\\Orvida\\ärger"), RegistryStatus::Ok);

    const auto values = tree.values("Software\\Orvida");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "FirstStart");
    EXPECT_EQ(values[0].second.dword, 0u);
    // Leading and trailing backslashes in the path are accepted, and the names come back in their
    // stored case.
    EXPECT_EQ(tree.subkeys("\\SOFTWARE\\"), std::vector<std::string>{"Orvida"});
    // Sorted without regard to case, so "Alpha" comes before "beta", and the non-ASCII name sorts
    // after the ASCII ones.
    EXPECT_EQ(tree.subkeys("Software\\Orvida"), (std::vector<std::string>{"Alpha", "beta", "zeta", "ÄRGER"}));
}

TEST(RegistryTreeTest, CaseFoldingTable)
{
    struct Case {
        const char* stored;
        const char* asked;
        bool same;
    };
    const Case cases[] = {
        {"Straße", "STRAßE", true}, {"ärger", "ÄRGER", true}, {"ÿ", "Ÿ", true},
        {"łódź", "ŁÓDŹ", true},     {"žluť", "ŽLUŤ", true},   {"ıi", "II", true},
        {"σοφός", "ΣΟΦΌΣ", true},   {"ёжик", "ЁЖИК", true},   {"ѓ", "Ѓ", true},
        {"a", "ä", false},          {"Straße", "STRASSE", false}, {"е", "e", false} /* Cyrillic, Latin */,
    };
    for (const auto& c : cases) {
        RegistryTree tree;
        ASSERT_EQ(tree.setValue("K", c.stored, RegistryValue::fromDword(1)), RegistryStatus::Ok) << c.stored;
        EXPECT_EQ(tree.value("k", c.asked) != nullptr, c.same) << c.stored << " / " << c.asked;
        // The asked spelling is created first. If both spellings fold to the same name, creating
        // the stored spelling reuses that key and one subkey remains; otherwise there are two.
        EXPECT_EQ(tree.createKey(std::string("K\\") + c.asked), RegistryStatus::Ok);
        ASSERT_EQ(tree.createKey(std::string("K\\") + c.stored), RegistryStatus::Ok);
        EXPECT_EQ(tree.subkeys("K").size(), c.same ? 1u : 2u) << c.stored << " / " << c.asked;
    }
}

// The bad inputs are an empty path component, a control character, invalid UTF-8, an over-long
// name, a newline in a value name, NUL inside a string, an encoded surrogate and binary data one
// byte over the cap.
TEST(RegistryTreeTest, RejectsBadNamesAndData)
{
    RegistryTree tree;
    EXPECT_EQ(tree.createKey("Software\\\\Orvida"), RegistryStatus::InvalidName);
    EXPECT_EQ(tree.createKey("Soft\x01ware"), RegistryStatus::InvalidName);
    EXPECT_EQ(tree.createKey("\xC3\x28"), RegistryStatus::InvalidName);
    EXPECT_EQ(tree.createKey(std::string(256, 'k')), RegistryStatus::InvalidName);
    EXPECT_EQ(tree.setValue("K", "a\nb", RegistryValue::fromDword(1)), RegistryStatus::InvalidName);
    EXPECT_EQ(tree.setValue("K", "v", RegistryValue::fromString(std::string("a\0b", 3))), RegistryStatus::InvalidValue);
    EXPECT_EQ(tree.setValue("K", "v", RegistryValue::fromString("\xED\xA0\x80")), RegistryStatus::InvalidValue);
    EXPECT_EQ(tree.setValue("K", "v", RegistryValue::fromBinary(std::vector<uint8_t>(kRegistryMaxDataBytes + 1))),
              RegistryStatus::InvalidValue);
    // No rejected call leaves anything behind, not even the parent keys of a refused path.
    EXPECT_TRUE(tree.empty());
}

TEST(RegistryTreeTest, ParserRejectsDamagedText)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string h(kHeader);
    const Case cases[] = {
        {"no header", "[HKEY_CURRENT_USER\\A]\n"},
        {"old header", "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n"},
        {"other hive", h + "[HKEY_LOCAL_MACHINE\\A]\n"},
        {"hive prefix only", h + "[HKEY_CURRENT_USERX\\A]\n"},
        {"unterminated section", h + "[HKEY_CURRENT_USER\\A\n"},
        {"empty key component", h + "[HKEY_CURRENT_USER\\A\\\\B]\n"},
        {"value before section", h + "\"a\"=dword:00000001\n"},
        {"unknown escape", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"x\\n\"\n"},
        {"unterminated string", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"x\n"},
        {"text after string", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"x\"y\n"},
        {"missing equals", h + "[HKEY_CURRENT_USER\\A]\n\"a\" dword:1\n"},
        {"long dword", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=dword:123456789\n"},
        {"bad dword digit", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=dword:0000000g\n"},
        {"bad hex byte", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex:0g\n"},
        {"one-digit hex byte", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex:1,02\n"},
        {"trailing comma", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\n"},
        {"continuation at end", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\\\n"},
        {"unsupported type", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex(7):00,00\n"},
        {"odd UTF-16", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex(2):41,00,42\n"},
        {"lone surrogate", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex(2):00,d8,00,00\n"},
        {"NUL inside text", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex(1):41,00,00,00,42,00\n"},
        {"hex(4) of 3 bytes", h + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex(4):01,02,03\n"},
        {"bad UTF-8 name", h + "[HKEY_CURRENT_USER\\A]\n\"\xC0\xAF\"=dword:1\n"},
        {"stray text", h + "[HKEY_CURRENT_USER\\A]\nhello\n"},
    };
    for (const auto& c : cases) {
        RegistryTree tree;
        // The tree already holds a value, which must survive each failed parse; this shows that
        // parse changes the tree only on success.
        ASSERT_EQ(tree.setValue("Keep", "x", RegistryValue::fromDword(7)), RegistryStatus::Ok);
        std::string error;
        EXPECT_FALSE(tree.parse(c.text, &error)) << c.what;
        // rfind at position 0 checks that every error message begins with "line ".
        EXPECT_EQ(error.rfind("line ", 0), 0u) << c.what << ": " << error;
        ASSERT_NE(tree.value("Keep", "x"), nullptr) << c.what << ": a failed parse changed the tree";
    }
}

TEST(RegistryTreeTest, ParserAcceptsWhatHandWrittenExportsContain)
{
    // Includes a byte-order mark, CRLF line ends, a comment line, a dword without leading zeros,
    // hex(4) data, a continuation with spaces around the bytes, and a value given twice.
    const std::string text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                             "; comment\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software\\LX-WIND-ENBG-T-3130]\r\n"
                             "\"Location\"=\"C:\\\\Program Files\\\\Lexidesk\"\r\n"
                             "\"Lang1\"=dword:9\r\n"
                             "\"Code\"=hex(4):0a,00,00,00\r\n"
                             "\"Blob\"=hex:01,02,\\\r\n   03 , 04\r\n"
                             "\"Lang1\"=dword:00000409\r\n";
    RegistryTree tree;
    std::string error;
    ASSERT_TRUE(tree.parse(text, &error)) << error;
    const std::string key = "Software\\Orvida\\Related Software\\LX-WIND-ENBG-T-3130";
    EXPECT_EQ(tree.value(key, "location")->text, "C:\\Program Files\\Lexidesk");
    EXPECT_EQ(tree.value(key, "Lang1")->dword, 0x409u) << "a repeated value: the later line wins";
    // hex(4) holds the four bytes of the dword with the low byte first, so 0a,00,00,00 reads as
    // 10.
    EXPECT_EQ(tree.value(key, "Code")->dword, 10u);
    EXPECT_EQ(tree.value(key, "Blob")->binary, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(RegistryPathsTest, EnvironmentChoosesTheFiles)
{
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    // Saves the variables first, because setenv changes state of the whole process that later
    // tests also read.
    for (const char* name : {"ORVIDA_REGISTRY", "ORVIDA_SYSTEM_REGISTRY", "XDG_CONFIG_HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ::setenv("ORVIDA_REGISTRY", "/tmp/u.reg", 1);
    ::setenv("ORVIDA_SYSTEM_REGISTRY", "/tmp/s.reg", 1);
    auto paths = Registry::defaultPaths();
    EXPECT_EQ(paths.user, "/tmp/u.reg");
    EXPECT_EQ(paths.system, "/tmp/s.reg");

    ::unsetenv("ORVIDA_REGISTRY");
    ::unsetenv("ORVIDA_SYSTEM_REGISTRY");
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    paths = Registry::defaultPaths();
    // With no override set, the user file is placed in an Orvida folder under XDG_CONFIG_HOME.
    EXPECT_EQ(paths.user, "/tmp/cfg/Orvida/registry.reg");
    // From <prefix>/lib/orvida/<Program>/ up to <prefix>/share/orvida/registry.reg.
    EXPECT_EQ(paths.system,
              (programFolder().parent_path().parent_path().parent_path() / "share" / "orvida" / "registry.reg")
                  .lexically_normal());

    for (const auto& s : saved) {
        // The conditional runs either setenv or unsetenv, putting each variable back as it was
        // found, including absent.
        s.value ? ::setenv(s.name, s.value->c_str(), 1) : ::unsetenv(s.name);
    }
}

TEST_F(RegistryTest, WritesPersistAndUserValuesShadowSystemValues)
{
    writeSystem("[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software\\RC-WIND-ENEN-NT-1509]\n"
                "\"Executable\"=\"/opt/recallo\"\n\"Lang1\"=dword:00000009\n\n"
                "[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software\\PV-WIND-ENBG-T-2101]\n"
                "\"Executable\"=\"/opt/parlando\"\n");
    {
        // The scope ends this Registry before a second one reads the files, so what is checked
        // afterwards comes from disk.
        Registry registry(m_paths);
        EXPECT_TRUE(registry.takeNotices().empty());
        const auto key = RegistryKey::open(registry, "Software\\Orvida\\Related Software\\RC-WIND-ENEN-NT-1509");
        ASSERT_TRUE(key);
        EXPECT_EQ(key->readString("Executable"), "/opt/recallo");
        // The write goes to the user layer and shadows the system value, while the system's other
        // values under the same key stay visible.
        EXPECT_EQ(key->writeString("Executable", "/home/me/recallo"), RegistryStatus::Ok);
        EXPECT_EQ(key->readString("executable"), "/home/me/recallo");
        EXPECT_EQ(key->readDword("Lang1", 0), 9u) << "system value still visible";
        const auto created = RegistryKey::create(registry, "Software\\Orvida\\Related Software\\LX-WIND-ENBG-T-3130");
        ASSERT_TRUE(created);
        EXPECT_EQ(created->writeFlag("Snap", true), RegistryStatus::Ok);
    }
    Registry again(m_paths);
    const auto related = RegistryKey::open(again, "software\\orvida\\related software");
    ASSERT_TRUE(related);
    // Subkey names from both layers are merged into one sorted list.
    EXPECT_EQ(related->subkeyNames(), (std::vector<std::string>{"LX-WIND-ENBG-T-3130", "PV-WIND-ENBG-T-2101",
                                                                 "RC-WIND-ENEN-NT-1509"}));
    std::string name;
    // Index 2 is the third name; index 3 is past the end and returns false.
    EXPECT_TRUE(related->enumSubkey(2, name));
    EXPECT_EQ(name, "RC-WIND-ENEN-NT-1509");
    EXPECT_FALSE(related->enumSubkey(3, name));
    EXPECT_EQ(related->openSubkey("RC-WIND-ENEN-NT-1509")->readString("Executable"), "/home/me/recallo");
    EXPECT_EQ(related->openSubkey("LX-WIND-ENBG-T-3130")->readDword("Snap", 7), 1u) << "flag read back as number";
    EXPECT_EQ(related->openSubkey("LX-WIND-ENBG-T-3130")->readDword("Missing", 7), 7u);
    EXPECT_EQ(related->openSubkey("LX-WIND-ENBG-T-3130")->readString("Snap", "fallback"), "fallback")
        << "wrong type gives the fallback";
    EXPECT_EQ(readUser().find("/opt/recallo"), std::string::npos) << "system values are not copied to the user file";
}

TEST_F(RegistryTest, DeletionsRespectTheReadOnlySystemLayer)
{
    writeSystem("[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software\\RC-WIND-ENEN-NT-1509]\n"
                "\"Executable\"=\"/opt/recallo\"\n\n"
                "[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software\\PV-WIND-ENBG-T-2101]\n");
    Registry registry(m_paths);
    const std::string sys = "Software\\Orvida\\Related Software\\RC-WIND-ENEN-NT-1509";
    // The key exists only in the read-only system layer, so deleting it is refused and an error
    // message is recorded.
    EXPECT_EQ(registry.deleteKey(sys), RegistryStatus::ReadOnly);
    EXPECT_FALSE(registry.lastError().empty());
    EXPECT_EQ(registry.deleteValue(sys, "Executable"), RegistryStatus::ReadOnly);
    EXPECT_TRUE(registry.keyExists(sys));

    ASSERT_EQ(registry.setValue(sys, "Executable", RegistryValue::fromString("/mine")), RegistryStatus::Ok);
    // Removing the user's value exposes the system value again, so the call still reports
    // ReadOnly.
    EXPECT_EQ(registry.deleteValue(sys, "Executable"), RegistryStatus::ReadOnly) << "user part gone, system shows";
    EXPECT_EQ(registry.value(sys, "Executable")->text, "/opt/recallo");

    ASSERT_EQ(registry.setValue("Software\\Orvida\\Recallo\\Dictionaries", "A", RegistryValue::fromDword(1)),
              RegistryStatus::Ok);
    ASSERT_EQ(registry.setValue("Software\\Orvida\\Recallo\\Dictionaries\\Sub", "B", RegistryValue::fromDword(2)),
              RegistryStatus::Ok);
    // Deleting with other casing removes the key and its subkeys but leaves the parent.
    EXPECT_EQ(registry.deleteKey("SOFTWARE\\Orvida\\Recallo\\Dictionaries"), RegistryStatus::Ok);
    EXPECT_FALSE(registry.keyExists("Software\\Orvida\\Recallo\\Dictionaries\\Sub"));
    EXPECT_TRUE(registry.keyExists("Software\\Orvida\\Recallo"));
    EXPECT_EQ(registry.deleteKey("Software\\Orvida\\Recallo\\Dictionaries"), RegistryStatus::NotFound);
    EXPECT_EQ(registry.deleteValue("Software\\Orvida\\Recallo", "Nothing"), RegistryStatus::NotFound);

    RegistryBatch refused;
    refused.setDword("Software\\Orvida\\Recallo", "block_size", 50);
    refused.deleteKey("Software\\Orvida\\Related Software\\PV-WIND-ENBG-T-2101");
    // The batch would delete a key held in the system layer, so all of it is refused, including
    // the setDword queued before that deletion.
    EXPECT_EQ(registry.apply(refused), RegistryStatus::ReadOnly);
    EXPECT_FALSE(registry.value("Software\\Orvida\\Recallo", "block_size")) << "a refused batch writes nothing";
}

TEST_F(RegistryTest, BatchRewritesAListInOrder)
{
    Registry registry(m_paths);
    const std::string list = "Software\\Orvida\\RC-WIND-ENEN-NT-1509\\Recallo\\Dictionaries";
    ASSERT_EQ(registry.setValue(list, "Old", RegistryValue::fromExpandString("/old.pdb")), RegistryStatus::Ok);
    RegistryBatch batch;
    batch.deleteKey(list);
    // Deleting a key that does not exist inside a batch does not fail the batch.
    batch.deleteKey(list + "\\NeverThere");
    batch.setExpandString(list, "Zoo", "/z.pdb");
    batch.setExpandString(list, "apple", "/a.pdb");
    ASSERT_EQ(registry.apply(batch), RegistryStatus::Ok) << registry.lastError();
    const auto values = RegistryKey(registry, list).values();
    ASSERT_EQ(values.size(), 2u);
    // Values are listed without regard to case, so "apple" comes before "Zoo" although they were
    // added in the other order.
    EXPECT_EQ(values[0].first, "apple");
    EXPECT_EQ(values[1].first, "Zoo");
    EXPECT_EQ(values[1].second, RegistryValue::fromExpandString("/z.pdb"));
}

TEST_F(RegistryTest, DamagedUserFileIsMovedAsideAndReported)
{
    const std::string damaged = std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:zz\n";
    writeUser(damaged);
    Registry registry(m_paths);
    const auto notices = registry.takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("damaged"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("line 4"), std::string::npos) << notices[0];
    EXPECT_FALSE(registry.keyExists("A"));

    bool found = false;
    // The damaged file is looked for among names that start with "registry.reg.damaged-", since
    // the rest of the name is not fixed here.
    for (const auto& entry : std::filesystem::directory_iterator(m_paths.user.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("registry.reg.damaged-", 0) == 0) {
            std::string kept;
            ASSERT_TRUE(readFileCapped(entry.path(), 1 << 20, kept));
            EXPECT_EQ(kept, damaged) << "the damaged file is kept byte for byte";
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // Once the damaged file is moved aside, writes start a fresh user file.
    EXPECT_EQ(registry.setValue("A", "x", RegistryValue::fromDword(1)), RegistryStatus::Ok);
    EXPECT_EQ(registry.value("A", "x")->dword, 1u);
}

TEST_F(RegistryTest, SeesWritesOfAnotherStoreOnTheSameFile)
{
    Registry first(m_paths);
    Registry second(m_paths);
    // Each object writes after the other has opened the same file; each must then see the other's
    // value, so a store does not rely only on what it loaded at construction.
    ASSERT_EQ(first.setValue("K", "a", RegistryValue::fromDword(1)), RegistryStatus::Ok);
    ASSERT_EQ(second.setValue("K", "b", RegistryValue::fromDword(2)), RegistryStatus::Ok);
    EXPECT_EQ(first.value("K", "b")->dword, 2u);
    EXPECT_EQ(second.value("K", "a")->dword, 1u);
}


TEST_F(RegistryTest, RefusedWritesLeaveStoreAndFileAsTheyWere)
{
    Registry registry(m_paths);
    ASSERT_EQ(registry.setValue("K", "kept", RegistryValue::fromDword(1)), RegistryStatus::Ok);
    const std::string before = readUser();

    // Six values of 1 MiB each are fine one by one but make a file over the 16 MiB cap.
    RegistryBatch huge;
    for (int i = 0; i < 6; ++i) {
        // Each value alone is within the data cap, but in hex text each byte takes about three
        // characters, so the whole file would exceed kRegistryMaxFileBytes.
        huge.setBinary("K", "big" + std::to_string(i), std::vector<uint8_t>(kRegistryMaxDataBytes, 0xAB));
    }
    EXPECT_EQ(registry.apply(huge), RegistryStatus::TooLarge);
    EXPECT_FALSE(registry.value("K", "big0")) << "the refused batch is not visible in memory either";
    EXPECT_EQ(readUser(), before);

    RegistryBatch badName;
    badName.setDword("K", "fine", 1);
    // The empty path component makes the whole batch fail, so the valid setDword before it is not
    // applied either.
    badName.setDword("K\\\\bad", "x", 1);
    EXPECT_EQ(registry.apply(badName), RegistryStatus::InvalidName);
    EXPECT_FALSE(registry.value("K", "fine"));
    EXPECT_EQ(readUser(), before);
}

TEST_F(RegistryTest, UnreadableUserFileIsNeverOverwritten)
{
    // A folder where the file should be cannot be read as a file; saving must not replace it.
    ASSERT_TRUE(createFolders(m_paths.user));
    Registry registry(m_paths);
    // A folder in place of the user file produces one notice when opened.
    EXPECT_EQ(registry.takeNotices().size(), 1u);
    // The save fails with IoError instead of replacing the unreadable path.
    EXPECT_EQ(registry.setValue("K", "v", RegistryValue::fromDword(1)), RegistryStatus::IoError);
    EXPECT_FALSE(registry.lastError().empty());
    EXPECT_TRUE(std::filesystem::is_directory(m_paths.user));
}

TEST_F(RegistryTest, DamagedSystemFileIsIgnoredButKept)
{
    writeSystem("[HKEY_CURRENT_USER\\A]\n\"x\"=bogus\n");
    Registry registry(m_paths);
    const auto notices = registry.takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    // The notice names the system file, and its contents are not loaded.
    EXPECT_NE(notices[0].find("system"), std::string::npos) << notices[0];
    EXPECT_FALSE(registry.keyExists("A"));
    EXPECT_TRUE(std::filesystem::exists(m_paths.system)) << "the read-only layer is not moved";
    EXPECT_EQ(registry.setValue("A", "x", RegistryValue::fromDword(1)), RegistryStatus::Ok);
}

// Runs `body` in a child process and returns its pid; the child exits 0 when body returns true.
template <typename Body>
pid_t runChild(Body body)
{
    const pid_t pid = ::fork();
    // fork returns 0 in the child, which runs body and leaves through _exit, so it never returns
    // into the test runner; the parent receives the pid, or -1 if fork failed, which the callers
    // check.
    if (pid == 0) {
        ::_exit(body() ? 0 : 1);
    }
    return pid;
}

int waitExit(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    // A process ended by a signal is reported as 128 plus the signal number, so a child killed by
    // SIGKILL can be told apart from one that exited on its own.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kPerProcess = 1000;
    // The test is about the lock, not the disk: on tmpfs the 2000 fsyncs cost nothing.
    std::optional<TemporaryFolder> shm;
    if (std::filesystem::is_directory("/dev/shm")) {
        const char* old = std::getenv("TMPDIR");
        const std::string saved = old ? old : "";
        ::setenv("TMPDIR", "/dev/shm", 1);
        shm.emplace("registry-race-");
        old ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
        ASSERT_TRUE(shm->valid()) << shm->error();
        m_paths.user = shm->path() / "registry.reg";
    }
    auto writer = [this](const char* name) {
        // Each child constructs its own Registry after the fork, so the two processes share
        // nothing but the file.
        return [this, name] {
            Registry registry(m_paths);
            for (int i = 0; i < kPerProcess; ++i) {
                if (registry.setValue(std::string("Software\\Orvida\\") + name, "v" + std::to_string(i),
                                      RegistryValue::fromDword(static_cast<uint32_t>(i))) != RegistryStatus::Ok) {
                    return false;
                }
            }
            return true;
        };
    };
    const pid_t a = runChild(writer("A"));
    const pid_t b = runChild(writer("B"));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(waitExit(a), 0);
    EXPECT_EQ(waitExit(b), 0);

    Registry registry(m_paths);
    EXPECT_TRUE(registry.takeNotices().empty());
    for (const char* key : {"Software\\Orvida\\A", "Software\\Orvida\\B"}) {
        const auto values = registry.values(key);
        // Every one of the 1000 values per key must be present; a save that overwrote the other
        // process's changes would lose some.
        ASSERT_EQ(values.size(), static_cast<size_t>(kPerProcess)) << key;
        for (int i = 0; i < kPerProcess; ++i) {
            const auto v = registry.value(key, "v" + std::to_string(i));
            ASSERT_TRUE(v) << key << " v" << i;
            EXPECT_EQ(v->dword, static_cast<uint32_t>(i));
        }
    }
}

// What the killer test's writer stores in write number `step`: value "v<step % 500>" gets a
// text whose length and letter both follow from the step.
std::string killPayload(uint32_t step)
{
    // Step 0 gives 200 copies of 'a'; step 501 gives 201 copies of 'b', so a payload shows which
    // step wrote it.
    return std::string(200 + step % 500, static_cast<char>('a' + step / 500 % 26));
}

TEST_F(RegistryTest, KilledWriterLeavesTheOldOrTheNewFile)
{
    // The child keeps rewriting the file, each write a batch that stores the step number and one
    // payload; we kill it at some point of a write, several times. The file must then hold the
    // complete state after some step: nothing torn, nothing mixed from two steps.
    for (int round = 0; round < 3; ++round) {
        // The same user file is reused across rounds, so each round writes a key of its own.
        const std::string key = "Software\\Orvida\\Kill" + std::to_string(round);
        const pid_t child = runChild([this, &key] {
            Registry registry(m_paths);
            // The loop has no exit, so the child ends only when it is killed, and the return after
            // it is never reached.
            for (uint32_t i = 0;; ++i) {
                RegistryBatch batch;
                batch.setDword(key, "last", i);
                batch.setString(key, "v" + std::to_string(i % 500), killPayload(i));
                registry.apply(batch);
            }
            return true;
        });
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(150000 + round * 70000));
        ::kill(child, SIGKILL);
        EXPECT_EQ(waitExit(child), 128 + SIGKILL);

        std::string text;
        ASSERT_TRUE(readFileCapped(m_paths.user, kRegistryMaxFileBytes, text));
        RegistryTree tree;
        std::string error;
        ASSERT_TRUE(tree.parse(text, &error)) << "round " << round << ": " << error;
        const RegistryValue* last = tree.value(key, "last");
        ASSERT_TRUE(last) << "round " << round << ": the child wrote nothing";
        const uint32_t step = last->dword;
        const auto values = tree.values(key);
        // The key holds "last" plus one value for each step up to 500; for example, step 3 gives
        // v0 to v3, which is 5 values in all.
        EXPECT_EQ(values.size(), 1 + std::min<size_t>(step + 1, 500)) << "round " << round << " step " << step;
        for (uint32_t k = 0; k < 500 && k <= step; ++k) {
            const RegistryValue* v = tree.value(key, "v" + std::to_string(k));
            ASSERT_TRUE(v) << "round " << round << " step " << step << " v" << k;
            // v<k> was last written at the largest step not above the final step that leaves
            // remainder k when divided by 500; for example, with step 1203 and k = 100 this gives
            // 1100.
            EXPECT_EQ(v->text, killPayload(k + (step - k) / 500 * 500)) << "round " << round << " v" << k;
        }

        Registry after(m_paths);
        // No notices means the file left behind was not treated as damaged.
        EXPECT_TRUE(after.takeNotices().empty());
        EXPECT_EQ(after.setValue("K", "after", RegistryValue::fromDword(round)), RegistryStatus::Ok)
            << "the lock of the killed writer is released";
        for (const auto& entry : std::filesystem::directory_iterator(m_paths.user.parent_path())) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                << entry.path() << ": a killed writer's temporary file is cleaned up";
        }
    }
}

} // namespace
} // namespace orvida
