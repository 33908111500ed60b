// The lexbase command-line host, run as a user runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// status stays -1 when popen fails or the child does not exit normally, so neither case can pass
// as exit code 0.
struct Result {
    int status = -1;
    std::string out;
};

// The host is run through the shell with args appended as typed. 2>&1 merges stderr into out, so
// error messages can be matched the same way as normal output.
Result run(const std::string& args)
{
    Result r;
    const std::string cmd = std::string(LEXBASE_HOST) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = pclose(p);
    // WEXITSTATUS is only meaningful when WIFEXITED holds; a child killed by a signal maps to -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

const std::string kModule = std::string("--module ") + LEXBASE_MODULE_PATH;

TEST(LexbaseHost, LooksUpWordsInBothDirections)
{
    Result r = run(kModule + " article abyss");
    EXPECT_EQ(r.status, 0);
    // The whole output is compared exactly: the headword with its transcription, then one indented
    // line per translation with its part of speech in parentheses.
    EXPECT_EQ(r.out, "abyss [ə'bıs]\n  бездна  (N)\n  пропаст  (N)\n");
    // The word is typed in capitals in the Bulgarian direction, and the JSON display form is lower
    // case, so the search folds case.
    r = run(kModule + " --lang bg --json search ЕЛХА");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"display\":\"елха\""), std::string::npos) << r.out;
    r = run(kModule + " --json article large");
    EXPECT_NE(r.out.find("{\"text\":\"at large\",\"pos\":\"\",\"gender\":\"\",\"transcription\":\"æt 'lɑ:dʒ\","),
              std::string::npos) << r.out;
    // list starts at the given word and prints count lines, each holding the headword and its
    // transcription separated by a tab.
    r = run(kModule + " list --from house --count 2");
    EXPECT_EQ(r.out, "house\thaʋs\nhouseboy\t'haʋsbɔı\n");
    r = run(kModule + " grep SPRING");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\noffspring\t"), std::string::npos);
    EXPECT_NE(r.out.find("springboard\t"), std::string::npos);
    r = run(kModule + " --json info");
    EXPECT_NE(r.out.find("\"languages\":[1033,1026]"), std::string::npos) << r.out;
}

TEST(LexbaseHost, ClearErrorsAndExitCodes)
{
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // Module loading failures exit with 1 and command-line mistakes with 2. Each message is
    // matched as a substring of the merged output.
    const Case cases[] = {
        {"--module /nonexistent/Lexbase.so info", 1, "no module at /nonexistent/Lexbase.so"},
        {std::string("--module ") + WRONG_VERSION_MODULE + " info", 1, "does not offer interface version 3"},
        {std::string("--module ") + LEXBASE_HOST + " info", 1, "cannot load"},
        {kModule + " frobnicate", 2, "unknown command 'frobnicate'"},
        {kModule + " search", 2, "search needs one text argument"},
        {kModule + " --lang de info", 2, "--lang must be en or bg"},
        {kModule + " list --count x", 2, "bad --count"},
        {"", 2, "usage:"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
    // A search past the last entry still succeeds with 0, while a grep with no match exits with 3.
    EXPECT_EQ(run(kModule + " search zzzzzzzzzz").status, 0); // nearest entry: the last one
    EXPECT_EQ(run(kModule + " grep qqqqqqq").status, 3);      // nothing found
}

} // namespace
