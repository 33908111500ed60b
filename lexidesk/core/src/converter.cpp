/*
 * Builds conversion jobs from an RC word list or a user dictionary and writes them out as a
 * flash-card exchange file. A job holds flat entries, and for each entry the number of its
 * headword, which drives the progress display. convert converts every text to its language's code
 * page and writes the file only at the end. Converter runs convert on its own thread and shares
 * the job, a stop flag and the result with the caller through its members.
 */
#include "lexidesk/converter.h"

#include "lexidesk/text_search.h"
#include "lexidesk/word_text.h"

#include "common/codepage.h"
#include "common/flashcard/exchange_file.h"
#include "common/flashcard/language.h"
#include "common/flashcard/part_of_speech.h"
#include "common/folders.h"
#include "common/related_software.h"

namespace lexidesk {

namespace fc = orvida::flashcard;

std::u16string convertMessageKey(ConvertResult result)
{
    switch (result) {
    case ConvertResult::Done: return u"";
    case ConvertResult::Stopped: return u"mbox_msg_Convert to RC was break";
    case ConvertResult::CannotOpen: return u"mbox_msg_Can't open RC dictionary";
    case ConvertResult::Failed: break;
    }
    return u"mbox_msg_Convert to RC error";
}

ConversionJob makeConversionJob(const RcWordList& list)
{
    ConversionJob job;
    job.source = ConversionSource::RcWordList;
    job.sourceLanguage = list.GetSourceLanguage();
    job.targetLanguage = list.GetTargetLanguage();
    for (const RcEntry& e : list.entries()) {
        // Every list entry counts as its own word, so wordOfEntry is simply 0, 1, 2, and so on.
        job.wordOfEntry.push_back(job.words++);
        job.entries.push_back({e.word, e.translation, e.partOfSpeech});
    }
    return job;
}

ConversionJob makeConversionJob(const UserDictionary& dict, orvida::DictInterface& module)
{
    ConversionJob job;
    job.source = ConversionSource::UserDictionary;
    const int src = dict.direction();
    job.sourceLanguage = dict.language(src);
    // Directions are 0 and 1, so src ^ 1 names the other side; a link's id indexes that side's
    // word list.
    job.targetLanguage = dict.language(src ^ 1);
    for (const UserDictionary::Word& w : dict.words(src)) {
        for (const UserDictionary::Link& l : w.links) {
            char16_t name[32] = {};
            module.GetPartOfSpeechName(l.partOfSpeech, name, 32);
            // All links of one headword share its word number, and words grows once per headword,
            // even for one without links, so progress counts headwords rather than entries.
            job.wordOfEntry.push_back(job.words);
            job.entries.push_back({w.text, dict.words(src ^ 1)[size_t(l.id)].text, fromBuffer(name, 32)});
        }
        ++job.words;
    }
    return job;
}

std::string defaultConversionFileName(ConversionSource source, uint16_t sourceLanguage, uint16_t firstLanguage,
                                      std::string_view pairCode)
{
    std::string name = source == ConversionSource::RcWordList ? "lx_rc_" : "lx_user_";
    // A pair code is used only in the form of three characters, a dash and three more. For
    // "aaa-bbb" this gives "lx_rc_aaa_bbb.pdb" when the source is the first language and
    // "lx_rc_bbb_aaa.pdb" otherwise; any other code gives "lx_rc_.pdb".
    if (pairCode.size() >= 7 && pairCode[3] == '-') {
        const std::string first(pairCode.substr(0, 3)), second(pairCode.substr(4, 3));
        name += sourceLanguage == firstLanguage ? first + "_" + second : second + "_" + first;
    }
    return name + ".pdb";
}

std::filesystem::path conversionFolder(std::u16string_view rcPath, const std::optional<orvida::RelatedProduct>& recallo)
{
    std::string folder = toUtf8(rcPath);
    // The RC path comes first. Without one, the related product's data location is used, then its
    // location, and the documents folder only when all of these are empty.
    if (folder.empty() && recallo) folder = !recallo->dataLocation.empty() ? recallo->dataLocation : recallo->location;
    if (folder.empty()) return orvida::documentsFolder();
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

ConvertResult convert(const ConversionJob& job, const std::atomic<bool>& stop, WorkProgress* progress)
{
    if (progress) {
        // Each entry sets the position to its headword number plus one, so all entries of one word
        // show the same step.
        progress->setRange(int(job.words));
        progress->setPosition(0);
    }
    const std::string name = "ENG-BUL-" + std::string(job.source == ConversionSource::RcWordList ? "RCDICT" : "USERDICT");
    fc::ExchangeFileWriter writer(name, uint16_t(job.sourceLanguage & 0x3FF), uint16_t(job.targetLanguage & 0x3FF));
    const unsigned sourcePage = fc::languageCodePage(job.sourceLanguage);
    const unsigned targetPage = fc::languageCodePage(job.targetLanguage);
    for (size_t i = 0; i < job.entries.size(); ++i) {
        // A stop is checked before each entry and once more before writing, so no file is written
        // after a stop, even one that comes during the last entry.
        if (stop.load(std::memory_order_relaxed)) return ConvertResult::Stopped;
        if (progress) progress->setPosition(int(job.wordOfEntry[i]) + 1);
        const ConversionEntry& e = job.entries[i];
        fc::CWordPair pair;
        const std::u16string word = isRightToLeft(job.sourceLanguage) ? unwrapRightToLeft(e.word) : e.word;
        const std::u16string translation =
            isRightToLeft(job.targetLanguage) ? unwrapRightToLeft(e.translation) : e.translation;
        pair.word = fc::entryTextFromUtf16(word, sourcePage);
        pair.comment1 = "comment1";
        pair.translation = fc::entryTextFromUtf16(translation, targetPage);
        pair.comment2 = "comment2";
        pair.partOfSpeech = fc::partOfSpeechFromAbbreviation(orvida::codepage::fromUtf16(e.partOfSpeech, 1252));
        // More entries than a flash-card file may hold would give a file Recallo refuses.
        if (writer.add(pair) != fc::FlashcardStatus::Ok) return ConvertResult::Failed;
    }
    if (stop.load()) return ConvertResult::Stopped;
    // Nothing reaches the disk until every entry has been added.
    if (writer.writeTo(job.output) != fc::FlashcardStatus::Ok) return ConvertResult::CannotOpen;
    if (progress) progress->setPosition(int(job.words));
    return ConvertResult::Done;
}

void Converter::start(ConversionJob job, WorkProgress* progress)
{
    // stop joins any running thread first, because that thread reads m_job through this and the
    // move below would race with it; the flag is reset only after the join.
    stop();
    m_stop = false;
    m_job = std::move(job);
    m_thread = std::thread([this, progress] {
        m_result = convert(m_job, m_stop, progress);
        if (progress) progress->finished();
    });
}

void Converter::stop()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

ConvertResult Converter::wait()
{
    // m_result is read only after the join, so the worker's write is visible; with no thread, the
    // last result is returned.
    if (m_thread.joinable()) m_thread.join();
    return m_result;
}

} // namespace lexidesk
