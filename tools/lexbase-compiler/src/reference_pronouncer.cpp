#include "reference_pronouncer.h"

#include <espeak-ng/speak_lib.h>

namespace orvida::lexc {

ReferencePronouncer::ReferencePronouncer()
{
    // Synchronous mode with no audio: only the text-to-phoneme step is used.
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) < 0) {
        m_error = "the speech synthesiser could not be initialised";
        return;
    }
    espeak_VOICE british{};
    british.languages = "en-gb-x-rp";
    if (espeak_SetVoiceByProperties(&british) != EE_OK) {
        m_error = "the speech synthesiser has no British English voice (en-gb-x-rp)";
        espeak_Terminate();
        return;
    }
    m_ready = true;
}

ReferencePronouncer::~ReferencePronouncer()
{
    if (m_ready) {
        espeak_Terminate();
    }
}

std::string ReferencePronouncer::pronounce(std::string_view utf8)
{
    std::string out;
    if (!m_ready) {
        return out;
    }
    const std::string text(utf8);
    const void* cursor = text.c_str();
    // One call per clause; the cursor becomes null after the last one.
    while (cursor != nullptr) {
        const char* phonemes = espeak_TextToPhonemes(&cursor, espeakCHARS_UTF8, espeakPHONEMES_IPA);
        if (phonemes == nullptr) {
            break;
        }
        if (!out.empty()) {
            out += ' ';
        }
        out += phonemes;
    }
    return out;
}

} // namespace orvida::lexc
