#pragma once

#include <string>
#include <string_view>

// The speech synthesiser's own British English transcription of a text, used only to choose
// among the transcriptions a source article offers (several per headword, in alphabetical
// order, some of them regional). Not thread-safe: the synthesiser has process-wide state, so
// keep one instance per process.
namespace orvida::lexc {

class ReferencePronouncer {
public:
    ReferencePronouncer();
    ~ReferencePronouncer();
    ReferencePronouncer(const ReferencePronouncer&) = delete;
    ReferencePronouncer& operator=(const ReferencePronouncer&) = delete;

    // False when the synthesiser or its British English voice could not be loaded; the
    // reason is in error().
    [[nodiscard]] bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }

    // The IPA (UTF-8) of an English text, clauses joined by spaces; empty when not ready.
    [[nodiscard]] std::string pronounce(std::string_view utf8);

private:
    bool m_ready = false;
    std::string m_error;
};

} // namespace orvida::lexc
