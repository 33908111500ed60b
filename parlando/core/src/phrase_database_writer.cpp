/*
 * Writes the byte image that PhraseDatabase::OpenBytes reads. The text pool and variant chunk are
 * encoded first, so an encoding failure returns before anything is written. The head is then
 * emitted with zero placeholders for chunk and record offsets, and setLe32 patches them once the
 * data they point at has been appended. Each record's four form trees are serialised depth first.
 * A form identical to an earlier one in the same record shares its bytes.
 */
#include "parlando/phrase_database_writer.h"

#include <map>

namespace orvida::parlando {

namespace {

void putLe32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char(uint8_t(v >> (8 * i)));
}

void setLe32(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

// Appends `node` and then its subtrees (depth first) to `words`; returns the node's first word.
size_t serialise(const TopicNodeInput& node, std::vector<uint32_t>& words)
{
    const size_t start = words.size();
    words.push_back(uint32_t(node.children.size()));
    words.push_back(uint32_t(node.phrases.size()));
    words.push_back(uint32_t(node.trailing.size()));
    for (const auto& child : node.children) {
        words.push_back(child.titleId);
        words.push_back(child.flags);
        words.push_back(0); // offset, filled in below
    }
    words.insert(words.end(), node.phrases.begin(), node.phrases.end());
    words.insert(words.end(), node.trailing.begin(), node.trailing.end());
    for (size_t i = 0; i < node.children.size(); ++i) {
        const size_t child = serialise(node.children[i], words);
        // A child's offset is known only after the child is written, and it is stored in bytes
        // from the parent's start. Example: a root with one child and no phrases fills 6 words, so
        // the child starts at word 6 and its offset is 24.
        words[start + 3 + 3 * i + 2] = uint32_t(4 * (child - start));
    }
    return start;
}

} // namespace

bool buildPhraseDatabase(const PhraseDatabaseInput& input, std::string& out, std::string& error)
{
    const size_t m = input.texts.size();
    std::vector<uint8_t> pool;
    dict::WordListOptions poolOptions;
    poolOptions.format = dict::kPhraseTextPool;
    poolOptions.blockSize = input.poolBlockSize;
    poolOptions.substitutions = input.substitutions;
    if (const auto st = dict::encodeWordList(std::span<const std::string>(input.texts), poolOptions, pool);
        st != dict::EncodeStatus::Ok) {
        error = std::string("text pool: ") + dict::toString(st);
        return false;
    }
    std::vector<dict::LinkRecordInput> records = input.variants;
    // Pads or cuts the list to one variant record per text, so variant ids line up with text ids.
    records.resize(m);
    std::vector<uint8_t> variants;
    dict::LinkListOptions variantOptions;
    variantOptions.format = dict::kPhraseVariants;
    variantOptions.blockSize = input.variantBlockSize;
    if (const auto st = dict::encodeLinkList(records, variantOptions, variants);
        st != dict::EncodeStatus::Ok) {
        error = std::string("variant chunk: ") + dict::toString(st);
        return false;
    }

    // Five magic bytes plus three zero bytes put the record count at offset 8.
    std::string db = "pvd0";
    db += '\0';
    db.append(3, '\0');
    const size_t n = input.records.size();
    putLe32(db, uint32_t(n));
    putLe32(db, input.sourceRecord);
    putLe32(db, input.targetRecord);
    const size_t chunkOffsets = db.size();
    putLe32(db, 0);
    putLe32(db, 0);
    putLe32(db, 0);
    putLe32(db, 0); // not read
    const size_t recordOffsets = db.size();
    for (size_t i = 0; i < n; ++i)
        putLe32(db, 0);

    for (size_t r = 0; r < n; ++r) {
        const auto& rec = input.records[r];
        setLe32(db, recordOffsets + 4 * r, uint32_t(db.size()));
        putLe32(db, rec.languageNumber);
        putLe32(db, rec.flags);
        putLe32(db, rec.reserved);
        const size_t forms = db.size();
        db.append(8 * 4, '\0');
        // Maps each serialised tree to the offset of its first copy in this record; a repeat
        // reuses that offset but still records its own size.
        std::map<std::vector<uint32_t>, uint32_t> stored;
        for (size_t f = 0; f < 4; ++f) {
            std::vector<uint32_t> words;
            serialise(rec.forms[f], words);
            auto [it, fresh] = stored.emplace(words, uint32_t(db.size()));
            if (fresh)
                for (uint32_t w : words)
                    putLe32(db, w);
            setLe32(db, forms + 8 * f, it->second);
            setLe32(db, forms + 8 * f + 4, uint32_t(4 * words.size()));
        }
    }
    setLe32(db, chunkOffsets, uint32_t(db.size()));
    db.append(pool.begin(), pool.end());
    setLe32(db, chunkOffsets + 4, uint32_t(db.size()));
    db.append(variants.begin(), variants.end());
    setLe32(db, chunkOffsets + 8, uint32_t(db.size()));
    // Writes one sound number per text, with -1 where the input list is shorter.
    for (size_t i = 0; i < m; ++i)
        putLe32(db, uint32_t(i < input.sounds.size() ? input.sounds[i] : -1));
    out = std::move(db);
    return true;
}

} // namespace orvida::parlando
