#pragma once

#include <container/container_encoder.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvida::parlando {

// A node of a topic tree as the writer takes it: children (with their title text id and
// flags), phrase ids and the trailing list.
struct TopicNodeInput {
    uint32_t titleId = 0; // used when the node is a child
    uint32_t flags = 0;   // used when the node is a child
    std::vector<TopicNodeInput> children;
    std::vector<uint32_t> phrases;
    std::vector<uint32_t> trailing;
};

// One language record: its number, flags (bit 0 source, bit 1 target, bit 2 switch A forms,
// bit 3 switch B forms), the third head word, and the root of each of the four forms. Forms
// that serialise to the same words are stored once.
struct LanguageRecordInput {
    uint32_t languageNumber = 0;
    uint32_t flags = 3;
    uint32_t reserved = 0;
    std::array<TopicNodeInput, 4> forms;
};

struct PhraseDatabaseInput {
    std::vector<LanguageRecordInput> records;
    uint32_t sourceRecord = 0;
    uint32_t targetRecord = 1;
    std::vector<std::string> texts;                  // the text pool, id = position
    std::vector<dict::LinkRecordInput> variants;     // per text id (missing ones are empty)
    std::vector<int32_t> sounds;                     // per text id (missing ones are -1)
    uint32_t poolBlockSize = 32;
    uint32_t variantBlockSize = 64;
    dict::SubstitutionMode substitutions = dict::SubstitutionMode::Auto;
};

// Serialises a phrase database. Deterministic. False with a message when the texts or records
// cannot be coded (for example a text with byte 0 or 1, or more than 16 million texts).
bool buildPhraseDatabase(const PhraseDatabaseInput& input, std::string& out, std::string& error);

} // namespace orvida::parlando
