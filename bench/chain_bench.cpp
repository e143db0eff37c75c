#include "dsp/EnhancerChain.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 4096;

// One chain at 48 kHz with the given Style and position stage, other parameters
// at audible settings. Items are stereo sample pairs: 1e9 / items_per_second is
// ns per pair, items_per_second / 48000 the real-time factor of one instance.
void enhancerChain (benchmark::State& state)
{
    EnhancerChain chain;
    chain.setMix (50.0);
    chain.setFrequency (170.0);
    chain.setDrive (50.0);
    chain.setTone (50.0);
    chain.setPosition (10.0);
    chain.setPositionActive (state.range (1) != 0);
    chain.setStyle (static_cast<int> (state.range (0)));
    chain.setLink (true);
    chain.setSolo (false);
    chain.prepare (sampleRate);

    std::mt19937 generator (1);
    std::uniform_real_distribution<double> uniform (-0.5, 0.5);
    std::vector<double> input (2 * blockSize);
    for (auto& s : input)
        s = uniform (generator);

    std::vector<double> block (input.size());
    for (auto _ : state)
    {
        block = input;
        for (size_t i = 0; i < block.size(); i += 2)
            chain.process (block[i], block[i + 1]);
        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
}

BENCHMARK (enhancerChain)->ArgNames ({ "style", "position" })->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });
