#include "dsp/EnhancerChain.h"
#include "processor/Template01AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int signalBlocks = (int) sampleRate / blockSize;       // 1 s
constexpr int silentBlocks = (int) (30.0 * sampleRate) / blockSize; // 30 s

using Clock = std::chrono::steady_clock;

/** Times one second of full-scale noise and the 30 s of silence after it, block by
    block, and reports the cost of a silent block against a signal block. */
template <typename ProcessBlock>
void burstThenSilence (benchmark::State& state, ProcessBlock&& processBlock, juce::AudioBuffer<float>& buffer)
{
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    double signalSeconds = 0.0, silenceSeconds = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int b = 0; b < signalBlocks; ++b)
        {
            state.PauseTiming();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, dist (rng));
            state.ResumeTiming();
            processBlock (buffer);
        }
        const auto burstEnd = Clock::now();
        for (int b = 0; b < silentBlocks; ++b)
        {
            buffer.clear();
            processBlock (buffer);
        }
        signalSeconds += std::chrono::duration<double> (burstEnd - start).count();
        silenceSeconds += std::chrono::duration<double> (Clock::now() - burstEnd).count();
    }

    const double signalPerBlock = signalSeconds / ((double) state.iterations() * signalBlocks);
    const double silencePerBlock = silenceSeconds / ((double) state.iterations() * silentBlocks);
    state.counters["signal_us_per_block"] = signalPerBlock * 1.0e6;
    state.counters["silence_us_per_block"] = silencePerBlock * 1.0e6;
    state.counters["silence_to_signal"] = silencePerBlock / signalPerBlock;
}

// The chain alone on this thread's default floating-point mode (no flush-to-zero):
// only its own flushing stands between a decaying tail and subnormal arithmetic.
void chainWithoutFlushToZero (benchmark::State& state)
{
    EnhancerChain chain;
    chain.setMix (100.0);
    chain.setFrequency (20.0);
    chain.setDrive (100.0);
    chain.setTone (0.0);
    chain.setPosition (50.0);
    chain.setPositionActive (true);
    chain.setStyle (3);
    chain.setLink (false);
    chain.setSolo (false);
    chain.prepare (sampleRate);

    juce::AudioBuffer<float> buffer (2, blockSize);
    burstThenSilence (state, [&chain] (juce::AudioBuffer<float>& b) {
        float* left = b.getWritePointer (0);
        float* right = b.getWritePointer (1);
        for (int i = 0; i < blockSize; ++i)
        {
            double l = left[i], r = right[i];
            chain.process (l, r);
            left[i] = (float) l;
            right[i] = (float) r;
        }
    }, buffer);
}

// The whole audio callback as the host calls it.
void processorCallback (benchmark::State& state)
{
    Template01AudioProcessor processor;
    for (auto [id, value] : { std::pair { "BOOST_ID", 100.0f }, { "FREQUENCY_ID", 20.0f }, { "DRIVE_ID", 100.0f },
                              { "STYLE_ID", 3.0f }, { "POSITION_ACTIVE_ID", 1.0f }, { "POSITION_ID", 50.0f } })
    {
        auto* p = processor.parameterManager.valueTreeState.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    burstThenSilence (state, [&] (juce::AudioBuffer<float>& b) { processor.processBlock (b, midi); }, buffer);
}
} // namespace

BENCHMARK (chainWithoutFlushToZero)->Unit (benchmark::kMillisecond);
BENCHMARK (processorCallback)->Unit (benchmark::kMillisecond);
