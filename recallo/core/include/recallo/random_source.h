#pragma once

#include <cstddef>
#include <deque>

// Randomness of the games and the list of recently asked positions.
namespace recallo {

// Draws for random picks. Each pick reseeds first, then draws. Not thread-safe (the games
// run on one thread).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Starts a new series of draws (the default source seeds from the millisecond clock).
    virtual void reseed() = 0;
    // A uniform number in 0 .. n-1; 0 when n <= 1.
    virtual int below(int n) = 0;
};

// The process-wide source: seeded with (milliseconds since system start) mod 32767.
RandomSource& defaultRandomSource();

// Positions (within a block) shown lately, oldest first, shared by every record set of the
// process so that a random pick does not repeat a word just asked. At most kCapacity entries.
class RecentPositions {
public:
    static constexpr size_t kCapacity = 1600;

    std::deque<int>& positions() { return m_positions; }
    const std::deque<int>& positions() const { return m_positions; }
    // Appends unless full.
    void remember(int position)
    {
        if (m_positions.size() < kCapacity) m_positions.push_back(position);
    }
    void clear() { m_positions.clear(); }

private:
    std::deque<int> m_positions;
};

// The list shared by the whole process.
RecentPositions& processRecentPositions();

} // namespace recallo
