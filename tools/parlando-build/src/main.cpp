// parlando-build: the phrase book's data compilers and inspection tools.
#include "commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Prints to stderr in every case, including --help.
void usage()
{
    std::fputs(
        "usage:\n"
        "  parlando-build book SOURCE_DIR OUT.pv2 SPEECH_DIR\n"
        "      compile the phrase-book sources into a database; writes the speech scripts\n"
        "      speech_NN.txt (sound number, text) into SPEECH_DIR\n"
        "  parlando-build sounds [--voice VOICE] [--mode 0-8] SPEECH.txt OUT.snd\n"
        "      speak a speech script with espeak-ng and code it into a sound file\n"
        "  parlando-build dump FILE.pv2\n"
        "      list a database: topics, subtopics, phrases, variants, sound numbers\n"
        "  parlando-build decode FILE.snd NUMBER OUT.wav\n"
        "      decode one recording to a 16 kHz mono 16-bit WAV file\n",
        stderr);
}

} // namespace

// Dispatches on the first argument and hands the rest to the mode, whose return value becomes the
// exit code. No mode, or an unknown one, prints the usage and exits with 2; --help or -h prints it
// and exits with 0.
int main(int argc, char** argv)
{
    if (argc < 2) {
        usage();
        return 2;
    }
    const std::string mode = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    using namespace orvida::parlando::build;
    if (mode == "book")
        return runBook(args);
    if (mode == "sounds")
        return runSounds(args);
    if (mode == "dump")
        return runDump(args);
    if (mode == "decode")
        return runDecode(args);
    if (mode == "--help" || mode == "-h") {
        usage();
        return 0;
    }
    std::fprintf(stderr, "parlando-build: unknown mode \"%s\"\n", mode.c_str());
    usage();
    return 2;
}
