#pragma once

#include "lexidesk/rc_word_list.h"
#include "lexidesk/user_dictionary.h"

#include "common/related_software.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>


namespace lexidesk {

class WorkProgress;

// How a conversion ended; the numbers are those the progress dialog ends with.
enum class ConvertResult { Done = 0, Stopped = 1, CannotOpen = 2, Failed = 3 };

// The message key for a result ("" for Done); caption "mbox_capt_Warning".
[[nodiscard]] std::u16string convertMessageKey(ConvertResult result);

enum class ConversionSource { RcWordList, UserDictionary };

// One flash card to write: texts as the dictionary shows them.
struct ConversionEntry {
    std::u16string word;
    std::u16string translation;
    std::u16string partOfSpeech; // the module's abbreviation
};

// Everything a conversion needs, copied from the source on the interface thread, so the
// worker touches no dictionary.
struct ConversionJob {
    ConversionSource source = ConversionSource::RcWordList;
    uint16_t sourceLanguage = 0;
    uint16_t targetLanguage = 0;
    size_t words = 0;                      // the progress range
    std::vector<ConversionEntry> entries;  // in list order, one per translation
    std::vector<size_t> wordOfEntry;       // index of each entry's word (for the progress)
    std::filesystem::path output;
};

// The current list of the RC word list, one entry per row.
[[nodiscard]] ConversionJob makeConversionJob(const RcWordList& list);
// The current list of the user dictionary, one entry per link (a word with three
// translations gives three entries); abbreviations come from `module`.
[[nodiscard]] ConversionJob makeConversionJob(const UserDictionary& dict, orvida::DictInterface& module);

// "lx_rc_" or "lx_user_", then the three-letter codes of the source and the target language
// from the pair code ("ENG-BUL": ENG for the pair's first language) joined by "_", then ".pdb";
// only the prefix and ".pdb" when the pair code has no hyphen at position 3.
[[nodiscard]] std::string defaultConversionFileName(ConversionSource source, uint16_t sourceLanguage,
                                                    uint16_t firstLanguage, std::string_view pairCode = "ENG-BUL");

// The save dialog's folder: the remembered RCPath, else Recallo's data folder, else its
// program folder, else the documents folder; trailing slashes removed.
[[nodiscard]] std::filesystem::path conversionFolder(std::u16string_view rcPath,
                                                     const std::optional<orvida::RelatedProduct>& recallo);

// Writes the exchange file of a job. Reads `stop` before each entry: a stopped conversion
// writes nothing at all. The file appears whole or not at all (crash-safe).
[[nodiscard]] ConvertResult convert(const ConversionJob& job, const std::atomic<bool>& stop,
                                    WorkProgress* progress);

// A conversion on a worker thread. stop() sets the flag and joins; the result is Stopped.
class Converter {
public:
    ~Converter() { stop(); }
    void start(ConversionJob job, WorkProgress* progress);
    void stop();
    // Waits for the end and returns the result.
    ConvertResult wait();

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    ConvertResult m_result = ConvertResult::Done;
    ConversionJob m_job;
};

} // namespace lexidesk
