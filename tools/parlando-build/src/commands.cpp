/*
 * Implements the sounds and decode modes. Each parses its arguments, calls the speech-script,
 * sound-compiler or sound-file code, and turns failures into exit codes through two helpers that
 * print the message. Bad usage returns 2; bad input or a failed step returns 1.
 */
#include "commands.h"

#include "sound_compiler.h"
#include "speech_encoder.h"

#include "parlando/sound_file.h"
#include "parlando/speech_decoder.h"

#include <charconv>
#include <cstdio>

namespace orvida::parlando::build {

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "parlando-build: %s\n", message.c_str());
    return 1;
}

int usageError(const std::string& message)
{
    std::fprintf(stderr, "parlando-build: %s (see parlando-build --help)\n", message.c_str());
    return 2;
}

// Accepts the whole string only: "12" and "-3" pass, while "12x" and "" fail.
bool parseInt(const std::string& s, int32_t& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

int runSounds(const std::vector<std::string>& args)
{
    std::string voice = "en";
    int32_t mode = 2;
    std::vector<std::string> files;
    // Options may stand anywhere and every other argument is positional, so a trailing "--voice"
    // with no value becomes a file name.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--voice" && i + 1 < args.size())
            voice = args[++i];
        else if (args[i] == "--mode" && i + 1 < args.size()) {
            // Mode defaults to 2; only 0 through 8 are accepted.
            if (!parseInt(args[++i], mode) || mode < 0 || mode > 8)
                return usageError("--mode takes 0 to 8");
        } else
            files.push_back(args[i]);
    }
    if (files.size() != 2)
        return usageError("sounds needs SPEECH.txt and OUT.snd");
    std::vector<SpeechLine> lines;
    std::string error;
    if (!readSpeechScript(files[0], lines, error))
        return fail(error);
    if (!compileSounds(lines, voice, mode, files[1], error))
        return fail(error);
    return 0;
}

int runDecode(const std::vector<std::string>& args)
{
    if (args.size() != 3)
        return usageError("decode needs FILE.snd NUMBER OUT.wav");
    int32_t number = 0;
    if (!parseInt(args[1], number))
        return usageError("\"" + args[1] + "\" is not a sound number");
    SoundFile file;
    if (!file.open(args[0]))
        return fail("cannot open sound file " + args[0]);
    std::string rec;
    if (!file.find(number, rec))
        return fail("sound " + args[1] + " is not in " + args[0]);
    SpeechDecoder decoder;
    std::vector<int16_t> pcm;
    // A result of 0 means not one frame was decoded, which is reported instead of writing an empty
    // WAV.
    if (decoder.decodeRecording({reinterpret_cast<const uint8_t*>(rec.data()), rec.size()}, pcm) == 0)
        return fail("sound " + args[1] + " holds no complete frame");
    std::string error;
    // The decoded PCM is written at 16000 Hz.
    if (!writeWav(args[2], pcm, 16000, error))
        return fail(error);
    return 0;
}

} // namespace orvida::parlando::build
