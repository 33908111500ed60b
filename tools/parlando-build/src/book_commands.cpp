#include "commands.h"

#include <cstdio>

namespace orvida::parlando::build {

int runBook(const std::vector<std::string>&)
{
    std::fputs("parlando-build: book is not available yet\n", stderr);
    return 1;
}

int runDump(const std::vector<std::string>&)
{
    std::fputs("parlando-build: dump is not available yet\n", stderr);
    return 1;
}

} // namespace orvida::parlando::build
