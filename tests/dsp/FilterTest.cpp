#include "dsp/FirstOrderFilter.h"
#include "dsp/SlopeFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double sampleRate = 48000.0;
constexpr double cutoff = 1000.0;
constexpr int lowPass = 1;
constexpr int highPass = 0;

SlopeFilter makeSection (int type, int slope, double rate = sampleRate)
{
    SlopeFilter section;
    section.setType (type);
    section.setSlope (slope);
    section.setSampleRate (rate);
    section.setFrequency (cutoff);
    return section;
}

// Steady-state gain of a sine through a fresh section. The window holds a whole
// number of cycles (frequencies in multiples of 4 Hz), so the quadrature sums
// measure the amplitude without leakage.
double gainDb (int type, int slope, double hz)
{
    auto section = makeSection (type, slope);
    constexpr int settle = 12000, window = 12000;
    double inPhase = 0.0, quadrature = 0.0;

    for (int n = 0; n < settle + window; ++n)
    {
        const double phase = 2.0 * pi * hz * n / sampleRate;
        double left = std::sin (phase), right = -left;
        section.process (left, right);

        if (n >= settle)
        {
            inPhase += left * std::sin (phase);
            quadrature += left * std::cos (phase);
        }
    }

    return 20.0 * std::log10 (2.0 * std::hypot (inPhase, quadrature) / window);
}

const char* typeName (int type) { return type == lowPass ? "low-pass" : "high-pass"; }
}

TEST (SlopeFilter, GainAtCutoff)
{
    struct Case { int type, slope; double expectedDb, tolerance; };
    const Case cases[] = {
        { lowPass, 0, -3.0103, 1.0e-3 },  { highPass, 0, -3.0103, 1.0e-3 },
        { lowPass, 1, -0.172, 1.0e-3 },   { highPass, 1, -0.172, 1.0e-3 },
        { lowPass, 2, -0.344, 1.0e-3 },   { highPass, 2, -0.344, 1.0e-3 },
        { lowPass, 3, -0.687, 1.0e-3 },   { highPass, 3, -0.687, 1.0e-3 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gainDb (c.type, c.slope, cutoff), c.expectedDb, c.tolerance) << typeName (c.type) << ", slope " << c.slope;
}

TEST (SlopeFilter, ResonancePeak)
{
    struct Case { int type, slope; double peakDb, peakRatio; };
    const Case cases[] = {
        { lowPass, 1, 1.136, 0.69 },  { highPass, 1, 1.136, 1.44 },
        { lowPass, 2, 2.27, 0.69 },   { highPass, 2, 2.27, 1.44 },
        { lowPass, 3, 4.55, 0.69 },   { highPass, 3, 4.55, 1.44 },
    };

    for (const auto& c : cases)
    {
        double peakDb = -100.0, peakHz = 0.0;
        for (double hz = 4.0 * std::floor (c.peakRatio * 0.85 * cutoff / 4.0); hz <= c.peakRatio * 1.15 * cutoff; hz += 4.0)
        {
            const double g = gainDb (c.type, c.slope, hz);
            if (g > peakDb)
            {
                peakDb = g;
                peakHz = hz;
            }
        }

        EXPECT_NEAR (peakDb, c.peakDb, 0.01) << typeName (c.type) << ", slope " << c.slope;
        EXPECT_NEAR (peakHz / cutoff, c.peakRatio, 0.03) << typeName (c.type) << ", slope " << c.slope;
    }
}

TEST (FirstOrderFilter, UnityAtTheFarEndOfItsPassband)
{
    FirstOrderFilter lp, hp;
    lp.setType (FirstOrderFilter::lowPass);
    hp.setType (FirstOrderFilter::highPass);
    for (auto* f : { &lp, &hp })
    {
        f->prepare (sampleRate);
        f->setFrequency (cutoff);
    }

    double dc = 0.0, nyquist = 0.0;
    for (int n = 0; n < 4000; ++n)
    {
        dc = 1.0;
        double unused = 0.0;
        lp.process (dc, unused);

        nyquist = n % 2 == 0 ? 1.0 : -1.0;
        hp.process (nyquist, unused);
        nyquist = std::abs (nyquist);
    }

    EXPECT_NEAR (dc, 1.0, 1.0e-12);
    EXPECT_NEAR (nyquist, 1.0, 1.0e-12);
}

TEST (SlopeFilter, SecondOrderCutoffIsHeldAtNyquist)
{
    auto section = makeSection (lowPass, 1, 44100.0);
    section.setFrequency (30000.0);

    for (const auto& filter : section.filters)
        EXPECT_EQ (filter.frequency, 22050.0);
    EXPECT_EQ (section.firstOrder.frequency, 30000.0);
}

TEST (SlopeFilter, UnknownTypeChangesNothing)
{
    auto section = makeSection (highPass, 1);
    const auto before = section.filters[0];
    section.setType (2);

    EXPECT_EQ (section.filters[0].type, before.type);
    EXPECT_EQ (section.filters[0].b0, before.b0);
    EXPECT_EQ (section.filters[0].a1, before.a1);
    EXPECT_EQ (section.firstOrder.type, FirstOrderFilter::highPass);
}

TEST (SlopeFilter, SampleRateChangeClearsMemoryButKeepsWeights)
{
    auto section = makeSection (lowPass, 2);
    for (int n = 0; n < 4800; ++n)
    {
        double left = std::sin (n * 0.1), right = 1.0;
        section.process (left, right);
    }
    const double weight = section.blender.weights[2].current;

    section.setSampleRate (96000.0);
    EXPECT_EQ (section.blender.weights[2].current, weight);

    double left = 0.0, right = 0.0;
    section.process (left, right);
    EXPECT_EQ (left, 0.0);
    EXPECT_EQ (right, 0.0);
}

class SlopeChange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 24000; ++i)
            step();
    }

    struct Outputs { double moving, from, to; };

    Outputs step()
    {
        const double x = std::sin (2.0 * pi * cutoff * sampleIndex++ / sampleRate);
        Outputs out { x, x, x };
        double unused = 0.0;
        moving.process (out.moving, unused);
        from.process (out.from, unused);
        to.process (out.to, unused);
        return out;
    }

    int sampleIndex = 0;
    SlopeFilter moving = makeSection (lowPass, 1);
    SlopeFilter from = makeSection (lowPass, 1);
    SlopeFilter to = makeSection (lowPass, 3);
};

TEST_F (SlopeChange, CrossfadesWithoutAJumpAndHas99PercentAfter50Ms)
{
    moving.setSlope (3);

    double previous = 0.0, largestStep = 0.0, largestReferenceStep = 0.0;
    Outputs last { 0.0, 0.0, 0.0 };
    for (int i = 0; i < 2400; ++i)
    {
        const auto out = step();
        if (i > 0)
        {
            largestStep = std::max (largestStep, std::abs (out.moving - previous));
            largestReferenceStep = std::max ({ largestReferenceStep, std::abs (out.from - last.from), std::abs (out.to - last.to) });
        }
        previous = out.moving;
        last = out;
    }

    EXPECT_LT (largestStep, 1.05 * largestReferenceStep);

    // 50 ms in, at most 1 % of the old response is left.
    for (int i = 0; i < 48; ++i)
    {
        const auto out = step();
        EXPECT_LE (std::abs (out.moving - out.to), 0.0101 * std::abs (out.from - out.to) + 1.0e-12);
    }
}

TEST_F (SlopeChange, UnknownSlopeFadesToSilence)
{
    moving.setSlope (5);
    for (int i = 0; i < 48000; ++i)
        step();

    EXPECT_LT (std::abs (step().moving), 1.0e-30);
}
