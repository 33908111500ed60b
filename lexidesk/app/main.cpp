// The lexidesk program. Command-line requests (--lookup, --results-for) are answered without
// a display; anything else starts the window.
#include "command_line.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const int code = lexidesk::runCommandLine(argc, argv, stdout, stderr);
    if (code >= 0) return code;
    std::fprintf(stderr, "lexidesk: the window is not part of this build; use --lookup WORD or --results-for TEXT\n");
    return 2;
}
