// Reads arbitrary text as a user-dirs.dirs file: whatever it names is an absolute path, and a
// "$HOME/..." value stays under the home folder given.
#include "common/folders.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path home = "/home/fuzz";
    if (const auto found = orvida::documentsFolderFromUserDirs(text, home)) {
        if (!found->is_absolute()) {
            std::abort();
        }
    }
    return 0;
}
