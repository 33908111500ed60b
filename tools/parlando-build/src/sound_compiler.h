#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvida::parlando::build {

// One line of a speech script: the sound number and the UTF-8 text spoken under it.
struct SpeechLine {
    int32_t soundNumber;
    std::string text;
};

// Reads a speech script ("NUMBER<TAB>TEXT" lines, "#" comments). False with a message naming
// the line on bad input.
bool readSpeechScript(const std::string& path, std::vector<SpeechLine>& lines, std::string& error);

// Writes a speech script; rewrites the file only when its bytes change, so the build does not
// speak everything again when the texts of a language stay the same.
bool writeSpeechScript(const std::string& path, const std::vector<SpeechLine>& lines,
                       std::string& error);

// Speaks every line with espeak-ng `voice`, codes it in AMR-WB `mode` and writes the sound
// file `out`. Deterministic. False with a message on failure.
bool compileSounds(const std::vector<SpeechLine>& lines, const std::string& voice, int mode,
                   const std::string& out, std::string& error);

} // namespace orvida::parlando::build
