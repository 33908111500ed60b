#pragma once

#include "recallo/dict_recordset.h"

#include <string>
#include <vector>

// A dictionary held in memory, for tests of the rules that need no file.
class MemorySource : public recallo::EntrySource {
public:
    explicit MemorySource(int count, uint16_t lang1 = 9, uint16_t lang2 = 2)
        : m_lang1(lang1), m_lang2(lang2)
    {
        for (int i = 0; i < count; ++i) {
            recallo::CWordPair pair;
            pair.word = "w" + std::to_string(i);
            pair.translation = "t" + std::to_string(i);
            m_pairs.push_back(pair);
        }
    }
    int entryCount() const override { return static_cast<int>(m_pairs.size()); }
    std::optional<recallo::CWordPair> entry(int index) override
    {
        if (index < 0 || index >= entryCount()) return std::nullopt;
        return m_pairs[static_cast<size_t>(index)];
    }
    uint16_t language1() const override { return m_lang1; }
    uint16_t language2() const override { return m_lang2; }

    std::vector<recallo::CWordPair> m_pairs;
    uint16_t m_lang1, m_lang2;
};

// Draws from a fixed list (then from a counter), so a test knows every random pick.
class ScriptedRandom : public recallo::RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> draws = {}) : m_draws(std::move(draws)) {}
    void reseed() override {}
    int below(int n) override
    {
        if (n <= 1) return 0;
        const int v = m_next < m_draws.size() ? m_draws[m_next++] : static_cast<int>(m_counter++);
        return ((v % n) + n) % n;
    }
    std::vector<int> m_draws;
    size_t m_next = 0;
    unsigned m_counter = 0;
};
