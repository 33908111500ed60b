#pragma once

#include <cstdio>

namespace lexidesk {

// The scripting side of the program: "--lookup WORD [--lang en|bg] [--json]" prints the
// article exactly as the pane shows it, "--results-for TEXT [--lang en|bg] [--json]" the
// substring search. Both bind the dictionary module as the program does and need no display.
// Returns the exit code, or -1 when the arguments are not a command-line request (the window
// then starts).
int runCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

} // namespace lexidesk
