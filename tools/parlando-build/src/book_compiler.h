#pragma once

#include "book_source.h"
#include "sound_compiler.h"

#include "parlando/phrase_database_writer.h"

#include <array>
#include <string>
#include <vector>

namespace orvida::parlando::build {

// The two sides of the English-Bulgarian book: record 0 English (language 9, code page 1252),
// record 1 Bulgarian (language 2, code page 1251).
struct BookLanguage {
    uint32_t languageNumber;
    unsigned codePage;
};
inline constexpr std::array<BookLanguage, 2> kBookLanguages{{{9, 1252}, {2, 1251}}};

struct CompiledBook {
    PhraseDatabaseInput database;
    std::array<std::vector<SpeechLine>, 2> speech; // per side: what each sound number says
};

// Turns the parsed sources into the database model: texts in the code page of their side,
// one text id per distinct title, per phrase form and per (phrase, variant, form); the topic
// trees of every form; variant records tagged with the form; one sound number per distinct
// spoken text of a side. A phrase with variants is spoken with its first variant filled in; a
// variant is spoken as the whole phrase with that variant. Deterministic. False with a
// message (naming the source line) when a text cannot be written in its code page.
bool compileBook(const Book& book, CompiledBook& out, std::string& error);

} // namespace orvida::parlando::build
