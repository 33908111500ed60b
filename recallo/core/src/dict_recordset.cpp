/*
 * Tracks one game slot's progress over the entries of an EntrySource: one bit per entry, set when
 * the entry is done, grouped into fixed-size blocks, plus the current entry and word and try
 * counters. attach sizes the bits to the source, setBlockSize maps the flat index to block and
 * position, and startBlock and next choose the next pending entry either in order or at random
 * while avoiding recently shown positions. The question and answer accessors decode the current
 * pair to UTF-8, swapping sides when inverted. record and restore carry the state to and from
 * saved statistics.
 */
#include "recallo/dict_recordset.h"

#include "common/codepage.h"
#include "common/flashcard/language.h"
#include "common/flashcard/part_of_speech.h"

#include <algorithm>
#include <bit>

namespace recallo {
namespace {

std::string toUtf8(const std::string& bytes, uint16_t language)
{
    namespace cp = orvida::codepage;
    // Decodes through UTF-16 using the code page of the given language.
    return cp::utf16ToUtf8(cp::toUtf16(bytes, orvida::flashcard::languageCodePage(language)));
}

} // namespace

CDictRecordset::CDictRecordset(GameSlot slot)
    : m_slot(slot)
    , m_initialBit(static_cast<int>(slot) >= static_cast<int>(GameSlot::Pocket2))
    , m_random(&defaultRandomSource())
    , m_recent(&processRecentPositions())
{
}

void CDictRecordset::attach(EntrySource* source)
{
    m_source = source;
    // A negative entry count is treated as zero.
    m_count = source ? std::max(0, source->entryCount()) : 0;
    // resize keeps existing bytes and zero-fills new ones, so growing keeps old progress and new
    // entries start pending; 10 entries need 2 bytes.
    m_bits.resize(static_cast<size_t>((m_count + 7) / 8), 0);
    // Every attach moves back to the first entry of the first block.
    m_index = m_block = m_position = 0;
    reloadCurrent();
}

void CDictRecordset::reloadCurrent()
{
    m_current.reset();
    // An out-of-range index, as with an empty source, or a failed read leaves no current pair.
    if (m_source && m_index >= 0 && m_index < m_count) m_current = m_source->entry(m_index);
}

void CDictRecordset::setBlockSize(int size)
{
    m_blockSize = std::clamp(size, kMinBlockSize, kMaxBlockSize);
    // Index 23 with block size 10 gives block 2, position 3.
    m_block = m_index / m_blockSize;
    m_position = m_index % m_blockSize;
}

// Rounds up: 23 entries in blocks of 10 give 3 blocks, and 0 entries give 0 blocks.
int CDictRecordset::blockCount() const { return (m_count + m_blockSize - 1) / m_blockSize; }

int CDictRecordset::blockLength(int block) const
{
    if (block < 0 || block >= blockCount()) return 0;
    // The last block may be short: with 23 entries and size 10, block 2 has min(23, 30) - 20 = 3
    // entries.
    return std::min(m_count, blockStart(block) + m_blockSize) - blockStart(block);
}

bool CDictRecordset::bit(int index) const
{
    // Indexes outside the bit array read as not done.
    if (index < 0 || static_cast<size_t>(index / 8) >= m_bits.size()) return false;
    return (m_bits[static_cast<size_t>(index / 8)] >> (index % 8)) & 1;
}

void CDictRecordset::setBit(int index, bool done)
{
    if (index < 0 || static_cast<size_t>(index / 8) >= m_bits.size()) return;
    auto& byte = m_bits[static_cast<size_t>(index / 8)];
    // Entry 11 lives in byte 1 under mask 0x08.
    const auto mask = static_cast<uint8_t>(1u << (index % 8));
    byte = done ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

int CDictRecordset::pendingInBlock(int block) const
{
    const int length = blockLength(block);
    int pending = 0;
    for (int i = 0; i < length; ++i) pending += !bit(blockStart(block) + i);
    return pending;
}

void CDictRecordset::resetBlock(int block, bool value)
{
    for (int i = 0; i < blockLength(block); ++i) setBit(blockStart(block) + i, value);
}

void CDictRecordset::resetAll(bool value)
{
    for (int i = 0; i < m_count; ++i) setBit(i, value);
}

// Returns a position inside the block, not an entry index, or -1 when nothing from `from` on is
// pending.
int CDictRecordset::firstPendingFrom(int block, int from) const
{
    const int length = blockLength(block);
    for (int p = std::max(0, from); p < length; ++p) {
        if (!bit(blockStart(block) + p)) return p;
    }
    return -1;
}

int CDictRecordset::randomPick(int block)
{
    const int length = blockLength(block);
    const int pending = pendingInBlock(block);
    if (pending == 0) return -1;
    m_random->reseed();

    // Forget what is no longer a pending word of this block, so the list only ever holds
    // candidates; when it holds all of them, keep the newest (none if only one is left) so the
    // pick never starves.
    auto& recent = m_recent->positions();
    std::erase_if(recent, [&](int p) { return p < 0 || p >= length || bit(blockStart(block) + p); });
    if (static_cast<int>(recent.size()) >= pending) {
        const size_t keep = pending > 1 ? 1 : 0;
        while (recent.size() > keep) recent.pop_front();
    }
    auto isRecent = [&](int p) { return std::find(recent.begin(), recent.end(), p) != recent.end(); };
    int eligible = 0;
    // Example: five positions with 0 and 2 done and recent holding 1 leave positions 3 and 4
    // eligible.
    for (int p = 0; p < length; ++p) eligible += !bit(blockStart(block) + p) && !isRecent(p);
    // If every pending position is recent, the list is cleared and all pending positions become
    // eligible again.
    if (eligible == 0) {
        recent.clear();
        eligible = pending;
    }
    // m counts down over the eligible positions in order, so m = 1 with eligible 3 and 4 picks 4.
    int m = m_random->below(eligible);
    for (int p = 0; p < length; ++p) {
        if (bit(blockStart(block) + p) || isRecent(p)) continue;
        if (m-- == 0) {
            m_recent->remember(p);
            return p;
        }
    }
    return -1;
}

void CDictRecordset::setCurrent(int block, int position)
{
    m_block = block;
    m_position = position;
    // The flat entry index is rebuilt from block and position so all three stay consistent.
    m_index = blockStart(block) + position;
    reloadCurrent();
}

bool CDictRecordset::startBlock(int block)
{
    if (block < 0 || block >= blockCount()) return false;
    m_block = block;
    m_position = 0;
    // When nothing in the block is pending this returns false, but m_block has already moved to
    // the block.
    const int p = m_randomOrder ? randomPick(block) : firstPendingFrom(block, 0);
    if (p < 0) return false;
    setCurrent(block, p);
    return true;
}

bool CDictRecordset::next()
{
    if (m_block < 0 || m_block >= blockCount()) return false;
    int p;
    if (m_randomOrder) {
        p = randomPick(m_block);
    } else {
        // In order mode the search continues after the current position and wraps, e.g. pending 1
        // and 4 at position 4 gives 1; the current entry itself comes back if it is the only one
        // pending.
        p = firstPendingFrom(m_block, m_position + 1);
        if (p < 0) p = firstPendingFrom(m_block, 0);
    }
    if (p < 0) return false;
    setCurrent(m_block, p);
    return true;
}

bool CDictRecordset::answer(bool correct)
{
    // A wrong answer clears the bit again, so that entry stays in play for this block.
    setBit(m_index, correct);
    m_words += correct ? 1 : 0;
    ++m_tries;
    return next();
}

int CDictRecordset::nextUnfinishedBlock() const
{
    const int count = blockCount();
    // Checks the blocks after the current one first and the current one last, wrapping; returns -1
    // when no block has pending entries, including when there are no blocks.
    for (int k = 1; k <= count; ++k) {
        const int b = (m_block + k) % count;
        if (pendingInBlock(b) > 0) return b;
    }
    return -1;
}

uint16_t CDictRecordset::questionLanguage() const
{
    // Without a source both languages read as 0.
    if (!m_source) return 0;
    return m_inverted ? m_source->language2() : m_source->language1();
}

uint16_t CDictRecordset::answerLanguage() const
{
    if (!m_source) return 0;
    return m_inverted ? m_source->language1() : m_source->language2();
}

std::string CDictRecordset::question() const
{
    if (!m_current) return {};
    // Inverted swaps word and translation and decodes with the other language's code page.
    return toUtf8(m_inverted ? m_current->translation : m_current->word, questionLanguage());
}

std::string CDictRecordset::answerText() const
{
    return m_current ? answerOf(*m_current) : std::string();
}

std::string CDictRecordset::answerOf(const CWordPair& pair) const
{
    // Decodes any pair's answer side, so choices built from other entries read like the real
    // answer.
    return toUtf8(m_inverted ? pair.word : pair.translation, answerLanguage());
}

std::string CDictRecordset::questionComment() const
{
    if (!m_current) return {};
    return toUtf8(m_inverted ? m_current->comment2 : m_current->comment1, questionLanguage());
}

std::string CDictRecordset::answerComment() const
{
    if (!m_current) return {};
    return toUtf8(m_inverted ? m_current->comment1 : m_current->comment2, answerLanguage());
}

std::string CDictRecordset::partOfSpeech() const
{
    if (!m_current) return {};
    return std::string(orvida::flashcard::partOfSpeechName(m_current->partOfSpeech));
}

RecordsetRecord CDictRecordset::record() const
{
    return {m_index, m_words, m_tries, m_bits};
}

void CDictRecordset::restore(const RecordsetRecord& record)
{
    // A stored index outside the current entries falls back to 0, and negative counters become 0.
    m_index = (record.currentIndex >= 0 && record.currentIndex < m_count) ? record.currentIndex : 0;
    m_words = std::max(0, record.words);
    m_tries = std::max(0, record.tries);
    // Only the overlapping bytes are copied, so bytes past a shorter record keep their present
    // values.
    std::copy_n(record.bits.begin(), std::min(record.bits.size(), m_bits.size()), m_bits.begin());
    // Block and position come from the current block size, not from anything in the record.
    m_block = m_index / m_blockSize;
    m_position = m_index % m_blockSize;
    reloadCurrent();
}

} // namespace recallo
