// Speed of the phrase book on the shipped data: opening the database, decoding the whole text
// pool, decoding speech, and a whole Say (open, look-up, decode, playback start).
#include "parlando/audio_output.h"
#include "parlando/phrase_catalog.h"
#include "parlando/phrase_database.h"
#include "parlando/sound_file.h"
#include "parlando/sound_player.h"
#include "parlando/speech_decoder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace orvida::parlando;

namespace {

const fs::path kData = PARLANDO_DATA_DIR;

void BM_OpenDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        PhraseDatabase db;
        if (!db.Open(kData / "ENGBUL.pv2"))
            state.SkipWithError("no ENGBUL.pv2: build parlando_phrasebook first");
        benchmark::DoNotOptimize(db.textCount());
    }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

void BM_DecodeWholeTextPool(benchmark::State& state)
{
    PhraseDatabase db;
    if (!db.Open(kData / "ENGBUL.pv2")) {
        state.SkipWithError("no ENGBUL.pv2");
        return;
    }
    std::string text;
    for (auto _ : state) {
        for (uint32_t id = 0; id < db.textCount(); ++id) {
            db.text(id, text);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.counters["texts"] = db.textCount();
}
BENCHMARK(BM_DecodeWholeTextPool)->Unit(benchmark::kMillisecond);

// Three seconds of real speech: the first 150 frames of the English recordings, end to end.
std::string threeSeconds()
{
    SoundFile file;
    if (!file.open(kData / "phr_09.snd"))
        return {};
    std::string out(4, '\0');
    constexpr size_t kFrameBytes = 33; // the book is coded in mode 2
    for (uint32_t i = 0; i < file.entryCount() && out.size() < 4 + 150 * kFrameBytes; ++i) {
        int32_t number;
        uint32_t offset, length;
        std::string rec;
        if (file.entry(i, number, offset, length) && file.find(number, rec) && rec.size() > 4)
            out += rec.substr(4);
    }
    out.resize(std::min(out.size(), 4 + 150 * kFrameBytes));
    return out;
}

void BM_DecodeThreeSecondsOfSpeech(benchmark::State& state)
{
    const std::string rec = threeSeconds();
    if (rec.size() < 4 + 150 * 33) {
        state.SkipWithError("no phr_09.snd");
        return;
    }
    SpeechDecoder decoder;
    std::vector<int16_t> pcm;
    for (auto _ : state) {
        decoder.decodeRecording({reinterpret_cast<const uint8_t*>(rec.data()), rec.size()}, pcm);
        benchmark::DoNotOptimize(pcm.data());
    }
    // How many times faster than the 3 seconds the speech lasts.
    state.counters["x_real_time"] =
        benchmark::Counter(3.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeThreeSecondsOfSpeech)->Unit(benchmark::kMillisecond);

void BM_SayTypicalPhrase(benchmark::State& state)
{
    PhraseDatabase db;
    if (!db.Open(kData / "ENGBUL.pv2")) {
        state.SkipWithError("no ENGBUL.pv2");
        return;
    }
    PhraseCatalog cat(db);
    cat.start(0, 1);
    for (int i = 0; i < 10; ++i) // "Where is the toilet?"
        cat.next();
    const int32_t sound = cat.targetSound();
    const fs::path scratch = fs::temp_directory_path() / "parlando-bench-temp.wav";
    auto output = std::make_shared<CapturingAudioOutput>();
    for (auto _ : state) {
        // A fresh player each time, so the sound file is opened on every request.
        SoundPlayer player(kData, 9, 2, scratch, output);
        if (player.Say(sound, 9, true) != SoundPlayer::kStarted)
            state.SkipWithError("Say failed");
        state.PauseTiming();
        player.Close();
        state.ResumeTiming();
    }
    fs::remove(scratch);
}
BENCHMARK(BM_SayTypicalPhrase)->Unit(benchmark::kMillisecond);

} // namespace
