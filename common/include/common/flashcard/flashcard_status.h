#pragma once

#include <cstdint>
#include <string_view>

namespace orvida::flashcard {

// What a flash-card file reader or writer found. Every failure of a reader leaves the reader
// as it was before the call; a writer's failure leaves the target file untouched.
enum class FlashcardStatus : uint8_t {
    Ok,
    CannotOpen,     // the file is missing, unreadable or not a regular file
    Truncated,      // the file ends inside its header or its offset table
    WrongType,      // exchange form: the type is not "DATA"
    WrongCreator,   // exchange form: the creator is neither "OrRC" nor "OvRC" (or not ended by 0)
    BadEntryCount,  // exchange form: N = 0 or N > 2000; working form: N > 10000
    NoSuchEntry,    // the index is at or beyond the entry count (the file is not damaged)
    DamagedEntry,   // an entry's span is negative, too long or reaches past the end of the file
    NameTooLong,    // writer: the dictionary name does not fit its field
    TextTooLong,    // writer: a text is longer than 255 bytes
    EntryTooLarge,  // writer: an exchange entry of 1000 bytes or more (readers refuse it)
    TooManyEntries, // writer: more entries than the form can hold
    WriteFailed,    // writer: the file could not be written (no permission, disk full, ...)
};

// A short English description for logs and test output; never empty.
[[nodiscard]] std::string_view statusText(FlashcardStatus status);

} // namespace orvida::flashcard
