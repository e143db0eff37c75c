#include "dsp/EnhancerChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A prepared chain with every parameter at its default, pushed in the order the
// processor dispatches them.
EnhancerChain makeChain (double sampleRate = 48000.0)
{
    EnhancerChain chain;
    chain.setMix (0.0);
    chain.setFrequency (170.0);
    chain.setDrive (50.0);
    chain.setTone (50.0);
    chain.setPosition (0.0);
    chain.setPositionActive (false);
    chain.setStyle (1);
    chain.setLink (false);
    chain.setSolo (false);
    chain.prepare (sampleRate);
    return chain;
}

struct Pair
{
    double left, right;
};

std::vector<Pair> noise (int length, double amplitude = 1.0, unsigned seed = 3)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> uniform (-amplitude, amplitude);
    std::vector<Pair> x ((size_t) length);
    for (auto& p : x)
        p = { uniform (generator), uniform (generator) };
    return x;
}

std::vector<Pair> run (EnhancerChain& chain, std::vector<Pair> x)
{
    for (auto& p : x)
        chain.process (p.left, p.right);
    return x;
}

Pair runConstant (EnhancerChain& chain, Pair input, int samples)
{
    Pair p = input;
    for (int n = 0; n < samples; ++n)
    {
        p = input;
        chain.process (p.left, p.right);
    }
    return p;
}
}

TEST (EnhancerChain, MixLaw)
{
    struct Case { double percent, gain; };
    const Case cases[] = { { 0.0, 0.0 }, { 25.0, 0.7045957 }, { 50.0, 3.97164 }, { 100.0, 63.0957 } };

    for (const auto& c : cases)
    {
        EnhancerChain chain;
        chain.setMix (c.percent);
        EXPECT_NEAR (chain.mixGain, c.gain, c.gain * 1.0e-6) << c.percent << " %";
    }
}

TEST (EnhancerChain, MixScalesOnlyTheEnhancedBand)
{
    auto full = makeChain(), half = makeChain();
    for (auto* chain : { &full, &half })
        chain->setSolo (true);
    full.setMix (100.0);
    half.setMix (50.0);

    const auto x = noise (96000);
    const auto outFull = run (full, x), outHalf = run (half, x);

    for (size_t n = x.size() - 1000; n < x.size(); ++n)
        EXPECT_NEAR (outFull[n].left, outHalf[n].left * full.mixGain / half.mixGain, 1.0e-9 * std::abs (outFull[n].left) + 1.0e-15);
}

TEST (EnhancerChain, MixZeroLeavesTheDryInputDelayedByTheLatency)
{
    for (bool positionOn : { false, true })
    {
        // Switched on before prepare, as at load: the delays start settled.
        auto chain = makeChain();
        chain.setPositionActive (positionOn);
        chain.prepare (48000.0);
        const auto latency = (size_t) chain.getLatencySamples();
        EXPECT_EQ (latency, positionOn ? 2400u : 0u);

        // The mix gain decays from 1 and reaches exact zero after about 3 s.
        const auto x = noise (4 * 48000);
        const auto out = run (chain, x);
        for (size_t n = x.size() - 1000; n < x.size(); ++n)
        {
            ASSERT_EQ (out[n].left, x[n - latency].left) << "position " << positionOn;
            ASSERT_EQ (out[n].right, x[n - latency].right) << "position " << positionOn;
        }
    }
}

TEST (EnhancerChain, ToneSetsTheUpperLimit)
{
    struct Case { double tonePercent, limitHz; };
    const Case cases[] = { { 0.0, 340.0 }, { 50.0, 680.0 }, { 100.0, 1360.0 } };

    for (const auto& c : cases)
    {
        auto chain = makeChain();
        chain.setTone (c.tonePercent);
        EXPECT_DOUBLE_EQ (chain.toneLowPass.filters[0].frequency, c.limitHz) << c.tonePercent << " %";
        EXPECT_DOUBLE_EQ (chain.toneLowPass.firstOrder.frequency, c.limitHz) << c.tonePercent << " %";
    }

    auto chain = makeChain();
    chain.setFrequency (100.0);
    EXPECT_DOUBLE_EQ (chain.toneLowPass.filters[3].frequency, 400.0);
    EXPECT_EQ (chain.lowBand.filters[0].frequency, 100.0);
    EXPECT_EQ (chain.harmonicHighPass.filters[0].frequency, 100.0);
}

TEST (EnhancerChain, SoloFadesTheDrySignalOutAndBack)
{
    // The flag is tested against zero, so NaN counts as on.
    for (double flag : { 1.0, notANumber })
    {
        auto chain = makeChain();
        const Pair dc { 1.0, -1.0 };
        runConstant (chain, dc, 4 * 48000);

        chain.solo = flag;
        const auto after20Ms = runConstant (chain, dc, 960);
        EXPECT_NEAR (after20Ms.left, 0.01, 1.0e-5) << "flag " << flag;
        EXPECT_NEAR (after20Ms.right, -0.01, 1.0e-5) << "flag " << flag;
        EXPECT_EQ (runConstant (chain, dc, 10 * 48000).left, 0.0) << "flag " << flag;

        chain.setSolo (false);
        EXPECT_NEAR (runConstant (chain, dc, 960).left, 0.99, 1.0e-5) << "flag " << flag;
    }
}

TEST (EnhancerChain, LinkFoldsTheEnhancedBandToMono)
{
    for (double flag : { 1.0, notANumber })
    {
        auto chain = makeChain();
        chain.setMix (100.0);
        chain.setSolo (true);

        int n = 0;
        auto step = [&]
        {
            Pair p { std::sin (2.0 * pi * 60.0 * n / 48000.0), 0.3 * std::sin (2.0 * pi * 90.0 * n / 48000.0) };
            ++n;
            chain.process (p.left, p.right);
            return p;
        };

        double largestDifference = 0.0, level = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            const auto p = step();
            largestDifference = std::max (largestDifference, std::abs (p.left - p.right));
            level = std::max (level, std::abs (p.left));
        }
        ASSERT_GT (largestDifference, 0.5 * level);

        // Agreement takes ~130 ms: 20 ms of glide to within 1e-12, then the
        // filters' memory of the stereo signal dies away.
        chain.link = flag;
        for (int i = 0; i < 9600; ++i)
            step();

        for (int i = 0; i < 4800; ++i)
        {
            const auto p = step();
            EXPECT_NEAR (p.left, p.right, 1.0e-12 * level) << "flag " << flag;
        }
    }
}

TEST (EnhancerChain, DriveBendsNegativeHalfWaves)
{
    // Without drive the chain is linear, so a negated input gives a negated
    // output; the half-wave asymmetry of full drive breaks that.
    for (double drive : { 0.0, 100.0 })
    {
        auto plus = makeChain(), minus = makeChain();
        for (auto* chain : { &plus, &minus })
        {
            chain->setMix (100.0);
            chain->setSolo (true);
            chain->setDrive (drive);
        }

        auto x = noise (48000);
        const auto outPlus = run (plus, x);
        for (auto& p : x)
            p = { -p.left, -p.right };
        const auto outMinus = run (minus, x);

        double asymmetry = 0.0, level = 0.0;
        for (size_t n = 24000; n < x.size(); ++n)
        {
            asymmetry = std::max (asymmetry, std::abs (outPlus[n].left + outMinus[n].left));
            level = std::max (level, std::abs (outPlus[n].left));
        }

        if (drive == 0.0)
            EXPECT_LT (asymmetry, 1.0e-12 * level);
        else
            EXPECT_GT (asymmetry, 0.05 * level);
    }
}

TEST (EnhancerChain, LatencyFollowsTheSampleRate)
{
    struct Case { double sampleRate; int latency; };
    const Case cases[] = { { 44100.0, 2205 }, { 48000.0, 2400 }, { 96000.0, 4800 } };

    for (const auto& c : cases)
    {
        auto chain = makeChain (c.sampleRate);
        EXPECT_EQ (chain.getLatencySamples(), 0);
        chain.setPositionActive (true);
        EXPECT_EQ (chain.getLatencySamples(), c.latency) << c.sampleRate;
    }
}

TEST (EnhancerChain, PositionMovesTheEnhancedPathInWholeMilliseconds)
{
    struct Case { double positionMs; int drySamples, wetSamples; };
    const Case cases[] = { { -50.0, 2400, 0 }, { 0.0, 2400, 2400 }, { 50.0, 2400, 4800 }, { -0.5, 2400, 2352 }, { 0.9, 2400, 2400 } };

    for (const auto& c : cases)
    {
        auto chain = makeChain();
        chain.setPositionActive (true);
        chain.setPosition (c.positionMs);
        EXPECT_EQ (chain.dryDelay.getDelaySamples(), c.drySamples) << c.positionMs << " ms";
        EXPECT_EQ (chain.wetDelay.getDelaySamples(), c.wetSamples) << c.positionMs << " ms";
    }
}

TEST (EnhancerChain, PositionMovedWhileOffTakesEffectWhenSwitchedOn)
{
    auto chain = makeChain();
    chain.setPosition (20.0);
    EXPECT_EQ (chain.dryDelay.getDelaySamples(), 0);
    EXPECT_EQ (chain.wetDelay.getDelaySamples(), 0);
    EXPECT_EQ (chain.getLatencySamples(), 0);

    chain.setPositionActive (true);
    EXPECT_EQ (chain.wetDelay.getDelaySamples(), 3360);
    EXPECT_EQ (chain.getLatencySamples(), 2400);

    chain.setPositionActive (false);
    EXPECT_EQ (chain.wetDelay.getDelaySamples(), 0);
    EXPECT_EQ (chain.getLatencySamples(), 0);
}

TEST (EnhancerChain, WetLevelIsFlooredAtMinus48Db)
{
    EnhancerChain chain;
    chain.wetLevel = { { 0.003, 0.5 } };
    EXPECT_EQ (chain.getWetLevelDb (0), -48.0);
    EXPECT_NEAR (chain.getWetLevelDb (1), -6.0206, 1.0e-4);
    EXPECT_EQ (chain.getWetLevelDb (2), 0.0);
    EXPECT_EQ (chain.getWetLevelDb (-1), 0.0);

    chain.wetLevel = { { EnhancerChain::levelFloor, 1.0 } };
    EXPECT_NEAR (chain.getWetLevelDb (0), -48.0, 1.0e-12);
    EXPECT_EQ (chain.getWetLevelDb (1), 0.0);
}

TEST (EnhancerChain, SilenceAfterALoudBurstHoldsNoSubnormals)
{
    for (double mix : { 10.0, 25.0, 100.0 })
    {
        auto chain = makeChain();
        chain.setMix (mix);
        chain.setDrive (100.0);
        chain.setPositionActive (true);
        run (chain, noise (48000, 10.0));

        int subnormals = 0;
        for (const auto& p : run (chain, std::vector<Pair> (6 * 48000, Pair { 0.0, 0.0 })))
            subnormals += (std::fpclassify (p.left) == FP_SUBNORMAL) + (std::fpclassify (p.right) == FP_SUBNORMAL);

        EXPECT_EQ (subnormals, 0) << mix << " %";
    }
}
