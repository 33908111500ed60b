/*
 * Shared test helpers. TempFolder gives each test a folder of its own, and readBytes and
 * writeBytes wrap the capped read and the atomic write from common/atomic_file so that an I/O
 * failure becomes a test failure. utf16le builds the exact bytes that saved files are compared
 * against.
 */
#pragma once

#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace lexidesk::test {

// A fresh, empty folder per test, removed at the end.
class TempFolder {
public:
    TempFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name comes from the suite and the test, or is "x" outside a running test; '/' is
        // replaced because parameterized test names contain it and it would add a path level.
        std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "x";
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps separate test runs apart, and remove_all clears anything left at
        // that path before the folder is recreated.
        m_path = std::filesystem::temp_directory_path() /
                 ("lexidesk-test-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    size_t fileCount() const
    {
        // Counts only the entries directly in the folder, files and subfolders alike.
        return size_t(std::distance(std::filesystem::directory_iterator(m_path),
                                    std::filesystem::directory_iterator()));
    }

private:
    std::filesystem::path m_path;
};

inline std::string readBytes(const std::filesystem::path& p)
{
    std::string b;
    // Reads at most 1 << 26 bytes (64 MiB); a failed read is recorded and the test continues with
    // what b holds.
    EXPECT_TRUE(orvida::readFileCapped(p, 1 << 26, b)) << p;
    return b;
}

inline void writeBytes(const std::filesystem::path& p, const std::string& b)
{
    ASSERT_TRUE(orvida::writeFileAtomically(p, b));
}

// Writes each unit low byte first, so u"A" becomes 0x41 0x00, and adds a two-byte zero terminator
// unless zero is false, as for the .alp index files.
inline std::string utf16le(std::u16string_view s, bool zero = true)
{
    std::string out;
    for (char16_t c : s) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    if (zero) out.append(2, '\0');
    return out;
}

} // namespace lexidesk::test
