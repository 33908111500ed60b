#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the programs keep their files on this platform. Everything here reads the environment
// at the time of the call (tests point XDG_* and HOME at temporary folders) and is
// thread-safe as long as nobody changes the environment at the same time.
namespace orvida {

// $HOME, else the home folder of the user's passwd entry, else "/".
std::filesystem::path homeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path configHome();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::filesystem::path dataHome();

// The user application-data folder of a program and product:
// dataHome()/Orvida/<program>/<productId>. Nothing is created; nothing when `program` or
// `productId` is empty, ".", "..", or holds a "/" or a control character.
std::optional<std::filesystem::path> userDataFolderPath(std::string_view program,
                                                        std::string_view productId);

// userDataFolderPath() created level by level. False with *error (the folder that failed and
// why) when a level cannot be made or is not a folder.
[[nodiscard]] bool userDataFolder(std::string_view program, std::string_view productId,
                                  std::filesystem::path& out, std::string* error = nullptr);

// Creates `folder` and its missing parents one level at a time (mode 0777 less the umask).
// True when it exists as a folder afterwards; else false with *error.
[[nodiscard]] bool createFolders(const std::filesystem::path& folder, std::string* error = nullptr);

// The user's documents folder: XDG_DOCUMENTS_DIR from ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs
// (with its "$HOME/..." form) when that folder exists, else ~/Documents when it exists, else ~.
std::filesystem::path documentsFolder();

// The documents folder a user-dirs.dirs file names: its last line XDG_DOCUMENTS_DIR="..." whose
// value is absolute or "$HOME/..." (then under `home`); a backslash escapes the next character.
// Nothing when no line names one. Pure; whether the folder exists is not checked.
std::optional<std::filesystem::path> documentsFolderFromUserDirs(std::string_view text,
                                                                const std::filesystem::path& home);

// The folder of the running executable (from /proc/self/exe); empty if it cannot be read.
std::filesystem::path programFolder();

// $TMPDIR when it is an absolute path to a folder, else /tmp.
std::filesystem::path temporaryRoot();

// Creates a new empty file temporaryRoot()/<prefix>XXXXXX with mode 0600 and returns its
// path; the caller removes it. Nothing (and *error) on failure.
std::optional<std::filesystem::path> createTemporaryFile(std::string_view prefix,
                                                         std::string* error = nullptr);

// A new private folder under temporaryRoot(), removed with its contents on destruction unless
// keep() was called. valid() is false (and error() says why) when it could not be created.
// Movable, not copyable.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix = "orvida-");
    ~TemporaryFolder();
    TemporaryFolder(TemporaryFolder&& other) noexcept;
    TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool valid() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }
    const std::string& error() const { return m_error; }
    // Leave the folder in place at destruction.
    void keep() { m_keep = true; }

private:
    void removeNow();

    std::filesystem::path m_path;
    std::string m_error;
    bool m_keep = false;
};

} // namespace orvida
