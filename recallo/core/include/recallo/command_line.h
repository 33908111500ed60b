#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Recallo without a window: show, export and import word lists (the second front end of the
// core; it needs no display).
namespace recallo {

// What the command line works on; filled by the program from its environment.
struct CommandLineContext {
    std::string productId;
    std::filesystem::path userDictionaries; // where --import writes the new dictionary
};

// True when `args` (without the program name) ask for a command-line action, so no window
// should open: --info, --export, --import, --help.
[[nodiscard]] bool isCommandLineRequest(const std::vector<std::string>& args);

// Runs the action. Results go to `out` (UTF-8), messages to `err`. Returns the exit status:
// 0 success, 1 bad input or a refused import, 2 a damaged or unreadable dictionary.
// Nothing is written unless the whole action succeeds.
int runCommandLine(const std::vector<std::string>& args, const CommandLineContext& context, std::ostream& out,
                   std::ostream& err);

} // namespace recallo
