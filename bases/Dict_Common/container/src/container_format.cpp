/*
 * Maps each open, decode and encode status to a short English message; every function returns a
 * fixed string literal, and a value outside the named enumerators falls through to "unknown".
 */
#include "container/container_format.h"

#include "container/container_encoder.h"

namespace orvida::dict {

const char* toString(OpenStatus status)
{
    switch (status) {
    case OpenStatus::Ok: return "ok";
    case OpenStatus::TooShort: return "too short";
    case OpenStatus::BadTag: return "wrong tag";
    case OpenStatus::NoEntries: return "no entries";
    case OpenStatus::BadBlockSize: return "block size not a power of two";
    case OpenStatus::BadBlockIndex: return "bad block index";
    case OpenStatus::BadCodeTree: return "bad code tree";
    case OpenStatus::BadSubstitutions: return "bad substitution table";
    }
    // With no default label, a compiler's enum-switch warning can flag an enumerator left without
    // a case; this return catches values cast from raw numbers.
    return "unknown";
}

const char* toString(DecodeStatus status)
{
    switch (status) {
    case DecodeStatus::Ok: return "ok";
    case DecodeStatus::OutOfRange: return "index out of range";
    case DecodeStatus::NoCurrent: return "no current entry";
    case DecodeStatus::End: return "end of list";
    case DecodeStatus::Malformed: return "malformed data";
    }
    return "unknown";
}

const char* toString(EncodeStatus status)
{
    switch (status) {
    case EncodeStatus::Ok: return "ok";
    case EncodeStatus::NoEntries: return "no entries";
    case EncodeStatus::TooManyEntries: return "too many entries";
    // The range is the one isValidBlockSize() accepts.
    case EncodeStatus::BadBlockSize: return "block size not a power of two in 1..256";
    case EncodeStatus::WrongKind: return "format is for the other list kind";
    case EncodeStatus::WordTooLong: return "text longer than 255 bytes";
    case EncodeStatus::ForbiddenByte: return "text holds byte 0 or 1";
    case EncodeStatus::TooManyItems: return "more than 255 items in a record";
    case EncodeStatus::ItemCountMismatch: return "attributes and values differ in number";
    case EncodeStatus::TooLarge: return "data too large for the container";
    }
    return "unknown";
}

} // namespace orvida::dict
