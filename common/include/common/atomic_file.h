#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvida {

// Writes a file so that a crash, a kill or a full disk never leaves a half-written file in
// place of a good one: the bytes go to a temporary file in the target's folder, which is
// flushed to disk (fsync) and then renamed over the target; the folder is flushed too.
// Until commit() succeeds the target is untouched; a writer destroyed without a successful
// commit() removes its temporary file. Not thread-safe; one writer per target at a time.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends bytes. False once any write failed; the error stays until destruction.
    bool write(const void* data, size_t size);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

    // Flushes, syncs and renames over the target. False (and the target unchanged) on error.
    [[nodiscard]] bool commit();

    // Why the last step failed, for messages and logs; empty when nothing failed.
    const std::string& error() const { return m_error; }

    // Test hook: every write after `bytes` bytes fails as a full disk would.
    void failAfterForTesting(size_t bytes) { m_failAfter = bytes; }

private:
    bool fail(const std::string& what);

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    int m_fd = -1;
    size_t m_written = 0;
    size_t m_failAfter = static_cast<size_t>(-1);
    bool m_failed = false;
    std::string m_error;
};

// Replaces `target` by `bytes` through an AtomicFileWriter. On failure returns false and
// fills *error when given.
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                       std::string* error = nullptr);

// Reads a whole file of at most `maxBytes` bytes. False when the file cannot be read or is
// larger than the cap (a hostile or damaged file never makes us allocate without bound).
[[nodiscard]] bool readFileCapped(const std::filesystem::path& path, size_t maxBytes,
                                  std::string& out);

} // namespace orvida
