/*
 * Implements the capped file read and the crash-safe write used by the flash-card readers and
 * writers. readFilePrefix accepts only regular files and reads up to the smaller of the cap and
 * the size fstat reported. It retries reads interrupted by EINTR and closes the descriptor on
 * every path. writeFile hands the work to writeFileAtomically and turns its failure into
 * WriteFailed.
 */
#include "file_bytes.h"

#include "common/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvida::flashcard::detail {

FlashcardStatus readFilePrefix(const std::filesystem::path& path, size_t maxBytes, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return FlashcardStatus::CannotOpen;
    }
    struct stat st {};
    // Directories and devices are refused with the same status as a failed open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FlashcardStatus::CannotOpen;
    }
    std::string bytes;
    // A file that grows after fstat is read only up to its earlier size.
    bytes.resize(std::min<size_t>(maxBytes, size_t(st.st_size)));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            // Read errors also report CannotOpen; no separate status exists for them here.
            return FlashcardStatus::CannotOpen;
        }
        if (n == 0) {
            break; // the file shrank while we read it; the parser sees the shorter file
        }
        got += size_t(n);
    }
    ::close(fd);
    // Trims the buffer to the bytes actually read when the file came up short.
    bytes.resize(got);
    out = std::move(bytes);
    return FlashcardStatus::Ok;
}

FlashcardStatus writeFile(const std::filesystem::path& target, std::string_view bytes, std::string* error)
{
    std::string why;
    if (!writeFileAtomically(target, bytes, &why)) {
        if (error) {
            *error = why;
        }
        return FlashcardStatus::WriteFailed;
    }
    return FlashcardStatus::Ok;
}

} // namespace orvida::flashcard::detail
