/*
 * Tests how ScanModules sorts the shared libraries in a folder into plug-ins and dictionary
 * modules, and how BindModule then loads one module by file name. Prebuilt test libraries are
 * copied into a fresh folder under new names, next to a directory and a non-library file that also
 * end in ".so". Failures reach the user through a UserMessages sink, which records each message
 * here so its caption and text can be compared.
 */
#include "lexidesk/module_binding.h"

#include "test_support.h"

#include "common/locale_table.h"

#include <gtest/gtest.h>

using namespace lexidesk;
using lexidesk::test::TempFolder;

namespace {

// Joins caption and text with '|' so one string comparison checks both; the icon is ignored.
struct RecordedMessages : UserMessages {
    std::vector<std::u16string> texts;
    void showMessage(MessageIcon, const std::u16string& caption, const std::u16string& text) override
    {
        texts.push_back(caption + u"|" + text);
    }
};

// The names given to the copies, not the original library names, are the ones the scan and
// BindModule see.
struct Folder {
    TempFolder dir;
    explicit Folder(std::initializer_list<std::pair<const char*, const char*>> files)
    {
        for (auto [from, to] : files)
            std::filesystem::copy_file(std::filesystem::path(LEXIDESK_TEST_MODULE_DIR) / from, dir / to);
    }
};

} // namespace

TEST(ModuleBinding, ScanSortsLibrariesIntoPluginsAndModules)
{
    // The directory "folder.so" and the non-library "broken.so" must be skipped without any
    // message, as the empty message list confirms.
    Folder f({{"TestPlugin.so", "grammar.so"}, {"TestBoth.so", "both.so"}, {"TestRejects3.so", "old.so"},
              {"TestDict.so", "Lexbase.so"}});
    std::filesystem::create_directory(f.dir / "folder.so");
    test::writeBytes(f.dir / "broken.so", "not a library");
    orvida::LocaleTable locale(orvida::LocaleTable::Variant::Lexidesk);
    RecordedMessages messages;
    PluginList plugins;
    ModuleList modules;
    ASSERT_TRUE(ScanModules(f.dir.path(), plugins, modules, locale, &messages));
    EXPECT_TRUE(messages.texts.empty());
    ASSERT_EQ(plugins.size(), 2u) << "a library exporting both is a plug-in only";
    EXPECT_EQ(plugins[0].displayName, u"Grammar plug-in");
    // Lexbase.so and old.so are the two modules; old.so is listed even though it cannot be bound.
    ASSERT_EQ(modules.count(), 2u);
    EXPECT_EQ(modules.at(0).FileName, "Lexbase.so");
    // The language pair is compared as the raw number read from the library.
    EXPECT_EQ(modules.at(0).LanguagePair, 0x04090402u);
    EXPECT_EQ(modules.at(1).DisplayName, u"Old interface") << "listed although it cannot be bound";
    char16_t name[5];
    // A five-unit buffer receives "Test" and the call returns 4.
    EXPECT_EQ(modules.displayName(0, name, 5), 4u);
    EXPECT_EQ(std::u16string(name), u"Test");

    orvida::DictInterface* dict = nullptr;
    // Binding old.so fails, and its entry, index 1, stays unloaded.
    EXPECT_FALSE(BindModule(f.dir.path(), modules, "old.so", &dict));
    EXPECT_EQ(modules.loaded(1), 0);
    EXPECT_FALSE(BindModule(f.dir.path(), modules, "missing.so", &dict));
    ASSERT_TRUE(BindModule(f.dir.path(), modules, "LEXBASE.SO", &dict)) << "file names match ignoring case";
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(modules.loaded(0), 1);
    // A newly bound module starts with filter -1, all bits set, and answers a search.
    EXPECT_EQ(dict->GetFilter(), -1);
    EXPECT_GE(dict->Search(u"cat", nullptr, 0), 0);
}

TEST(ModuleBinding, FoldersWithoutModulesFail)
{
    orvida::LocaleTable locale(orvida::LocaleTable::Variant::Lexidesk);
    RecordedMessages messages;
    PluginList plugins;
    ModuleList modules;
    {
        Folder empty({});
        // An empty folder makes the scan fail and show exactly one message; the expected texts are
        // built from message keys with the error code between them.
        EXPECT_FALSE(ScanModules(empty.dir.path(), plugins, modules, locale, &messages));
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], u"mbox_capt_Error|error_Error Code 05: mbox_msg_Resources Error");
    }
    Folder onlyPlugins({{"TestPlugin.so", "a.so"}, {"TestBoth.so", "b.so"}});
    // A folder with only plug-ins still scans successfully but gives no modules, so the failure
    // shows only when binding.
    ASSERT_TRUE(ScanModules(onlyPlugins.dir.path(), plugins, modules, locale, &messages));
    EXPECT_EQ(modules.count(), 0u);
    orvida::DictInterface* dict = nullptr;
    EXPECT_FALSE(BindModule(onlyPlugins.dir.path(), modules, std::string(kDefaultModuleFile), &dict));
    // reportBindFailure adds the binding failure as a further message, so the test reads the last
    // one.
    reportBindFailure(locale, &messages);
    EXPECT_EQ(messages.texts.back(), u"mbox_capt_Error|error_Error Code 03: mbox_msg_Dictionary Error");
}
