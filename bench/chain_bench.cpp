#include "dsp/EnhancerChain.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 4096;

// One chain at 48 kHz with the given Style and position stage, other parameters
// at audible settings, fed uniform noise.
struct Setup
{
    explicit Setup (const benchmark::State& state)
    {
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
        for (auto& p : input)
            p = pairOf (uniform (generator), uniform (generator));
    }

    EnhancerChain chain;
    std::vector<StereoPair> input = std::vector<StereoPair> (blockSize);
};

// Flush-to-zero and denormals-are-zero on, as in the plug-in's callback.
struct ScopedFlushToZero
{
    ScopedFlushToZero() { _mm_setcsr (saved | 0x8040); }
    ~ScopedFlushToZero() { _mm_setcsr (saved); }
    const unsigned int saved = _mm_getcsr();
};

// Items are stereo sample pairs: 1e9 / items_per_second is ns per pair,
// items_per_second / 48000 the real-time factor of one instance.
void report (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// The block form as the processor calls it, in its floating-point mode: chunks
// of up to maxChunk pairs in a scratch array. Copying a whole 4096-pair block
// instead would time the C library's memcpy, which on some machines moves 64 KB
// slower than the chain processes it.
void enhancerChain (benchmark::State& state)
{
    Setup s (state);
    ScopedFlushToZero ftz;
    const int chunk = static_cast<int> (state.range (2));
    StereoPair pairs[maxChunk], levels[maxChunk];
    for (auto _ : state)
    {
        for (int start = 0; start < blockSize; start += chunk)
        {
            std::copy_n (s.input.data() + start, chunk, pairs);
            s.chain.process (pairs, levels, chunk);
            benchmark::DoNotOptimize (pairs);
        }
        benchmark::ClobberMemory();
    }
    report (state);
}

// The one-pair form, in the default floating-point mode (every flush taken).
void enhancerChainPerPair (benchmark::State& state)
{
    Setup s (state);
    std::vector<StereoPair> block (blockSize);
    for (auto _ : state)
    {
        block = s.input;
        for (auto& p : block)
        {
            double left = leftOf (p), right = rightOf (p);
            s.chain.process (left, right);
            p = pairOf (left, right);
        }
        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }
    report (state);
}
} // namespace

BENCHMARK (enhancerChain)->ArgNames ({ "style", "position", "chunk" })->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 }, { 64, maxChunk } });
BENCHMARK (enhancerChainPerPair)->ArgNames ({ "style", "position" })->ArgsProduct ({ { 0, 3 }, { 0, 1 } });
