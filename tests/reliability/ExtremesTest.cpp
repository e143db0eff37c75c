#include "processor/Template01AudioProcessor.h"

#include <gtest/gtest.h>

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

// Full-scale noise, DC, a 20 Hz square and an impulse, one after the other, then
// enough silence for the longest delay (100 ms on the enhanced path) to come out.
std::vector<float> testSignal (double sampleRate)
{
    const int segment = (int) (0.06 * sampleRate);
    const int tail = (int) (0.12 * sampleRate);
    std::vector<float> s ((size_t) (4 * segment + tail), 0.0f);
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    const int halfPeriod = (int) (sampleRate / 40.0);

    for (int i = 0; i < segment; ++i)
    {
        s[(size_t) i] = dist (rng);
        s[(size_t) (segment + i)] = 1.0f;
        s[(size_t) (2 * segment + i)] = (i / halfPeriod) % 2 == 0 ? 1.0f : -1.0f;
    }
    s[(size_t) (3 * segment)] = 1.0f;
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

    static Setting settingFor (int corner, int switchCombination, int slope)
    {
        Setting s {};
        for (int p = 0; p < numContinuous; ++p)
            s.values[p] = (corner >> p) & 1 ? continuous[p].max : continuous[p].min;
        for (int k = 0; k < numSwitches; ++k)
            s.on[k] = (switchCombination >> k) & 1;
        s.slope = slope;
        return s;
    }

    // The dry path is at most the input; the filters of the enhanced band can overshoot,
    // but a factor of 16 is far beyond any stable response to a full-scale input.
    static double ceiling (const Setting& s)
    {
        return dbToGain (s.values[0]) * dbToGain (s.values[1]) * (1.0 + 16.0 * mixGain (s.values[2]));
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

// Every corner of the continuous parameters with every switch combination and slope.
TEST_P (Extremes, OutputStaysFiniteAndBoundedAtEveryCorner)
{
    const double sampleRate = GetParam();
    const auto signal = testSignal (sampleRate);
    int failures = 0;

    for (int corner = 0; corner < (1 << numContinuous); ++corner)
        for (int switchCombination = 0; switchCombination < (1 << numSwitches); ++switchCombination)
            for (int slope = 0; slope < numSlopes; ++slope)
            {
                const auto s = settingFor (corner, switchCombination, slope);
                const double peak = peakOutput (s, sampleRate, signal);
                if (! (peak <= ceiling (s)) && ++failures <= 5)
                    ADD_FAILURE() << "corner " << corner << ", switches " << switchCombination << ", slope " << slope
                                  << ": peak " << peak << " above " << ceiling (s);
            }
    EXPECT_EQ (failures, 0);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, Extremes, ::testing::Values (22050.0, 44100.0, 96000.0, 192000.0),
                          [] (const auto& testInfo) { return std::to_string ((int) testInfo.param) + "Hz"; });
