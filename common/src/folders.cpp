/*
 * Finds the user's home, configuration, data, documents, program and temporary folders, mostly by
 * the XDG rules with fixed fallbacks, and creates folders and temporary files. userDataFolder
 * joins validated names under the data home and creates each missing level through createFolders.
 * documentsFolder parses user-dirs.dirs from the configuration home with
 * documentsFolderFromUserDirs, then falls back to ~/Documents and then to the home folder.
 * TemporaryFolder owns a folder made by mkdtemp and removes it when destroyed unless m_keep is
 * set.
 */
#include "common/folders.h"

#include "common/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvida {
namespace {

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and one set to the empty string both give an empty string.
    return value ? std::string(value) : std::string();
}

// The XDG base-directory rules ignore relative paths in these variables.
std::filesystem::path absoluteEnvOr(const char* name, const std::filesystem::path& fallback)
{
    const std::string value = env(name);
    if (!value.empty() && value.front() == '/') {
        return value;
    }
    return fallback;
}

bool isFolder(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Accepts a single path component only: no separator, no control byte, and neither "." nor "..",
// so the joined path stays under the data home.
bool validComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

std::filesystem::path homeFolder()
{
    const std::string home = env("HOME");
    if (!home.empty()) {
        return home;
    }
    struct passwd pw {};
    struct passwd* result = nullptr;
    char buf[4096];
    // HOME wins when it is set and non-empty. Otherwise the password-database entry of the real
    // user is used, and "/" when that lookup fails.
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir) {
        return result->pw_dir;
    }
    return "/";
}

std::filesystem::path configHome() { return absoluteEnvOr("XDG_CONFIG_HOME", homeFolder() / ".config"); }

std::filesystem::path dataHome() { return absoluteEnvOr("XDG_DATA_HOME", homeFolder() / ".local" / "share"); }

std::optional<std::filesystem::path> userDataFolderPath(std::string_view program, std::string_view productId)
{
    if (!validComponent(program) || !validComponent(productId)) {
        return std::nullopt;
    }
    return dataHome() / "Orvida" / std::string(program) / std::string(productId);
}

bool createFolders(const std::filesystem::path& folder, std::string* error)
{
    if (folder.empty()) {
        if (error) {
            *error = "no folder given";
        }
        return false;
    }
    std::filesystem::path level;
    for (const auto& part : folder) {
        level /= part;
        // Iterating an absolute path yields the root "/" first, and a trailing separator yields an
        // empty last part; neither needs a mkdir.
        if (part == "/" || part.empty()) {
            continue;
        }
        // A level that already exists is accepted only if it is a folder, which the check below
        // confirms; mode 0777 is reduced by the process umask.
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
            if (error) {
                *error = "cannot create the folder " + level.string() + ": " + std::strerror(errno);
            }
            return false;
        }
        if (!isFolder(level)) {
            if (error) {
                *error = level.string() + " exists but is not a folder";
            }
            return false;
        }
    }
    return true;
}

bool userDataFolder(std::string_view program, std::string_view productId, std::filesystem::path& out,
                    std::string* error)
{
    const auto path = userDataFolderPath(program, productId);
    if (!path) {
        if (error) {
            *error = "invalid program name or product id";
        }
        return false;
    }
    if (!createFolders(*path, error)) {
        return false;
    }
    out = *path;
    return true;
}

std::optional<std::filesystem::path> documentsFolderFromUserDirs(std::string_view text,
                                                                const std::filesystem::path& home)
{
    std::optional<std::filesystem::path> found;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
        if (line.substr(0, key.size()) != key) {
            continue;
        }
        line.remove_prefix(key.size());
        // The value ends at the first quote that no backslash escapes.
        std::string value;
        bool closed = false;
        for (size_t i = 0; i < line.size() && !closed; ++i) {
            // A backslash copies the next byte literally; a backslash at the very end of the line
            // is kept as an ordinary byte.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value.push_back(line[++i]);
            } else if (line[i] == '"') {
                closed = true;
            } else {
                value.push_back(line[i]);
            }
        }
        if (!closed) {
            continue;
        }
        // "$HOME" alone gives the home folder and "$HOME/Docs" gives home/Docs. "$HOMEX" is
        // neither expanded nor absolute, so like any relative value it is ignored.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            found = value.size() == 5 ? home : home / value.substr(6);
        } else if (!value.empty() && value.front() == '/') {
            found = value;
        }
        // A later line overrides an earlier one, as when the shell sources the file.
    }
    return found;
}

std::filesystem::path documentsFolder()
{
    const std::filesystem::path home = homeFolder();
    std::string text;
    if (readFileCapped(configHome() / "user-dirs.dirs", 64 * 1024, text)) {
        // The path from the file is used only if it names an existing folder; otherwise the
        // fallbacks below apply.
        if (const auto fromFile = documentsFolderFromUserDirs(text, home); fromFile && isFolder(*fromFile)) {
            return *fromFile;
        }
    }
    if (isFolder(home / "Documents")) {
        return home / "Documents";
    }
    return home;
}

std::filesystem::path programFolder()
{
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink adds no NUL, and a result that fills the whole buffer may be cut off, so both a
    // failure and a possibly truncated target give an empty path.
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) {
        return {};
    }
    buf.resize(static_cast<size_t>(n));
    return std::filesystem::path(buf).parent_path();
}

std::filesystem::path temporaryRoot()
{
    const std::string tmp = env("TMPDIR");
    if (!tmp.empty() && tmp.front() == '/' && isFolder(tmp)) {
        return tmp;
    }
    return "/tmp";
}

std::optional<std::filesystem::path> createTemporaryFile(std::string_view prefix, std::string* error)
{
    if (prefix.find('/') != std::string_view::npos) {
        if (error) {
            *error = "a temporary file prefix cannot hold \"/\"";
        }
        return std::nullopt;
    }
    std::string pattern = (temporaryRoot() / (std::string(prefix) + "XXXXXX")).string();
    // mkostemp replaces the trailing XXXXXX in place, so pattern ends up holding the created name.
    // A prefix with "/" was refused above, so the file lands directly in the temporary root.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            *error = "cannot create a temporary file " + pattern + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    ::close(fd);
    return std::filesystem::path(pattern);
}

TemporaryFolder::TemporaryFolder(std::string_view prefix)
{
    if (prefix.find('/') != std::string_view::npos) {
        m_error = "a temporary folder prefix cannot hold \"/\"";
        return;
    }
    std::string pattern = (temporaryRoot() / (std::string(prefix) + "XXXXXX")).string();
    // On failure m_path stays empty and m_error says why, so nothing is removed later.
    if (!::mkdtemp(pattern.data())) {
        m_error = "cannot create a temporary folder " + pattern + ": " + std::strerror(errno);
        return;
    }
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() { removeNow(); }

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_error(std::move(other.m_error)), m_keep(other.m_keep)
{
    // Emptying the source's path keeps its destructor from removing the folder this object now
    // owns.
    other.m_path.clear();
}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept
{
    if (this != &other) {
        // The folder this object held is removed before another one is taken over.
        removeNow();
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        m_keep = other.m_keep;
        other.m_path.clear();
    }
    return *this;
}

void TemporaryFolder::removeNow()
{
    if (!m_path.empty() && !m_keep) {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // The path is forgotten even when the folder is kept or removal fails, so later calls and the
    // destructor do nothing; removal errors are ignored.
    m_path.clear();
}

} // namespace orvida
