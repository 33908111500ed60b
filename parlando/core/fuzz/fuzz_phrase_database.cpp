// Opens arbitrary bytes as a phrase database and walks whatever opens.
#include "parlando/phrase_catalog.h"
#include "parlando/phrase_database.h"

#include <string>

// Copies the input bytes into a phrase database and, only when they open, walks the phrases
// through a catalog, decodes up to 5000 pool texts, turns both switches on, asks the root title
// and tries selecting the target record as source.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvida::parlando::PhraseDatabase db;
    if (!db.OpenBytes(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    orvida::parlando::PhraseCatalog cat(db);
    // Caps the walk at 2000 phrases, so a large or looping tree cannot stall one run.
    int budget = 2000;
    for (bool ok = cat.start(0, 0); ok && budget-- > 0; ok = cat.next()) {
        cat.sourceText();
        cat.targetText();
        cat.sourceVariants();
        cat.targetVariants();
    }
    std::string t;
    for (uint32_t id = 0; id < db.textCount() && id < 5000; ++id)
        db.text(id, t);
    db.setSwitchA(true);
    db.setSwitchB(true);
    cat.title(0, 0, true);
    db.selectSource(db.targetRecord());
    return 0;
}
