#pragma once

#include <filesystem>
#include <string>

namespace orvida {

// A loaded shared library (dlopen/dlsym/dlclose). Movable, not copyable. Closes the library on
// destruction unless keepLoaded() was called (dictionary modules and engines stay loaded
// until the process ends, because objects they made may outlive this handle). Not
// thread-safe; the loader itself is.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads `file` with all symbols bound now and kept local. A path with a "/" names that
    // file; a bare name is searched as the dynamic loader does. Unloads what was loaded before.
    // False with error() set to the loader's message when it cannot be loaded.
    [[nodiscard]] bool load(const std::filesystem::path& file);

    bool isLoaded() const { return m_handle != nullptr; }
    const std::filesystem::path& path() const { return m_path; }
    // The loader's message for the last failed load() or symbol(); empty after a success.
    const std::string& error() const { return m_error; }

    // The address of an exported symbol, or nullptr (and error()) when there is none.
    void* symbol(const char* name);

    // symbol() cast to a function pointer type, e.g. function<int (*)(int)>("f").
    template <typename Function>
    Function function(const char* name)
    {
        return reinterpret_cast<Function>(symbol(name));
    }

    // Closes the library now (unless keepLoaded() was called, then only forgets it).
    void unload();

    // Never close this library; it stays mapped until the process ends.
    void keepLoaded() { m_keep = true; }

private:
    void* m_handle = nullptr;
    std::filesystem::path m_path;
    std::string m_error;
    bool m_keep = false;
};

} // namespace orvida
