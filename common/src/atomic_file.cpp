/*
 * Replaces a file whole by writing a hidden temporary file beside the target, flushing it to disk,
 * and renaming it over the target. A reader therefore sees either the old file or the new one,
 * never a partial one. The target's folder is then flushed too, so the rename itself survives a
 * crash. A writer that is dropped before commit deletes its temporary file. After the first
 * failure, every later write or commit returns false and error() keeps the first message.
 * readFileCapped reads a regular file whole, refusing files over a size cap.
 */
#include "common/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvida {
namespace {

std::string errnoText() { return std::strerror(errno); }

void syncFolder(const std::filesystem::path& folder)
{
    // An empty parent path means the target is in the current folder, so "." is flushed; if the
    // folder cannot be opened, nothing is flushed and no error is reported.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target)
    : m_target(std::move(target))
{
    const std::filesystem::path folder = m_target.parent_path();
    std::string pattern = (folder / ("." + m_target.filename().string() + ".tmp-XXXXXX")).string();
    // Close-on-exec: a program started meanwhile from another thread must not inherit it.
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) {
        fail("cannot create a temporary file beside " + m_target.string() + ": " + errnoText());
        return;
    }
    m_temp = pattern;
    // Keep the permissions of the file we replace, or the usual ones of a new user file.
    struct stat st {};
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits of st_mode.
    const mode_t mode = ::stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(m_fd, mode);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
    }
}

bool AtomicFileWriter::fail(const std::string& what)
{
    // Only the first message is kept, so the reported cause is the step that failed first.
    if (!m_failed) {
        m_error = what;
    }
    m_failed = true;
    return false;
}

bool AtomicFileWriter::write(const void* data, size_t size)
{
    if (m_failed) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        size_t chunk = size;
        // Once m_written reaches m_failAfter, writing fails as if the disk were full, and chunk is
        // capped so the limit is hit exactly: with a limit of 10, 8 bytes written and 5 to go, 2
        // are written and the next pass fails.
        if (m_written >= m_failAfter) {
            errno = ENOSPC;
            return fail("cannot write " + m_target.string() + ": " + errnoText());
        }
        chunk = std::min(chunk, m_failAfter - m_written);
        const ssize_t n = ::write(m_fd, bytes, chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("cannot write " + m_target.string() + ": " + errnoText());
        }
        bytes += n;
        size -= size_t(n);
        m_written += size_t(n);
    }
    return true;
}

bool AtomicFileWriter::commit()
{
    if (m_failed) {
        return false;
    }
    if (::fsync(m_fd) != 0) {
        return fail("cannot flush " + m_target.string() + ": " + errnoText());
    }
    const int fd = m_fd;
    // Cleared before close, so the destructor never closes the descriptor again, even when close
    // fails.
    m_fd = -1;
    if (::close(fd) != 0) {
        return fail("cannot close " + m_target.string() + ": " + errnoText());
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        return fail("cannot replace " + m_target.string() + ": " + errnoText());
    }
    // The temporary name is gone after the rename; clearing it stops the destructor from unlinking
    // that name.
    m_temp.clear();
    syncFolder(m_target.parent_path());
    return true;
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error)
{
    AtomicFileWriter writer(target);
    // commit is skipped when write fails; the writer's destructor then removes the temporary file.
    const bool ok = writer.write(bytes) && writer.commit();
    if (!ok && error) {
        *error = writer.error();
    }
    return ok;
}

bool readFileCapped(const std::filesystem::path& path, size_t maxBytes, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    // A non-regular file or one over maxBytes gives false and leaves out untouched.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    std::string bytes;
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A zero read means end of file came early; the bytes read so far are kept and the
            // string is shrunk to them below.
            ok = n == 0; // the file shrank while we read it: keep what is there
            break;
        }
        done += size_t(n);
    }
    ::close(fd);
    if (!ok) {
        return false;
    }
    bytes.resize(done);
    out = std::move(bytes);
    return true;
}

} // namespace orvida
