#include "dsp/EnhancerChain.h"
#include "processor/Template01AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr double sampleRate = 48000.0;

void setParameter (Template01AudioProcessor& p, const char* id, float value)
{
    auto* param = p.parameterManager.valueTreeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// The whole audio callback (gains, chain, meter step) on successive blocks of one
// second of stereo noise (one block repeated would be a periodic signal with
// next to nothing in the low band). Reports items = stereo sample pairs;
// "realtime" is how many times faster than real time.
void callback (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    Template01AudioProcessor processor;
    setParameter (processor, "BOOST_ID", 50.0f);
    setParameter (processor, "STYLE_ID", (float) state.range (1));
    setParameter (processor, "POSITION_ACTIVE_ID", (float) state.range (2));
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const int blocks = (int) sampleRate / blockSize;
    juce::AudioBuffer<float> noise (2, blocks * blockSize), buffer (2, blockSize);
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, dist (rng));
    juce::MidiBuffer midi;

    int block = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, block * blockSize, blockSize);
        block = (block + 1) % blocks;
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double pairs = (double) state.iterations() * blockSize;
    state.SetItemsProcessed ((int64_t) pairs);
    state.counters["realtime"] = benchmark::Counter (pairs / sampleRate, benchmark::Counter::kIsRate);
}

// The meter step alone, in 64-sample blocks, on the enhanced-band levels the
// chain makes of one second of noise.
void meterStep (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    EnhancerChain chain;
    chain.setMix (50.0);
    chain.setFrequency (170.0);
    chain.setStyle (1);
    chain.prepare (sampleRate);

    constexpr int blockSize = 64, blocks = (int) sampleRate / blockSize;
    std::vector<StereoPair> pairs (blocks * blockSize), levels (pairs.size());
    std::mt19937 rng (1);
    std::uniform_real_distribution<double> dist (-0.5, 0.5);
    for (auto& p : pairs)
        p = pairOf (dist (rng), dist (rng));
    for (int b = 0; b < blocks; ++b)
        chain.process (pairs.data() + b * blockSize, levels.data() + b * blockSize, blockSize);

    ValueTracker tracker;
    tracker.prepare (sampleRate);
    int block = 0;
    for (auto _ : state)
    {
        tracker.push (levels.data() + block * blockSize, blockSize);
        block = (block + 1) % blocks;
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (meterStep);
BENCHMARK (callback)
    ->ArgNames ({ "block", "style", "position" })
    ->ArgsProduct ({ { 64, 512 }, { 1, 3 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
