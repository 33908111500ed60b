#pragma once

#include <string>
#include <vector>

// The modes of parlando-build. Each returns the process exit code and prints its own messages
// ("parlando-build: ..." on stderr); 0 on success, 1 on bad input, 2 on bad usage.
namespace orvida::parlando::build {

int runBook(const std::vector<std::string>& args);
int runSounds(const std::vector<std::string>& args);
int runDump(const std::vector<std::string>& args);
int runDecode(const std::vector<std::string>& args);

} // namespace orvida::parlando::build
