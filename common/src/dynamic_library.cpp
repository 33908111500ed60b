/*
 * Owns a handle returned by dlopen. load opens a library with every symbol bound at once and kept
 * local, symbol looks names up in it, and unload or the destructor closes it unless m_keep is set.
 * Moves hand the handle over and leave the source empty. Failures leave a dlerror message or a
 * built text in m_error; a successful load or lookup clears m_error.
 */
#include "common/dynamic_library.h"

#include <dlfcn.h>
#include <utility>

namespace orvida {

DynamicLibrary::~DynamicLibrary() { unload(); }

// The moved-from object keeps a null handle, so its destructor closes nothing.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)),
      m_path(std::move(other.m_path)),
      m_error(std::move(other.m_error)),
      m_keep(other.m_keep)
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        // Releases this object's own library before taking over the other's.
        unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        m_keep = other.m_keep;
    }
    return *this;
}

bool DynamicLibrary::load(const std::filesystem::path& file)
{
    unload();
    // A fresh load always starts with m_keep false.
    m_keep = false;
    ::dlerror();
    // Clears any stale error first, so the message read after a failure belongs to this call.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* message = ::dlerror();
        m_error = message ? message : "cannot load " + file.string();
        return false;
    }
    m_handle = handle;
    m_path = file;
    m_error.clear();
    return true;
}

void* DynamicLibrary::symbol(const char* name)
{
    if (!m_handle) {
        m_error = std::string("no library is loaded to look up ") + name;
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    const char* message = ::dlerror();
    if (message || !address) {
        // A symbol whose value is null is of no use to a caller either.
        m_error = message ? message : std::string("symbol ") + name + " is null";
        return nullptr;
    }
    m_error.clear();
    return address;
}

void DynamicLibrary::unload()
{
    if (m_handle && !m_keep) {
        ::dlclose(m_handle);
    }
    // m_error is left as it was, so the last failure text survives an unload.
    m_handle = nullptr;
    m_path.clear();
}

} // namespace orvida
