/*
 * Maps each FlashcardStatus to a fixed English message for display. The returned views point at
 * string literals, so they stay valid for the life of the program.
 */
#include "common/flashcard/flashcard_status.h"

namespace orvida::flashcard {

std::string_view statusText(FlashcardStatus status)
{
    switch (status) {
    case FlashcardStatus::Ok: return "ok";
    case FlashcardStatus::CannotOpen: return "the file cannot be opened";
    case FlashcardStatus::Truncated: return "the file ends inside its header or offset table";
    case FlashcardStatus::WrongType: return "the database type is not DATA";
    case FlashcardStatus::WrongCreator: return "the database creator is not a flash-card dictionary";
    case FlashcardStatus::BadEntryCount: return "the entry count is out of range";
    case FlashcardStatus::NoSuchEntry: return "no entry with this index";
    case FlashcardStatus::DamagedEntry: return "damaged entry";
    case FlashcardStatus::NameTooLong: return "the dictionary name is too long";
    case FlashcardStatus::TextTooLong: return "a text is longer than 255 bytes";
    case FlashcardStatus::EntryTooLarge: return "the entry is too large";
    case FlashcardStatus::TooManyEntries: return "too many entries";
    case FlashcardStatus::WriteFailed: return "the file cannot be written";
    }
    // Reached only for a value outside the listed enumerators, e.g. one cast from an integer.
    return "unknown status";
}

} // namespace orvida::flashcard
