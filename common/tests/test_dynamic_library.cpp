/*
 * Checks DynamicLibrary against the dynamic loader itself: a test module is loaded, its exported
 * function and data are looked up, ownership is moved, and the library is then closed or
 * deliberately kept mapped. isMapped asks dlopen with RTLD_NOLOAD whether the module is already in
 * the process, so the tests can see what the destructor did. The first test needs the module
 * unmapped and the second leaves it mapped, so they depend on running in this order within one
 * process.
 */
#include "common/dynamic_library.h"

#include "common/atomic_file.h"
#include "common/folders.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace orvida {
namespace {

// Whether the library is mapped in this process now (RTLD_NOLOAD does not load it).
bool isMapped(const char* path)
{
    // The probe raises the module's reference count, so the handle is closed at once to leave the
    // count as it was.
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle) {
        ::dlclose(handle);
    }
    return handle != nullptr;
}

TEST(DynamicLibraryTest, LoadsLooksUpAndUnloads)
{
    ASSERT_FALSE(isMapped(ORVIDA_TEST_MODULE));
    {
        DynamicLibrary library;
        ASSERT_TRUE(library.load(ORVIDA_TEST_MODULE)) << library.error();
        EXPECT_TRUE(library.isLoaded());
        const auto add = library.function<int (*)(int, int)>("orvidaTestAdd");
        ASSERT_NE(add, nullptr) << library.error();
        EXPECT_EQ(add(2, 3), 5);
        EXPECT_EQ(*static_cast<int*>(library.symbol("orvidaTestLoads")), 1);

        // A failed lookup returns nullptr and leaves an error text that names the symbol.
        EXPECT_EQ(library.symbol("orvidaTestHidden"), nullptr) << "hidden symbols are not exported";
        EXPECT_NE(library.error().find("orvidaTestHidden"), std::string::npos) << library.error();

        // After the move only `moved` owns the handle, so its destruction at the closing brace is
        // what unmaps the module.
        DynamicLibrary moved(std::move(library));
        EXPECT_FALSE(library.isLoaded());
        EXPECT_TRUE(moved.isLoaded());
        EXPECT_TRUE(isMapped(ORVIDA_TEST_MODULE));
    }
    EXPECT_FALSE(isMapped(ORVIDA_TEST_MODULE)) << "closed on destruction";
}

TEST(DynamicLibraryTest, KeepLoadedLeavesTheLibraryMapped)
{
    {
        DynamicLibrary library;
        ASSERT_TRUE(library.load(ORVIDA_TEST_MODULE)) << library.error();
        library.keepLoaded();
    }
    EXPECT_TRUE(isMapped(ORVIDA_TEST_MODULE));
}

TEST(DynamicLibraryTest, ReportsWhyALibraryCannotBeLoaded)
{
    TemporaryFolder folder("dynlib-test-");
    ASSERT_TRUE(folder.valid());
    const auto notElf = folder.path() / "Broken.so";
    ASSERT_TRUE(writeFileAtomically(notElf, "this is not a shared library"));
    struct Case {
        std::filesystem::path file;
        const char* expected;
    };
    const Case cases[] = {
        {folder.path() / "Missing.so", "No such file"},
        {notElf, "Broken.so"},
    };
    for (const auto& c : cases) {
        DynamicLibrary library;
        // A missing file gives the loader's own reason, and a file that is not a library gives an
        // error naming it; either way nothing is loaded and lookups return nullptr.
        EXPECT_FALSE(library.load(c.file)) << c.file;
        EXPECT_FALSE(library.isLoaded());
        EXPECT_NE(library.error().find(c.expected), std::string::npos) << library.error();
        EXPECT_EQ(library.symbol("orvidaTestAdd"), nullptr);
    }
}

} // namespace
} // namespace orvida
