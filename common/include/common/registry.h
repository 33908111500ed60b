#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The registry store: the per-user settings tree the programs keep under keys such as
// "Software\Orvida\Related Software\LX-WIND-ENBG-T-3130", persisted in the text format of
// registry export files (.reg, written UTF-8).
//
// Conventions shared by every function here:
// - Key paths are relative to HKEY_CURRENT_USER, components separated by backslashes
//   ("Software\Orvida\Recallo"); a leading or trailing backslash is ignored, "" is the root.
// - Key and value names are compared case-insensitively (ASCII, Latin-1, Latin Extended-A,
//   Greek and Cyrillic letters fold to upper case) but kept with the case they were created
//   with. The default value of a key has the name "".
// - Text is UTF-8 in and out; names and strings must be valid UTF-8 without NUL.
// - Enumeration order is stable: sorted by the bytes of the case-folded name, i.e. by code
//   point of the upper-case form ("Alpha" < "beta" < "zeta" < "ÄRGER"; "_" after letters).
// - Two layers: the user file (read-write) over a read-only system file. Reads see user
//   values over system values; enumeration merges both layers.
namespace orvida {

// Value types, numbered as the Windows REG_* constants.
enum class RegistryType : uint32_t {
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ (stored unexpanded)
    Binary = 3,       // REG_BINARY
    Dword = 4,        // REG_DWORD
};

// One typed value. `text` is used by String and ExpandString, `binary` by Binary, `dword` by
// Dword; the other members stay empty/zero.
struct RegistryValue {
    RegistryType type = RegistryType::String;
    uint32_t dword = 0;
    std::string text;
    std::vector<uint8_t> binary;

    static RegistryValue fromDword(uint32_t number);
    static RegistryValue fromString(std::string utf8);
    static RegistryValue fromExpandString(std::string utf8);
    static RegistryValue fromBinary(std::vector<uint8_t> bytes);

    bool operator==(const RegistryValue& other) const = default;
};

// What an operation did. Only Ok means the change is on disk.
enum class RegistryStatus {
    Ok,
    NotFound,     // the key or value does not exist (reads, single deletions)
    InvalidName,  // bad key path or value name (empty component, control character, bad UTF-8, too long)
    InvalidValue, // bad data (NUL or bad UTF-8 in a string, too large)
    ReadOnly,     // the key or value (also) lives in the read-only system layer and stays visible
    TooLarge,     // the user file would exceed its size cap
    IoError,      // the user file or its lock could not be read or written; see lastError()
};

// Short English description of a status, for logs and messages.
const char* registryStatusText(RegistryStatus status);

// Caps that keep a hostile or damaged file from making us allocate without bound.
inline constexpr size_t kRegistryMaxFileBytes = 16 * 1024 * 1024;
inline constexpr size_t kRegistryMaxKeyNameBytes = 255 * 3; // 255 characters of up to 3 bytes
inline constexpr size_t kRegistryMaxValueNameBytes = 16383;
inline constexpr size_t kRegistryMaxDataBytes = 1024 * 1024;
inline constexpr size_t kRegistryMaxDepth = 512;

// A parsed registry tree (one layer), with the .reg text codec. Plain value type; not
// thread-safe by itself (Registry serialises access to its trees).
class RegistryTree {
public:
    RegistryTree();
    ~RegistryTree();
    RegistryTree(const RegistryTree& other);
    RegistryTree& operator=(const RegistryTree& other);
    RegistryTree(RegistryTree&&) noexcept;
    RegistryTree& operator=(RegistryTree&&) noexcept;

    // Parses .reg text (optional UTF-8 BOM, the header "Windows Registry Editor Version 5.00",
    // [HKEY_CURRENT_USER\...] sections, "name"=..., @=..., ; comments, "\" line continuation).
    // On error returns false, fills *error with "line N: reason" and leaves *this unchanged.
    [[nodiscard]] bool parse(std::string_view text, std::string* error = nullptr);

    // The .reg text of the whole tree (UTF-8, LF line ends); parse(serialize()) gives the same tree.
    std::string serialize() const;

    bool keyExists(std::string_view path) const;
    const RegistryValue* value(std::string_view path, std::string_view name) const;
    // Subkey names of `path` as stored, sorted case-insensitively; empty when the key is missing.
    std::vector<std::string> subkeys(std::string_view path) const;
    // Values of `path` in case-insensitive name order.
    std::vector<std::pair<std::string, RegistryValue>> values(std::string_view path) const;

    // Creates the key and its missing parents; Ok or InvalidName.
    RegistryStatus createKey(std::string_view path);
    // Sets a value, creating the key; Ok, InvalidName or InvalidValue.
    RegistryStatus setValue(std::string_view path, std::string_view name, RegistryValue value);
    // Ok, NotFound or InvalidName.
    RegistryStatus deleteValue(std::string_view path, std::string_view name);
    // Deletes the key with all its subkeys and values (the root only loses its contents).
    RegistryStatus deleteKey(std::string_view path);

    bool empty() const;

    struct Node; // defined in the library only

private:
    std::unique_ptr<Node> m_root;
};

// A group of changes that Registry::apply writes under one lock, all or nothing.
class RegistryBatch {
public:
    void createKey(std::string_view path);
    void setValue(std::string_view path, std::string_view name, RegistryValue value);
    void setDword(std::string_view path, std::string_view name, uint32_t number);
    void setString(std::string_view path, std::string_view name, std::string utf8);
    void setExpandString(std::string_view path, std::string_view name, std::string utf8);
    void setBinary(std::string_view path, std::string_view name, std::vector<uint8_t> bytes);
    void deleteValue(std::string_view path, std::string_view name);
    void deleteKey(std::string_view path);
    bool empty() const { return m_changes.empty(); }

private:
    friend class Registry;
    enum class Kind { CreateKey, SetValue, DeleteValue, DeleteKey };
    struct Change {
        Kind kind;
        std::string path;
        std::string name;
        RegistryValue value;
    };
    std::vector<Change> m_changes;
};

// The two-layer store backed by files. Thread-safe (an internal mutex); several processes may
// use one user file at once: every write takes an exclusive flock on "<user file>.lock",
// re-reads the user file, applies the change and replaces the file crash-safely, so writers
// never lose each other's values. Reads use the loaded trees and reload the user file when it
// changed on disk (checked with stat before each read).
//
// A user file that does not parse (or is over the size cap) is renamed aside to
// "<file>.damaged-YYYYMMDD-HHMMSS" and the store starts empty; a notice saying so is queued
// for takeNotices(). A damaged system file is ignored with a notice.
class Registry {
public:
    struct Paths {
        std::filesystem::path user;
        std::filesystem::path system; // empty: no system layer
    };

    // $ORVIDA_REGISTRY, else $XDG_CONFIG_HOME/Orvida/registry.reg (default ~/.config);
    // system: $ORVIDA_SYSTEM_REGISTRY, else <program folder>/../../../share/orvida/registry.reg.
    static Paths defaultPaths();

    // Opens (loads) both files; problems are queued as notices, never thrown.
    explicit Registry(Paths paths);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The process-wide store at defaultPaths(), created on first use.
    static Registry& instance();

    const Paths& paths() const { return m_paths; }

    bool keyExists(std::string_view path);
    std::optional<RegistryValue> value(std::string_view path, std::string_view name);
    // Merged subkey names of both layers (user spelling wins), sorted case-insensitively.
    std::vector<std::string> subkeys(std::string_view path);
    // Merged values of both layers (user values win), sorted case-insensitively by name.
    std::vector<std::pair<std::string, RegistryValue>> values(std::string_view path);

    // Writes, each under the file lock; Ok means the change is on disk. Deleting something that
    // is only in the system layer is refused with ReadOnly (nothing written); deleting a user
    // key or value that the system layer also holds removes the user part and returns ReadOnly
    // (the system part shows through). Deleting what exists nowhere gives NotFound.
    RegistryStatus createKey(std::string_view path);
    RegistryStatus setValue(std::string_view path, std::string_view name, RegistryValue value);
    RegistryStatus deleteValue(std::string_view path, std::string_view name);
    RegistryStatus deleteKey(std::string_view path);
    // All changes under one lock, in order; nothing is written unless all succeed. Inside a
    // batch, deleting what does not exist or what the system layer also holds is not an error;
    // deleting what only the system layer holds refuses the whole batch with ReadOnly.
    RegistryStatus apply(const RegistryBatch& batch);

    // Re-reads both files now. Ok or IoError.
    RegistryStatus reload();

    // Messages for the user about damaged or unreadable files since the last call (e.g.
    // "The settings file ... was damaged (line 3: ...) and was moved to ...").
    std::vector<std::string> takeNotices();
    // Why the last failed operation failed, in English; empty after a success.
    std::string lastError();

private:
    struct FileStamp {
        bool exists = false;
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    enum class LoadResult { Ok, Damaged, IoError };

    LoadResult loadUserLocked(bool underFileLock);
    void loadSystem();
    void refreshIfChanged();
    void discardEdits();
    void removeStaleTemporaries();
    RegistryStatus writeLocked(const RegistryBatch& batch, bool single);
    RegistryStatus fail(RegistryStatus status, std::string message);

    Paths m_paths;
    std::mutex m_mutex;
    RegistryTree m_user;
    std::string m_userBytes; // the user file as last read or written, to skip unchanged writes
    RegistryTree m_system;
    FileStamp m_userStamp;
    FileStamp m_systemStamp;
    bool m_userUnreadable = false;
    bool m_sweptTemporaries = false;
    std::vector<std::string> m_notices;
    std::string m_lastError;
};

// A Windows-like handle on one key, for callers ported from code that used HKEYs. It holds
// only the store and the path: it stays usable when the key is deleted (reads give defaults,
// writes create the key again). Thread-safety is that of the Registry.
class RegistryKey {
public:
    RegistryKey(Registry& registry, std::string path);

    // The key if it exists (in either layer), else nothing. Uses Registry::instance() when no
    // registry is given.
    static std::optional<RegistryKey> open(Registry& registry, std::string_view path);
    static std::optional<RegistryKey> open(std::string_view path);
    // Creates the key when missing; nothing on failure (*status tells why when given).
    static std::optional<RegistryKey> create(Registry& registry, std::string_view path,
                                             RegistryStatus* status = nullptr);
    static std::optional<RegistryKey> create(std::string_view path, RegistryStatus* status = nullptr);

    const std::string& path() const { return m_path; }
    Registry& registry() const { return *m_registry; }
    bool exists() const;

    // The subkey `name` if it exists.
    std::optional<RegistryKey> openSubkey(std::string_view name) const;
    std::optional<RegistryKey> createSubkey(std::string_view name, RegistryStatus* status = nullptr) const;

    // A Dword, or a Binary of 1-4 bytes read little-endian into a zero-initialised number
    // (how flags stored as one byte are read back); `fallback` when missing or of another type.
    uint32_t readDword(std::string_view name, uint32_t fallback) const;
    // A String or ExpandString (unexpanded); `fallback` when missing or of another type.
    std::string readString(std::string_view name, std::string_view fallback = {}) const;
    // A Binary value; `fallback` when missing or of another type.
    std::vector<uint8_t> readBinary(std::string_view name, std::vector<uint8_t> fallback = {}) const;
    std::optional<RegistryValue> readValue(std::string_view name) const;

    RegistryStatus writeDword(std::string_view name, uint32_t number) const;
    RegistryStatus writeString(std::string_view name, std::string_view utf8) const;
    RegistryStatus writeExpandString(std::string_view name, std::string_view utf8) const;
    RegistryStatus writeBinary(std::string_view name, std::vector<uint8_t> bytes) const;
    // A one-byte Binary value 0 or 1.
    RegistryStatus writeFlag(std::string_view name, bool on) const;
    RegistryStatus writeValue(std::string_view name, RegistryValue value) const;
    RegistryStatus deleteValue(std::string_view name) const;
    // Deletes the subkey `name` with everything below it.
    RegistryStatus deleteSubkey(std::string_view name) const;

    // Like RegEnumKeyEx / RegEnumValue: the index-th subkey or value in the stable order; false
    // past the end. Each call reads the current state, so a concurrent change shifts indices.
    bool enumSubkey(size_t index, std::string& name) const;
    bool enumValue(size_t index, std::string& name, RegistryValue& value) const;
    std::vector<std::string> subkeyNames() const;
    std::vector<std::pair<std::string, RegistryValue>> values() const;

private:
    std::string childPath(std::string_view name) const;

    Registry* m_registry;
    std::string m_path;
};

} // namespace orvida
