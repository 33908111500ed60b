/*
 * Supplies two process-wide function-local statics: a random source whose Mersenne Twister starts
 * at seed 1 until reseed() reseeds it from the monotonic clock, and a shared RecentPositions.
 */
#include "recallo/random_source.h"

#include <ctime>
#include <random>

namespace recallo {
namespace {

class ClockSeededSource final : public RandomSource {
public:
    void reseed() override
    {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        const long long ms = static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
        m_engine.seed(static_cast<unsigned>(ms % 32767));
    }
    int below(int n) override
    {
        // An n of 1 or less yields 0, so the distribution is never built over an empty range.
        if (n <= 1) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
    }

private:
    std::mt19937 m_engine{1};
};

} // namespace

RandomSource& defaultRandomSource()
{
    static ClockSeededSource source;
    return source;
}

RecentPositions& processRecentPositions()
{
    static RecentPositions recent;
    return recent;
}

} // namespace recallo
