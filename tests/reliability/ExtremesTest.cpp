#include "processor/Template01AudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
struct Limits
{
    const char* id;
    float min, max;
};

// The continuous parameters; each is taken at both ends of its range.
constexpr Limits continuous[] = {
    { "INPUT_ID", -48.0f, 48.0f },
    { "OUTPUT_ID", -48.0f, 48.0f },
    { "BOOST_ID", 0.0f, 100.0f },
    { "FREQUENCY_ID", 20.0f, 320.0f },
    { "DRIVE_ID", 0.0f, 100.0f },
    { "TONE_ID", 0.0f, 100.0f },
    { "POSITION_ID", -50.0f, 50.0f },
};
constexpr const char* switches[] = { "POSITION_ACTIVE_ID", "LINK_ID", "SOLO_ID" };
constexpr int numContinuous = (int) std::size (continuous);
constexpr int numSwitches = (int) std::size (switches);
constexpr int numSlopes = 4;

// Full-scale noise, DC, a 20 Hz square (with its falling edge at 25 ms) and an impulse,
// one after the other, then silence for the tail, which must hold the longest delay
// (100 ms on the enhanced path) while the position stage is on.
std::vector<float> testSignal (double sampleRate, bool positionActive)
{
    const auto samples = [sampleRate] (double seconds) { return (size_t) (seconds * sampleRate); };
    const size_t noiseEnd = samples (0.02), dcEnd = noiseEnd + samples (0.03), squareEnd = dcEnd + samples (0.04);
    const size_t halfPeriod = samples (0.025);
    std::vector<float> s (squareEnd + samples (positionActive ? 0.13 : 0.03), 0.0f);

    std::mt19937 rng (5);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (size_t i = 0; i < noiseEnd; ++i)
        s[i] = dist (rng);
    std::fill (s.begin() + (long) noiseEnd, s.begin() + (long) dcEnd, 1.0f);
    for (size_t i = dcEnd; i < squareEnd; ++i)
        s[i] = ((i - dcEnd) / halfPeriod) % 2 == 0 ? 1.0f : -1.0f;
    s[squareEnd] = 1.0f;
    return s;
}

double dbToGain (float db)
{
    return std::pow (10.0, db / 20.0);
}

// The mix law of the enhanced band.
double mixGain (float percent)
{
    const double x = percent / 100.0;
    return x * std::pow (10.0, x * 36.0 / 20.0);
}

class Extremes : public ::testing::TestWithParam<double>
{
protected:
    struct Setting
    {
        float values[numContinuous];
        bool on[numSwitches];
        int slope;
    };

    // The two gains only scale the signal on its way into and out of the chain, so their
    // four corners take turns; everything else runs through its full product. The turns
    // are chosen so that each gain corner still meets every other corner, switch and slope.
    static Setting settingFor (int shapingCorner, int switchCombination, int slope)
    {
        const int gainCorner = (shapingCorner + switchCombination + slope) % 4;
        const int corner = gainCorner | (shapingCorner << 2);
        Setting s {};
        for (int p = 0; p < numContinuous; ++p)
            s.values[p] = (corner >> p) & 1 ? continuous[p].max : continuous[p].min;
        for (int k = 0; k < numSwitches; ++k)
            s.on[k] = (switchCombination >> k) & 1;
        s.slope = slope;
        return s;
    }

    // The dry path is at most the input; the filters of the enhanced band can overshoot,
    // but a factor of 16 is far beyond any stable response to a full-scale input. Gains
    // and the mix glide from 1.0 after construction, so neither counts below 1.
    static double ceiling (const Setting& s)
    {
        const auto atLeastOne = [] (double g) { return std::max (g, 1.0); };
        return atLeastOne (dbToGain (s.values[0])) * atLeastOne (dbToGain (s.values[1]))
               * (1.0 + 16.0 * atLeastOne (mixGain (s.values[2])));
    }

    /** Largest output magnitude, or infinity if any output sample is not finite. */
    static double peakOutput (const Setting& s, double sampleRate, const std::vector<float>& signal)
    {
        Template01AudioProcessor processor;
        auto& state = processor.parameterManager.valueTreeState;
        auto set = [&state] (const char* id, float value) {
            auto* p = state.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        };
        for (int p = 0; p < numContinuous; ++p)
            set (continuous[p].id, s.values[p]);
        for (int k = 0; k < numSwitches; ++k)
            set (switches[k], s.on[k] ? 1.0f : 0.0f);
        set ("STYLE_ID", (float) s.slope);

        constexpr int blockSize = 512;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double peak = 0.0;
        for (size_t start = 0; start < signal.size(); start += blockSize)
        {
            const int n = (int) std::min<size_t> (blockSize, signal.size() - start);
            buffer.setSize (2, n, false, false, true);
            buffer.copyFrom (0, 0, signal.data() + start, n);
            buffer.copyFrom (1, 0, signal.data() + start, n);
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                {
                    const double y = buffer.getSample (c, i);
                    if (! std::isfinite (y))
                        return INFINITY;
                    peak = std::max (peak, std::abs (y));
                }
        }
        return peak;
    }
};
} // namespace

// Every corner of the shaping parameters, with the gains' corners in turns, under every
// switch combination and slope, at four sample rates.
TEST_P (Extremes, OutputStaysFiniteAndBoundedAtEveryCorner)
{
    const double sampleRate = GetParam();
    int failures = 0;

    for (int shapingCorner = 0; shapingCorner < (1 << (numContinuous - 2)); ++shapingCorner)
        for (int switchCombination = 0; switchCombination < (1 << numSwitches); ++switchCombination)
            for (int slope = 0; slope < numSlopes; ++slope)
            {
                const auto s = settingFor (shapingCorner, switchCombination, slope);
                const double peak = peakOutput (s, sampleRate, testSignal (sampleRate, s.on[0]));
                if (! (peak <= ceiling (s)) && ++failures <= 5)
                    ADD_FAILURE() << "corner " << shapingCorner << ", switches " << switchCombination << ", slope " << slope
                                  << ": peak " << peak << " above " << ceiling (s);
            }
    EXPECT_EQ (failures, 0);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, Extremes, ::testing::Values (22050.0, 44100.0, 96000.0, 192000.0),
                          [] (const auto& testInfo) { return std::to_string ((int) testInfo.param) + "Hz"; });
