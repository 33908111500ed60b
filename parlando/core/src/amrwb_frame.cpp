/*
 * Converts AMR-WB frames between two forms. The packed form has a head byte with a flag bit, a
 * two-bit frame type and a four-bit mode, followed by serial bits in 16-bit little-endian words.
 * The storage form has a first byte with the frame type in bits 3 to 6 and bit 2 set, followed by
 * bits stored most significant first. Speech bits pass through the per-mode order tables in both
 * directions. SID bits keep their serial order and gain an update flag and a four-bit mode
 * indication. homingFrameBits and packSerialSpeechFrame build packed speech frames straight from
 * serial bits, without reordering.
 */
#include "parlando/amrwb_frame.h"

#include "amrwb_tables.inc"

namespace orvida::parlando::amrwb {

namespace {

namespace t = amrwb_tables;

// Speech bits for modes 0 to 8, indexed both by the packed head's mode and by the storage frame
// type.
constexpr int kModeBits[9] = {132, 177, 253, 285, 317, 365, 397, 461, 477};

// The bits carried by a packed frame whose head names this mode (receive form): modes 9 and 10
// are legacy codes that never hold speech here, but their bits must still be skipped.
constexpr int kPackedModeBits[12] = {132, 177, 253, 285, 317, 365, 397, 461, 477, 477, 35, 0};

const uint16_t* orderTable(int mode)
{
    static constexpr const uint16_t* kTables[9] = {t::kOrder0, t::kOrder1, t::kOrder2, t::kOrder3,
                                                   t::kOrder4, t::kOrder5, t::kOrder6, t::kOrder7,
                                                   t::kOrder8};
    // Returns null for modes outside 0..8; every caller in this file checks the mode before
    // calling.
    return mode >= 0 && mode < 9 ? kTables[mode] : nullptr;
}

// Receive-form frame types of the reference decoder.
enum RxType : int {
    kRxSpeechGood = 0,
    kRxSpeechDegraded = 1,
    kRxSpeechLost = 2,
    kRxSpeechBad = 3,
    kRxSidFirst = 4,
    kRxSidUpdate = 5,
    kRxSidBad = 6,
    kRxNoData = 7,
};

// Counts the 16-bit words a packed frame spends on this many bits, which is always one more than
// the whole words they fill: 132 bits give 8 + 1 = 9 words, and 256 bits would give 17.
size_t wordCount(int bits)
{
    return size_t(bits / 16 + 1);
}

// Only ever sets bits, so the frame must be zeroed before the first call; index 0 lands in the top
// bit of byte 1.
void setStorageBit(StorageFrame& out, size_t index, bool bit)
{
    if (bit)
        out.bytes[1 + index / 8] |= uint8_t(0x80u >> (index % 8));
}

} // namespace

int speechBits(int mode)
{
    return mode >= 0 && mode < 9 ? kModeBits[mode] : -1;
}

// Returns the packed bytes consumed, or 0 when the input is empty or too short, or when a speech
// head has mode 12 to 15; the storage frame is rewritten on every nonzero return.
size_t unpackFrame(std::span<const uint8_t> in, StorageFrame& out)
{
    if (in.empty())
        return 0;
    const uint8_t head = in[0];
    // Example: head 0x11 gives mode 2 and, with bit 0 set, transmit type 0, so good speech of 253
    // bits, 16 words and 33 bytes consumed.
    const int mode = (head >> 3) & 0x0F;
    int type = (head >> 1) & 0x03;
    // With the low head bit set, the two type bits are read in transmit form and mapped to receive
    // form; without it they are taken as receive types 0 to 3.
    if (head & 1) {
        static constexpr int kTransmitToReceive[4] = {kRxSpeechGood, kRxSidFirst, kRxSidUpdate,
                                                      kRxNoData};
        type = kTransmitToReceive[type];
    }
    int bits;
    // Every type from first SID upward spends kSidBits, whatever the mode field says.
    if (type >= kRxSidFirst)
        bits = kSidBits;
    else if (mode < 12)
        bits = kPackedModeBits[mode];
    else
        return 0;
    const size_t words = wordCount(bits);
    const size_t frameBytes = 1 + 2 * words;
    if (in.size() < frameBytes)
        return 0;

    // Bit k lives in word k / 16, at bit k % 16 counted from the least significant end of that
    // little-endian word.
    auto serialBit = [&](int k) -> bool {
        const size_t w = size_t(k) / 16;
        const unsigned word = unsigned(in[1 + 2 * w]) | unsigned(in[2 + 2 * w]) << 8;
        return (word >> (k % 16)) & 1u;
    };

    // setStorageBit never clears bits, so this fill keeps bits from a previous frame out.
    out.bytes.fill(0);
    int ft;
    // Speech heads with modes 9 to 11 pass the length check above but fall through to no data, so
    // their bits are only skipped.
    if ((type == kRxSpeechGood || type == kRxSpeechDegraded) && mode < 9) {
        ft = mode;
        const uint16_t* order = orderTable(mode);
        // Storage bit i takes serial bit order[i], so storage order follows the order table.
        for (int i = 0; i < bits; ++i)
            setStorageBit(out, size_t(i), serialBit(order[i]));
        out.size = 1 + size_t(bits + 7) / 8;
    } else if (type == kRxSpeechLost || type == kRxSpeechBad) {
        ft = kFtSpeechLost;
        out.size = 1;
    } else if (type == kRxSidFirst || type == kRxSidUpdate) {
        ft = kFtSid;
        for (int i = 0; i < kSidBits; ++i)
            setStorageBit(out, size_t(i), serialBit(i));
        // After the SID bits come the update flag and then the head's mode field, most significant
        // bit first; packFrame reads both back into the head.
        setStorageBit(out, kSidBits, type == kRxSidUpdate);
        for (int i = 0; i < 4; ++i)
            setStorageBit(out, size_t(kSidBits + 1 + i), (mode >> (3 - i)) & 1);
        out.size = 1 + 5;
    } else {
        // No data, a bad SID, or a speech head with a mode that carries no speech.
        ft = kFtNoData;
        out.size = 1;
    }
    out.bytes[0] = uint8_t(ft << 3 | 1 << 2);
    return frameBytes;
}

// Appends the packed frame to out rather than replacing it. Returns false for an empty or too
// short storage frame, or for a frame type other than speech 0 to 8, SID and no data.
bool packFrame(std::span<const uint8_t> storage, std::string& out)
{
    if (storage.empty())
        return false;
    const int ft = (storage[0] >> 3) & 0x0F;
    auto storageBit = [&](size_t i) -> bool {
        return (storage[1 + i / 8] >> (7 - i % 8)) & 1u;
    };

    int bits;
    uint8_t head;
    std::vector<uint8_t> serial;
    if (ft <= 8) {
        bits = kModeBits[ft];
        if (storage.size() < 1 + size_t(bits + 7) / 8)
            return false;
        serial.assign(size_t(bits), 0);
        const uint16_t* order = orderTable(ft);
        for (int i = 0; i < bits; ++i)
            serial[order[i]] = storageBit(size_t(i));
        head = uint8_t(1 | 0 << 1 | ft << 3);
    } else if (ft == kFtSid) {
        bits = kSidBits;
        if (storage.size() < 1 + 5)
            return false;
        serial.assign(size_t(bits), 0);
        for (int i = 0; i < bits; ++i)
            serial[size_t(i)] = storageBit(size_t(i));
        const bool update = storageBit(kSidBits);
        int modeIndication = 0;
        for (int i = 0; i < 4; ++i)
            modeIndication = modeIndication << 1 | int(storageBit(size_t(kSidBits + 1 + i)));
        // A SID update becomes transmit type 2 and a first SID becomes type 1, which unpackFrame
        // maps back to the matching receive types.
        head = uint8_t(1 | (update ? 2 : 1) << 1 | modeIndication << 3);
    } else if (ft == kFtNoData) {
        // No data carries kSidBits of zeros with transmit type 3 and mode 0, and its storage
        // length is not checked.
        bits = kSidBits;
        serial.assign(size_t(bits), 0);
        head = uint8_t(1 | 3 << 1);
    } else {
        return false;
    }

    const size_t words = wordCount(bits);
    std::string frame(1 + 2 * words, '\0');
    frame[0] = char(head);
    for (int k = 0; k < bits; ++k) {
        if (serial[size_t(k)]) {
            const size_t w = size_t(k) / 16;
            const unsigned bit = 1u << (k % 16);
            // Bits 0 to 7 of a word go to its first byte, and bits 8 to 15, shifted down, go to
            // the second.
            if (bit < 256)
                frame[1 + 2 * w] = char(uint8_t(frame[1 + 2 * w]) | bit);
            else
                frame[2 + 2 * w] = char(uint8_t(frame[2 + 2 * w]) | (bit >> 8));
        }
    }
    out += frame;
    return true;
}

std::vector<uint8_t> homingFrameBits(int mode)
{
    static constexpr std::span<const uint16_t> kHoming[9] = {t::kHoming0, t::kHoming1, t::kHoming2,
                                                             t::kHoming3, t::kHoming4, t::kHoming5,
                                                             t::kHoming6, t::kHoming7, t::kHoming8};
    // Returns empty for a mode outside 0..8.
    if (mode < 0 || mode > 8)
        return {};
    const int bits = kModeBits[mode];
    std::vector<uint8_t> serial(size_t(bits), 0);
    for (int k = 0; k < bits; ++k) {
        // Each table word holds 15 serial bits, most significant first: bit 17 is word 1, bit 12.
        // Bits past the table's end stay 0.
        const size_t w = size_t(k) / 15;
        if (w < kHoming[mode].size())
            serial[size_t(k)] = uint8_t((kHoming[mode][w] >> (14 - k % 15)) & 1u);
    }
    return serial;
}

// Builds a good-speech head (flag bit set, transmit type 0) and places the serial bits in their
// given order. Returns empty for a bad mode, ignores surplus input and leaves missing bits 0.
std::string packSerialSpeechFrame(int mode, std::span<const uint8_t> serialBits)
{
    const int bits = speechBits(mode);
    if (bits < 0)
        return {};
    const size_t words = wordCount(bits);
    std::string frame(1 + 2 * words, '\0');
    frame[0] = char(uint8_t(1 | mode << 3));
    for (int k = 0; k < bits && size_t(k) < serialBits.size(); ++k) {
        if (serialBits[size_t(k)]) {
            // Same layout that serialBit reads in unpackFrame: bit 9 lands in byte 1 + 0 + 1 = 2
            // at bit 1, which is word bit 9.
            const size_t byte = 1 + 2 * (size_t(k) / 16) + size_t(k % 16) / 8;
            frame[byte] = char(uint8_t(frame[byte]) | (1u << (k % 8)));
        }
    }
    return frame;
}

} // namespace orvida::parlando::amrwb
