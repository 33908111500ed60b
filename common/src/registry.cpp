// The two-layer registry store over files, with cross-process locking.
#include "common/registry.h"

#include "common/atomic_file.h"
#include "common/folders.h"
#include "registry_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvida {
namespace {

std::string errnoText(int err) { return std::strerror(err); }

// An exclusive flock on the lock file beside the user file, held for the object's lifetime.
// flock excludes other processes and also other open descriptions in this process.
class FileLock {
public:
    // Opens the lock file, creating it with mode 0600 if needed, then blocks in flock until the
    // lock is exclusive, retrying after signal interruptions. On any failure no descriptor is
    // kept, locked() is false and error() explains why.
    explicit FileLock(const std::filesystem::path& file)
    {
        const std::string lockPath = file.string() + ".lock";
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = "cannot open the lock file " + lockPath + ": " + errnoText(errno);
            return;
        }
        int rc;
        do {
            rc = ::flock(m_fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            m_error = "cannot lock " + lockPath + ": " + errnoText(errno);
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0) {
            ::close(m_fd); // closing the last descriptor releases the lock
        }
    }
    // Copying is forbidden so that exactly one object owns the descriptor and closes it once.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_fd >= 0; }
    const std::string& error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

// Missing means only that open failed with ENOENT. TooLarge means the file exists but its size
// exceeds kRegistryMaxFileBytes; in that case nothing is read.
enum class ReadResult { Ok, Missing, TooLarge, IoError };

// Reads the file through one descriptor so that the stamp belongs to exactly these bytes
// (writers replace the file by rename, never in place).
ReadResult readWithStamp(const std::filesystem::path& path, std::string& bytes, struct stat& st,
                         std::string& error)
{
    // O_CLOEXEC keeps the descriptor out of any program started while it is open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        error = "cannot open " + path.string() + ": " + errnoText(errno);
        return ReadResult::IoError;
    }
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, &st) != 0) {
        error = "cannot stat " + path.string() + ": " + errnoText(errno);
        result = ReadResult::IoError;
    } else if (!S_ISREG(st.st_mode)) {
        error = path.string() + " is not a regular file";
        result = ReadResult::IoError;
    } else if (static_cast<uint64_t>(st.st_size) > kRegistryMaxFileBytes) {
        result = ReadResult::TooLarge;
    } else {
        // The buffer is sized from fstat. If the file turns out shorter, the zero-byte read below
        // trims the buffer to what arrived; bytes beyond the stat size are never read.
        bytes.assign(static_cast<size_t>(st.st_size), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                error = "cannot read " + path.string() + ": " + errnoText(errno);
                result = ReadResult::IoError;
                break;
            }
            if (n == 0) {
                bytes.resize(done);
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return result;
}

// Local time as year, month and day, a dash, then hours, minutes and seconds: fifteen characters,
// well inside the buffer. Two calls in the same second return the same text, which is why the
// damaged-file naming below adds a counter.
std::string timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// An unset variable and an empty one both give an empty string, which defaultPaths treats as "not
// set".
std::string envOr(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

// ---------------------------------------------------------------------------------------------

Registry::Paths Registry::defaultPaths()
{
    // The environment overrides both paths. Otherwise the system file is looked for three folders
    // above the program folder, under share/orvida: a program folder of /usr/lib/orvida/bin gives
    // /usr/share/orvida/registry.reg. If the program folder is unknown, the system path stays
    // empty and loadSystem skips that layer.
    Paths paths;
    const std::string user = envOr("ORVIDA_REGISTRY");
    paths.user = !user.empty() ? std::filesystem::path(user) : configHome() / "Orvida" / "registry.reg";
    const std::string system = envOr("ORVIDA_SYSTEM_REGISTRY");
    if (!system.empty()) {
        paths.system = system;
    } else {
        const std::filesystem::path program = programFolder();
        if (!program.empty()) {
            paths.system = (program / ".." / ".." / ".." / "share" / "orvida" / "registry.reg").lexically_normal();
        }
    }
    return paths;
}

Registry& Registry::instance()
{
    // A function-local static is built once, on first use, and C++ makes that initialisation
    // thread-safe.
    static Registry registry(defaultPaths());
    return registry;
}

// Construction never fails: problems with either file end up in m_notices or m_lastError, and the
// user layer may be marked unreadable.
Registry::Registry(Paths paths) : m_paths(std::move(paths))
{
    std::lock_guard<std::mutex> guard(m_mutex);
    loadSystem();
    loadUserLocked(false);
}

Registry::~Registry() = default;

// Records the message for lastError and hands the status back, so that callers can return
// fail(...) in one step.
RegistryStatus Registry::fail(RegistryStatus status, std::string message)
{
    m_lastError = std::move(message);
    return status;
}

namespace {

template <typename Stamp>
Stamp stampOf(const struct stat& st)
{
    // Device and inode identify the file itself, so a replacement by rename is noticed even when
    // its size and time match. The time is in nanoseconds: 2 s plus 5 ns gives 2000000005.
    Stamp s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = static_cast<uint64_t>(st.st_size);
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

} // namespace

void Registry::loadSystem()
{
    // Resetting first means every early return leaves an empty system layer. A damaged file keeps
    // the stamp set in the Ok case, so refreshIfChanged does not parse it again until the file
    // changes.
    m_system = RegistryTree();
    m_systemStamp = FileStamp();
    if (m_paths.system.empty()) {
        return;
    }
    std::string bytes;
    std::string error;
    struct stat st {};
    switch (readWithStamp(m_paths.system, bytes, st, error)) {
    case ReadResult::Missing:
        return;
    case ReadResult::IoError:
        m_notices.push_back("The system settings file \"" + m_paths.system.string() +
                            "\" cannot be read (" + error + "); it is ignored.");
        return;
    case ReadResult::TooLarge:
        error = "the file is larger than " + std::to_string(kRegistryMaxFileBytes) + " bytes";
        break;
    case ReadResult::Ok:
        m_systemStamp = stampOf<FileStamp>(st);
        if (m_system.parse(bytes, &error)) {
            return;
        }
        break;
    }
    m_notices.push_back("The system settings file \"" + m_paths.system.string() + "\" is damaged (" +
                        error + "); it is ignored.");
}

// The suffix refers to m_mutex, which the caller must hold; underFileLock says whether the
// cross-process file lock is held too. Only then may a damaged file be renamed. Returns Ok,
// IoError, or Damaged when the file was moved aside.
Registry::LoadResult Registry::loadUserLocked(bool underFileLock)
{
    std::string bytes;
    std::string error;
    struct stat st {};
    const ReadResult read = readWithStamp(m_paths.user, bytes, st, error);
    // No file means empty, writable settings; the next write creates the file.
    if (read == ReadResult::Missing) {
        m_user = RegistryTree();
        m_userBytes.clear();
        m_userStamp = FileStamp();
        m_userUnreadable = false;
        return LoadResult::Ok;
    }
    if (read == ReadResult::IoError) {
        // Keep what we had; writes are refused until the file can be read again, because
        // writing would replace settings we could not see.
        if (!m_userUnreadable) {
            m_notices.push_back("The settings file \"" + m_paths.user.string() + "\" cannot be read (" +
                                error + "); settings cannot be saved.");
        }
        m_userUnreadable = true;
        m_lastError = error;
        return LoadResult::IoError;
    }
    // Identical bytes mean the parsed tree is still right, so only the stamp is refreshed.
    // discardEdits clears m_userBytes to bypass this shortcut.
    if (read == ReadResult::Ok && m_userStamp.exists && !m_userUnreadable && bytes == m_userBytes) {
        m_userStamp = stampOf<FileStamp>(st); // same bytes: no need to parse again
        return LoadResult::Ok;
    }
    if (read == ReadResult::Ok) {
        // Parsing into a fresh tree leaves m_user intact if the text is bad.
        RegistryTree tree;
        if (tree.parse(bytes, &error)) {
            m_user = std::move(tree);
            m_userBytes = std::move(bytes);
            m_userStamp = stampOf<FileStamp>(st);
            m_userUnreadable = false;
            return LoadResult::Ok;
        }
    } else {
        error = "the file is larger than " + std::to_string(kRegistryMaxFileBytes) + " bytes";
    }

    // Damaged. Only move it aside while holding the file lock, after reading it again: another
    // process may have just replaced it with a good one.
    if (!underFileLock) {
        std::error_code ec;
        // The lock file lives beside the user file, so its folder must exist before FileLock can
        // open it.
        std::filesystem::create_directories(m_paths.user.parent_path(), ec);
        FileLock lock(m_paths.user);
        if (!lock.locked()) {
            m_userUnreadable = true;
            m_lastError = lock.error();
            return LoadResult::IoError;
        }
        // The recursion goes at most one level, because the call with true never recurses. If
        // another process has meanwhile written a good file, it parses as Ok; otherwise the code
        // below moves the file aside.
        return loadUserLocked(true);
    }
    // Names take the form user file + ".damaged-" + timestamp, and get a "-2", "-3", and so on
    // suffix while the name is taken.
    std::string aside = m_paths.user.string() + ".damaged-" + timestamp();
    for (int n = 2; ::access(aside.c_str(), F_OK) == 0 && n < 1000; ++n) {
        aside = m_paths.user.string() + ".damaged-" + timestamp() + "-" + std::to_string(n);
    }
    // rename stays within one folder, so the damaged file disappears from the user path in one
    // step, and a reader sees either the old file or none.
    if (::rename(m_paths.user.c_str(), aside.c_str()) != 0) {
        const std::string why = errnoText(errno);
        m_notices.push_back("The settings file \"" + m_paths.user.string() + "\" is damaged (" + error +
                            ") and cannot be moved aside (" + why + "); settings cannot be saved.");
        m_userUnreadable = true;
        m_lastError = "damaged settings file cannot be moved aside: " + why;
        return LoadResult::IoError;
    }
    m_notices.push_back("The settings file \"" + m_paths.user.string() + "\" was damaged (" + error +
                        ") and was moved to \"" + aside + "\"; the settings start empty.");
    // The damaged content is gone from the user path, so the layer restarts empty; writeLocked
    // treats Damaged as success and writes its changes onto this empty tree.
    m_user = RegistryTree();
    m_userBytes.clear();
    m_userStamp = FileStamp();
    m_userUnreadable = false;
    return LoadResult::Damaged;
}

// Called only from writeLocked under the file lock, and once per Registry object. For a user file
// named registry.reg, it removes entries named ".registry.reg.tmp-" followed by exactly six
// characters, and ignores errors.
void Registry::removeStaleTemporaries()
{
    // Every writer holds the lock while its temporary file exists, so under the lock any
    // temporary file of the user file is what a killed writer left behind.
    const std::string prefix = "." + m_paths.user.filename().string() + ".tmp-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_paths.user.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

// Used under the file lock after edits made directly in m_user could not be saved. Clearing the
// bytes and the stamp forces loadUserLocked to parse the file again instead of trusting the edited
// tree.
void Registry::discardEdits()
{
    // Forget the bytes too, or the reload would keep the edited tree as unchanged.
    m_userBytes.clear();
    m_userStamp = FileStamp();
    loadUserLocked(true);
}

// Uses one stat per query instead of reading the files. A missing file gives an empty stamp, which
// equals the stamp left by a Missing load, so nothing is reloaded. An unreadable user file is
// retried on every call. The caller must hold m_mutex.
void Registry::refreshIfChanged()
{
    FileStamp user;
    struct stat st {};
    if (::stat(m_paths.user.c_str(), &st) == 0) {
        user = stampOf<FileStamp>(st);
    }
    if (!(user == m_userStamp) || m_userUnreadable) {
        loadUserLocked(false);
    }
    if (!m_paths.system.empty()) {
        FileStamp system;
        if (::stat(m_paths.system.c_str(), &st) == 0) {
            system = stampOf<FileStamp>(st);
        }
        if (!(system == m_systemStamp)) {
            loadSystem();
        }
    }
}

// Reads both layers again. Only a user file that cannot be read becomes an error; damaged files
// are reported through takeNotices.
RegistryStatus Registry::reload()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    loadSystem();
    return loadUserLocked(false) == LoadResult::IoError ? RegistryStatus::IoError : RegistryStatus::Ok;
}

std::vector<std::string> Registry::takeNotices()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Hands out and empties the list, so each notice is returned once.
    return std::exchange(m_notices, {});
}

std::string Registry::lastError()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_lastError;
}

bool Registry::keyExists(std::string_view path)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    refreshIfChanged();
    // A key counts as present if either layer has it.
    return m_user.keyExists(path) || m_system.keyExists(path);
}

std::optional<RegistryValue> Registry::value(std::string_view path, std::string_view name)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    refreshIfChanged();
    // The user layer shadows the system layer value by value.
    if (const RegistryValue* v = m_user.value(path, name)) {
        return *v;
    }
    if (const RegistryValue* v = m_system.value(path, name)) {
        return *v;
    }
    return std::nullopt;
}

std::vector<std::string> Registry::subkeys(std::string_view path)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    refreshIfChanged();
    // Names are merged by their folded form, and the user layer is inserted second, so names that
    // fold equal collapse into one entry with the user's spelling. The std::map orders the result
    // by folded name.
    std::map<std::string, std::string> merged;
    for (auto& name : m_system.subkeys(path)) {
        merged[regnames::fold(name)] = std::move(name);
    }
    for (auto& name : m_user.subkeys(path)) {
        merged[regnames::fold(name)] = std::move(name);
    }
    std::vector<std::string> out;
    out.reserve(merged.size());
    for (auto& [key, name] : merged) {
        out.push_back(std::move(name));
    }
    return out;
}

std::vector<std::pair<std::string, RegistryValue>> Registry::values(std::string_view path)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    refreshIfChanged();
    // Merged like subkeys: for names that fold equal, the user entry's name and data win.
    std::map<std::string, std::pair<std::string, RegistryValue>> merged;
    for (auto& entry : m_system.values(path)) {
        merged[regnames::fold(entry.first)] = std::move(entry);
    }
    for (auto& entry : m_user.values(path)) {
        merged[regnames::fold(entry.first)] = std::move(entry);
    }
    std::vector<std::pair<std::string, RegistryValue>> out;
    out.reserve(merged.size());
    for (auto& [key, entry] : merged) {
        out.push_back(std::move(entry));
    }
    return out;
}

RegistryStatus Registry::createKey(std::string_view path)
{
    // The batch is built before the mutex is taken; single=true lets a deletion report NotFound or
    // ReadOnly for its one target.
    RegistryBatch batch;
    batch.createKey(path);
    std::lock_guard<std::mutex> guard(m_mutex);
    return writeLocked(batch, true);
}

RegistryStatus Registry::setValue(std::string_view path, std::string_view name, RegistryValue value)
{
    RegistryBatch batch;
    batch.setValue(path, name, std::move(value));
    std::lock_guard<std::mutex> guard(m_mutex);
    return writeLocked(batch, true);
}

RegistryStatus Registry::deleteValue(std::string_view path, std::string_view name)
{
    RegistryBatch batch;
    batch.deleteValue(path, name);
    std::lock_guard<std::mutex> guard(m_mutex);
    return writeLocked(batch, true);
}

RegistryStatus Registry::deleteKey(std::string_view path)
{
    RegistryBatch batch;
    batch.deleteKey(path);
    std::lock_guard<std::mutex> guard(m_mutex);
    return writeLocked(batch, true);
}

RegistryStatus Registry::apply(const RegistryBatch& batch)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // single=false: deleting something that does not exist is not an error, and only a system-only
    // entry refuses the batch.
    return writeLocked(batch, false);
}

// The order matters. Validate every change, take the file lock, sweep stale temporaries, re-read
// the file, apply the changes, check the size, write the file, and only then commit the copy. Any
// early return leaves the file as it was.
RegistryStatus Registry::writeLocked(const RegistryBatch& batch, bool single)
{
    // Check everything before touching the file, so a bad change costs no lock or I/O.
    std::vector<std::string_view> parts;
    for (const auto& change : batch.m_changes) {
        if (!regnames::splitPath(change.path, parts)) {
            return fail(RegistryStatus::InvalidName, "invalid key path \"" + change.path + "\"");
        }
        if ((change.kind == RegistryBatch::Kind::SetValue || change.kind == RegistryBatch::Kind::DeleteValue) &&
            !regnames::validValueName(change.name)) {
            return fail(RegistryStatus::InvalidName, "invalid value name \"" + change.name + "\"");
        }
        if (change.kind == RegistryBatch::Kind::SetValue && !regnames::validValue(change.value)) {
            return fail(RegistryStatus::InvalidValue, "invalid data for value \"" + change.name + "\"");
        }
    }
    // An empty batch succeeds without creating folders or taking the lock.
    if (batch.m_changes.empty()) {
        m_lastError.clear();
        return RegistryStatus::Ok;
    }

    std::error_code ec;
    std::filesystem::create_directories(m_paths.user.parent_path(), ec);
    if (ec) {
        return fail(RegistryStatus::IoError, "cannot create the folder " + m_paths.user.parent_path().string() +
                                                 ": " + ec.message());
    }
    FileLock lock(m_paths.user);
    if (!lock.locked()) {
        return fail(RegistryStatus::IoError, lock.error());
    }
    if (!m_sweptTemporaries) {
        removeStaleTemporaries();
        m_sweptTemporaries = true;
    }
    // Re-read under the lock: other processes may have written since we last looked.
    if (loadUserLocked(true) == LoadResult::IoError) {
        return fail(RegistryStatus::IoError, m_lastError);
    }

    // A batch that only creates and sets cannot fail from here on, so it edits the loaded
    // tree in place; one with deletions may be refused half-way and works on a copy.
    const bool mayFail = std::any_of(batch.m_changes.begin(), batch.m_changes.end(), [](const auto& c) {
        return c.kind == RegistryBatch::Kind::DeleteValue || c.kind == RegistryBatch::Kind::DeleteKey;
    });
    // For deletions, m_user stays untouched until the file is written, so a refusal or write
    // failure needs no undo.
    RegistryTree copy;
    if (mayFail) {
        copy = m_user;
    }
    RegistryTree& tree = mayFail ? copy : m_user;
    RegistryStatus result = RegistryStatus::Ok;
    std::string shownThrough;
    for (const auto& change : batch.m_changes) {
        switch (change.kind) {
        case RegistryBatch::Kind::CreateKey:
            tree.createKey(change.path);
            break;
        case RegistryBatch::Kind::SetValue:
            tree.setValue(change.path, change.name, change.value);
            break;
        case RegistryBatch::Kind::DeleteValue: {
            // The system layer is checked before the user copy is changed. If only the system has
            // the value, the whole batch is refused and nothing is written, because the copy is
            // dropped.
            const bool inSystem = m_system.value(change.path, change.name) != nullptr;
            const bool inUser = tree.deleteValue(change.path, change.name) == RegistryStatus::Ok;
            if (inSystem && !inUser) {
                return fail(RegistryStatus::ReadOnly, "value \"" + change.name + "\" of \"" + change.path +
                                                          "\" is in the read-only system registry");
            }
            // For a single deletion, ReadOnly means the user entry was removed but the system
            // value still shows through. The file is still written, and the status is reported at
            // the end. NotFound means neither layer had it.
            if (single) {
                result = inSystem ? RegistryStatus::ReadOnly : inUser ? RegistryStatus::Ok : RegistryStatus::NotFound;
                shownThrough = "value \"" + change.name + "\" of \"" + change.path + "\"";
            }
            break;
        }
        case RegistryBatch::Kind::DeleteKey: {
            const bool inSystem = m_system.keyExists(change.path);
            const bool inUser = tree.deleteKey(change.path) == RegistryStatus::Ok;
            if (inSystem && !inUser) {
                return fail(RegistryStatus::ReadOnly,
                            "key \"" + change.path + "\" is in the read-only system registry");
            }
            if (single) {
                result = inSystem ? RegistryStatus::ReadOnly : inUser ? RegistryStatus::Ok : RegistryStatus::NotFound;
                shownThrough = "key \"" + change.path + "\"";
            }
            break;
        }
        }
    }
    // Only deletions can yield NotFound, so the copy is in use and dropping it leaves m_user and
    // the file unchanged.
    if (result == RegistryStatus::NotFound) {
        return fail(result, "nothing to delete");
    }

    // The size limit applies to the serialized text. In-place edits have already changed m_user,
    // so they are undone through discardEdits.
    const std::string after = tree.serialize();
    if (after.size() > kRegistryMaxFileBytes) {
        if (!mayFail) {
            discardEdits();
        }
        return fail(RegistryStatus::TooLarge, "the settings file would exceed " +
                                                  std::to_string(kRegistryMaxFileBytes) + " bytes");
    }
    // Writing is skipped when the text equals what is on disk, for example when a value is set to
    // its current data. A missing file is still written, so that createKey on empty settings
    // creates it.
    if (after != m_userBytes || !m_userStamp.exists) {
        std::string error;
        if (!writeFileAtomically(m_paths.user, after, &error)) {
            if (!mayFail) {
                discardEdits();
            }
            return fail(RegistryStatus::IoError, error);
        }
        struct stat st {};
        // Taking the stamp of the file just written keeps refreshIfChanged from parsing it again.
        // If stat fails, the empty stamp makes the next query reload.
        m_userStamp = ::stat(m_paths.user.c_str(), &st) == 0 ? stampOf<FileStamp>(st) : FileStamp();
        m_userBytes = after;
    }
    if (mayFail) {
        m_user = std::move(copy);
    }
    // The change was saved, but the system value or key still shows through, so the caller gets
    // ReadOnly together with a message.
    if (result == RegistryStatus::ReadOnly) {
        return fail(result, "the read-only system registry still holds the " + shownThrough);
    }
    m_lastError.clear();
    return result;
}

// ---------------------------------------------------------------------------------------------
// RegistryBatch

void RegistryBatch::createKey(std::string_view path)
{
    // Changes are stored in call order and are not checked here; writeLocked validates all of them
    // before touching the file.
    m_changes.push_back({Kind::CreateKey, std::string(path), {}, {}});
}

void RegistryBatch::setValue(std::string_view path, std::string_view name, RegistryValue value)
{
    m_changes.push_back({Kind::SetValue, std::string(path), std::string(name), std::move(value)});
}

void RegistryBatch::setDword(std::string_view path, std::string_view name, uint32_t number)
{
    setValue(path, name, RegistryValue::fromDword(number));
}

void RegistryBatch::setString(std::string_view path, std::string_view name, std::string utf8)
{
    setValue(path, name, RegistryValue::fromString(std::move(utf8)));
}

void RegistryBatch::setExpandString(std::string_view path, std::string_view name, std::string utf8)
{
    setValue(path, name, RegistryValue::fromExpandString(std::move(utf8)));
}

void RegistryBatch::setBinary(std::string_view path, std::string_view name, std::vector<uint8_t> bytes)
{
    setValue(path, name, RegistryValue::fromBinary(std::move(bytes)));
}

void RegistryBatch::deleteValue(std::string_view path, std::string_view name)
{
    m_changes.push_back({Kind::DeleteValue, std::string(path), std::string(name), {}});
}

void RegistryBatch::deleteKey(std::string_view path)
{
    m_changes.push_back({Kind::DeleteKey, std::string(path), {}, {}});
}

// ---------------------------------------------------------------------------------------------
// RegistryKey

RegistryKey::RegistryKey(Registry& registry, std::string path) : m_registry(&registry), m_path(std::move(path)) {}

std::optional<RegistryKey> RegistryKey::open(Registry& registry, std::string_view path)
{
    // Returns a handle only if the key exists right now. The handle stays usable after the key is
    // deleted, and exists() checks again.
    if (!registry.keyExists(path)) {
        return std::nullopt;
    }
    return RegistryKey(registry, std::string(path));
}

std::optional<RegistryKey> RegistryKey::open(std::string_view path) { return open(Registry::instance(), path); }

std::optional<RegistryKey> RegistryKey::create(Registry& registry, std::string_view path, RegistryStatus* status)
{
    // An existing key is not created again, and counts as Ok. A non-null status is set on success
    // as well as on failure.
    RegistryStatus result = RegistryStatus::Ok;
    if (!registry.keyExists(path)) {
        result = registry.createKey(path);
    }
    if (status) {
        *status = result;
    }
    if (result != RegistryStatus::Ok) {
        return std::nullopt;
    }
    return RegistryKey(registry, std::string(path));
}

std::optional<RegistryKey> RegistryKey::create(std::string_view path, RegistryStatus* status)
{
    return create(Registry::instance(), path, status);
}

bool RegistryKey::exists() const { return m_registry->keyExists(m_path); }

// Adds exactly one backslash between the parts: "A\B" and "C" give "A\B\C", a path ending in a
// backslash gets none added, and an empty path gives the name alone.
std::string RegistryKey::childPath(std::string_view name) const
{
    std::string path = m_path;
    if (!path.empty() && path.back() != '\\') {
        path.push_back('\\');
    }
    path.append(name);
    return path;
}

std::optional<RegistryKey> RegistryKey::openSubkey(std::string_view name) const
{
    // The name is checked before any path is built from it; an invalid name makes open return
    // nothing.
    if (!regnames::validKeyName(name)) {
        return std::nullopt;
    }
    return open(*m_registry, childPath(name));
}

std::optional<RegistryKey> RegistryKey::createSubkey(std::string_view name, RegistryStatus* status) const
{
    if (!regnames::validKeyName(name)) {
        if (status) {
            *status = RegistryStatus::InvalidName;
        }
        return std::nullopt;
    }
    return create(*m_registry, childPath(name), status);
}

std::optional<RegistryValue> RegistryKey::readValue(std::string_view name) const
{
    return m_registry->value(m_path, name);
}

// A Binary value of one to four bytes is read as a little-endian number: {0x01, 0x02} gives
// 0x0201, or 513, and writeFlag's single byte reads back as 0 or 1. Other types, and longer or
// empty binaries, give the fallback.
uint32_t RegistryKey::readDword(std::string_view name, uint32_t fallback) const
{
    const auto v = readValue(name);
    if (!v) {
        return fallback;
    }
    if (v->type == RegistryType::Dword) {
        return v->dword;
    }
    if (v->type == RegistryType::Binary && !v->binary.empty() && v->binary.size() <= 4) {
        uint32_t number = 0;
        for (size_t i = 0; i < v->binary.size(); ++i) {
            number |= static_cast<uint32_t>(v->binary[i]) << (8 * i);
        }
        return number;
    }
    return fallback;
}

std::string RegistryKey::readString(std::string_view name, std::string_view fallback) const
{
    const auto v = readValue(name);
    // Both string kinds return the stored text unchanged; an expand string is not expanded.
    if (v && (v->type == RegistryType::String || v->type == RegistryType::ExpandString)) {
        return v->text;
    }
    return std::string(fallback);
}

std::vector<uint8_t> RegistryKey::readBinary(std::string_view name, std::vector<uint8_t> fallback) const
{
    const auto v = readValue(name);
    if (v && v->type == RegistryType::Binary) {
        return v->binary;
    }
    return fallback;
}

RegistryStatus RegistryKey::writeValue(std::string_view name, RegistryValue value) const
{
    return m_registry->setValue(m_path, name, std::move(value));
}

RegistryStatus RegistryKey::writeDword(std::string_view name, uint32_t number) const
{
    return writeValue(name, RegistryValue::fromDword(number));
}

RegistryStatus RegistryKey::writeString(std::string_view name, std::string_view utf8) const
{
    return writeValue(name, RegistryValue::fromString(std::string(utf8)));
}

RegistryStatus RegistryKey::writeExpandString(std::string_view name, std::string_view utf8) const
{
    return writeValue(name, RegistryValue::fromExpandString(std::string(utf8)));
}

RegistryStatus RegistryKey::writeBinary(std::string_view name, std::vector<uint8_t> bytes) const
{
    return writeValue(name, RegistryValue::fromBinary(std::move(bytes)));
}

RegistryStatus RegistryKey::writeFlag(std::string_view name, bool on) const
{
    // Stored as one binary byte, 1 or 0, which readDword and readBinary can both read back.
    return writeValue(name, RegistryValue::fromBinary({static_cast<uint8_t>(on ? 1 : 0)}));
}

RegistryStatus RegistryKey::deleteValue(std::string_view name) const { return m_registry->deleteValue(m_path, name); }

RegistryStatus RegistryKey::deleteSubkey(std::string_view name) const
{
    if (!regnames::validKeyName(name)) {
        return RegistryStatus::InvalidName;
    }
    return m_registry->deleteKey(childPath(name));
}

bool RegistryKey::enumSubkey(size_t index, std::string& name) const
{
    // Each call fetches the full merged list again, so an index refers to the current sorted list,
    // and changes between calls can shift later indices.
    auto names = m_registry->subkeys(m_path);
    if (index >= names.size()) {
        return false;
    }
    name = std::move(names[index]);
    return true;
}

bool RegistryKey::enumValue(size_t index, std::string& name, RegistryValue& value) const
{
    // Same as enumSubkey: the whole merged value list is rebuilt for every index.
    auto entries = m_registry->values(m_path);
    if (index >= entries.size()) {
        return false;
    }
    name = std::move(entries[index].first);
    value = std::move(entries[index].second);
    return true;
}

std::vector<std::string> RegistryKey::subkeyNames() const { return m_registry->subkeys(m_path); }

std::vector<std::pair<std::string, RegistryValue>> RegistryKey::values() const
{
    return m_registry->values(m_path);
}

} // namespace orvida
