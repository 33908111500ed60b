// Feeds arbitrary bytes to the sound-file index search and to the frame decoder.
#include "parlando/sound_file.h"
#include "parlando/speech_decoder.h"

#include <cstdio>
#include <string>
#include <unistd.h>

// Writes the input to a temporary file, searches it as a sound file for six sound numbers,
// including -1, then decodes the same bytes directly as one recording of at most 200 frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the name is built once; the process id keeps parallel fuzzing processes from
    // sharing one file.
    static const std::string path = "/tmp/parlando-fuzz-sound-" + std::to_string(::getpid()) + ".snd";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    orvida::parlando::SoundFile file;
    if (file.open(path)) {
        std::string rec;
        for (int32_t n : {0, 1, 2, 7, 100, -1})
            file.find(n, rec);
    }
    orvida::parlando::SpeechDecoder decoder;
    std::vector<int16_t> pcm;
    decoder.decodeRecording({data, size}, pcm, 200);
    return 0;
}
