// Writes the seed inputs of the container fuzz targets: small encoded word and link lists in
// every index layout, each prefixed with the fuzz targets' selector byte.
//   dict_container_write_seeds <word-list corpus dir> <link-list corpus dir>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/word_generator.h"
#include "container/container_encoder.h"

using namespace orvida::dict;

namespace {

// The first byte is the selector the fuzz targets read, where bit 0 chooses the packed index; the
// encoded blob follows it unchanged.
void save(const std::string& path, std::uint8_t selector, const std::vector<std::uint8_t>& blob)
{
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <word-list dir> <link-list dir>\n", argv[0]);
        return 2;
    }
    // Forty words with seed 5 keep the seeds small enough to fuzz quickly.
    const std::vector<std::string> words = testing::generateWords(40, 5);
    int n = 0;
    // Four combinations (table or packed index, blocks of 4 or 256). n numbers them 0..3, and each
    // word seed and link seed with the same number share a layout.
    for (const bool packed : {false, true}) {
        for (const std::uint32_t blockSize : {4u, 256u}) {
            WordListOptions w;
            w.format = packed ? kPhraseTextPool : kDictWordList;
            w.blockSize = blockSize;
            // Always keeps any substitution table found even when it saves nothing, so the seeds
            // reach the substitution path.
            w.substitutions = SubstitutionMode::Always;
            std::vector<std::uint8_t> blob;
            if (encodeWordList(std::span<const std::string>(words), w, blob) != EncodeStatus::Ok)
                return 1;
            save(std::string(argv[1]) + "/seed" + std::to_string(n), packed ? 1 : 0, blob);

            std::vector<LinkRecordInput> records;
            for (int i = 0; i < 40; ++i) {
                LinkRecordInput r;
                // Record i gets i % 4 items, so records 0, 4, 8, … are empty. For i = 3 the items
                // are attributes 1, 1, 1 with values 111, −889, −1889, which exercises negative
                // deltas.
                for (int j = 0; j < i % 4; ++j) {
                    r.attributes.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? 1 : j));
                    r.values.push_back(i * 37 - j * 1000);
                }
                records.push_back(r);
            }
            LinkListOptions l;
            l.format = packed ? kPhraseVariants : kDictLinkList;
            l.blockSize = blockSize;
            // Reuses the word blob's vector; the encoder replaces its contents on success.
            if (encodeLinkList(records, l, blob) != EncodeStatus::Ok)
                return 1;
            save(std::string(argv[2]) + "/seed" + std::to_string(n), packed ? 1 : 0, blob);
            ++n;
        }
    }
    return 0;
}
