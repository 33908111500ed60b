#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvida::parlando::build {

// The phrase-book sources: UTF-8 text files, one topic per file, read in file-name order.
//   # a comment
//   topic: Basics = Основни изрази
//   subtopic [export]: First need phrases = Първа необходимост
//   I'd like [], please. = {B:Бих искал|Бих искала} [], моля.
//     + a coffee = кафе
// "English = Bulgarian" on every line; "+" lines are the variant words of the phrase above,
// which then has "[]" on both sides. Subtopic flags: export (1), hidden (4), hear (8).
// {A:x|y} and {B:x|y} in a text give the forms of switches A and B: x when the switch is off,
// y when it is on. {S:x|y} shows x and speaks y, for what the speech synthesiser would misread
// ("{S:ПИН|пин}").

struct BookPhrase {
    std::string text[2];
    std::vector<std::array<std::string, 2>> variants;
    int line = 0;
};

struct BookSubtopic {
    std::string title[2];
    uint32_t flags = 0;
    std::vector<BookPhrase> phrases;
    int line = 0;
};

struct BookTopic {
    std::string title[2];
    std::vector<BookSubtopic> subtopics;
    std::string file;
    int line = 0;
};

struct Book {
    std::vector<BookTopic> topics;
};

// Parses one source file into `book` (appending its topics). False with "file:line: message".
bool parseBookSource(const std::string& fileName, const std::string& text, Book& book,
                     std::string& error);

// Reads every "*.txt" of `folder` in name order. False with a message on the first error.
bool readBookFolder(const std::string& folder, Book& book, std::string& error);

// The text of one form: {A:x|y} resolved by `a`, {B:x|y} by `b`, {S:x|y} by `spoken` (the
// shown text, or the text to speak). False on bad mark-up.
bool expandForms(const std::string& text, bool a, bool b, std::string& out, bool spoken = false);

// Whether the text uses switch A (or B) mark-up.
bool usesSwitch(const std::string& text, char which);

} // namespace orvida::parlando::build
