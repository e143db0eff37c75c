#include "dsp/EnhancerChain.h"
#include "processor/Template01AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int signalBlocks = (int) sampleRate / blockSize; // one second
constexpr int silentSeconds = 30;

using Clock = std::chrono::steady_clock;

/** Times one second of full-scale noise and the 30 s of silence after it, and reports
    the cost of a silent block against a signal block, on average and in the worst
    second of the silence (when decaying tails pass the bottom of the normal range). */
template <typename ProcessBlock>
void burstThenSilence (benchmark::State& state, ProcessBlock&& processBlock)
{
    // Both phases copy their input into the block first, so they differ only in the samples.
    juce::AudioBuffer<float> noise (2, signalBlocks * blockSize), silence (2, blockSize), buffer (2, blockSize);
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, dist (rng));
    silence.clear();

    double signalSeconds = 0.0, silenceSeconds = 0.0, worstSilentSecond = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int b = 0; b < signalBlocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, noise, c, b * blockSize, blockSize);
            processBlock (buffer);
        }
        signalSeconds += std::chrono::duration<double> (Clock::now() - start).count();

        for (int second = 0; second < silentSeconds; ++second)
        {
            const auto secondStart = Clock::now();
            for (int b = 0; b < signalBlocks; ++b)
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, silence, c, 0, blockSize);
                processBlock (buffer);
            }
            const double seconds = std::chrono::duration<double> (Clock::now() - secondStart).count();
            silenceSeconds += seconds;
            worstSilentSecond = std::max (worstSilentSecond, seconds);
        }
    }

    const double signalPerBlock = signalSeconds / ((double) state.iterations() * signalBlocks);
    const double silencePerBlock = silenceSeconds / ((double) state.iterations() * silentSeconds * signalBlocks);
    state.counters["signal_us_per_block"] = signalPerBlock * 1.0e6;
    state.counters["silence_us_per_block"] = silencePerBlock * 1.0e6;
    state.counters["silence_to_signal"] = silencePerBlock / signalPerBlock;
    state.counters["worst_second_to_signal"] = worstSilentSecond / signalBlocks / signalPerBlock;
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

    burstThenSilence (state, [&chain] (juce::AudioBuffer<float>& b) {
        const float* left = b.getReadPointer (0);
        const float* right = b.getReadPointer (1);
        StereoPair pairs[blockSize], levels[blockSize];
        for (int i = 0; i < blockSize; ++i)
            pairs[i] = pairOf (left[i], right[i]);
        chain.process (pairs, levels, blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            b.setSample (0, i, (float) leftOf (pairs[i]));
            b.setSample (1, i, (float) rightOf (pairs[i]));
        }
    });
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

    juce::MidiBuffer midi;
    burstThenSilence (state, [&] (juce::AudioBuffer<float>& b) { processor.processBlock (b, midi); });
}
void setParameter (Template01AudioProcessor& p, const char* id, float value)
{
    auto* param = p.parameterManager.valueTreeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** The audio callback in 64-sample blocks at the rate, Style, position stage
    and Frequency given, Mix 50:
    one second of noise, then silence until the silent blocks skip the work
    (reported as seconds_to_rest, in audio time) and until the meter stops
    falling too (seconds_to_meter_still). Then times silent blocks in either
    state and noise blocks: the ratios are per block. */
void silentBlockAtRest (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    constexpr int size = 64;
    Template01AudioProcessor processor;
    setParameter (processor, "BOOST_ID", 50.0f);
    setParameter (processor, "STYLE_ID", (float) state.range (1));
    setParameter (processor, "POSITION_ACTIVE_ID", (float) state.range (2));
    setParameter (processor, "FREQUENCY_ID", (float) state.range (3));
    processor.setRateAndBufferSizeDetails (rate, size);
    processor.prepareToPlay (rate, size);

    const int noteBlocks = (int) rate / size;
    juce::AudioBuffer<float> noise (2, noteBlocks * size), buffer (2, size);
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, dist (rng));
    juce::MidiBuffer midi;

    auto play = [&] (int block) {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, (block % noteBlocks) * size, size);
        processor.processBlock (buffer, midi);
    };
    auto silence = [&] {
        buffer.clear();
        processor.processBlock (buffer, midi);
    };
    // Blocks of silence until done says so, at most an hour's worth; -1 if never.
    auto blocksUntil = [&] (auto done) {
        const long limit = (long) (3600.0 * rate / size);
        for (long b = 0; b < limit; ++b)
        {
            if (done())
                return (double) b;
            silence();
        }
        return -1.0;
    };

    for (int b = 0; b < noteBlocks; ++b)
        play (b);
    const double toRest = blocksUntil ([&] { return processor.isAtRest(); });
    const double toStill = blocksUntil ([&] { return processor.valueTracker.levelsAreStill(); });

    // Per block: silence with the meter still, noise, and (after a short note
    // and the chain's rest again) silence with the meter falling.
    constexpr int timedBlocks = 2000;
    auto timeBlocks = [&] (auto block) {
        const auto start = Clock::now();
        for (int b = 0; b < timedBlocks; ++b)
            block (b);
        return std::chrono::duration<double> (Clock::now() - start).count() / timedBlocks;
    };
    double still = 0.0, signal = 0.0, falling = 0.0;
    for (auto _ : state)
    {
        still += timeBlocks ([&] (int) { silence(); });
        signal += timeBlocks (play);
        blocksUntil ([&] { return processor.isAtRest(); });
        falling += timeBlocks ([&] (int) { silence(); });
        blocksUntil ([&] { return processor.valueTracker.levelsAreStill(); });
    }

    const double n = (double) state.iterations();
    state.counters["seconds_to_rest"] = toRest * size / rate;
    state.counters["seconds_to_meter_still"] = toStill < 0.0 ? -1.0 : (toRest + toStill) * size / rate;
    state.counters["signal_ns_per_block"] = signal / n * 1.0e9;
    state.counters["still_to_signal"] = still / signal;
    state.counters["falling_meter_to_signal"] = falling / signal;
}
} // namespace

BENCHMARK (silentBlockAtRest)->ArgsProduct ({ { 44100, 48000 }, { 0, 1, 2, 3 }, { 0, 1 }, { 170, 20 } })->ArgNames ({ "rate", "style", "position", "hz" })->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (chainWithoutFlushToZero)->Unit (benchmark::kMillisecond);
BENCHMARK (processorCallback)->Unit (benchmark::kMillisecond);
