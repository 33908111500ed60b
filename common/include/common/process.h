#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvida {

// What went wrong when starting a program.
enum class StartError {
    None,
    WorkingFolder, // the working folder cannot be entered (missing, not a folder, no access)
    Executable,    // the program cannot be run (missing, not executable, bad format)
    System,        // no process could be made (fork or pipe failed)
};

struct StartResult {
    StartError error = StartError::None;
    int errorNumber = 0;  // errno of the failed step
    std::string message;  // English text for the user or a log, empty on success
    pid_t pid = -1;       // the started program (not our child: it is never waited for)

    bool ok() const { return error == StartError::None; }
};

// Starts `executable` with `arguments` (argv[1..]; argv[0] is the executable path) in
// `workingFolder` (empty: ours), detached: it runs in a session of its own and is reparented
// away from us (double fork), so it never becomes our zombie. Returns once the program has
// been exec'd or has failed to start; a missing or non-executable file and a bad working
// folder are reported, not silently lost. A relative `executable` is taken from our current
// folder, not from `workingFolder`; no PATH search. Thread-safe.
[[nodiscard]] StartResult startDetached(const std::filesystem::path& executable,
                                        const std::vector<std::string>& arguments,
                                        const std::filesystem::path& workingFolder);

} // namespace orvida
