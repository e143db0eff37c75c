#include "dsp/EnhancerChain.h"
#include "reference/Programme.h"
#include "reference/ReferenceCallback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

// The chain must produce the same bits as its plain per-sample form, whatever
// the restructuring for speed: long renders with automation between blocks,
// re-preparation, every Style, the position stage on and off, with and without
// the flush-to-zero mode the plug-in's callback runs in.
namespace
{
struct Config
{
    double sampleRate;
    int style;
    bool positionActive;
    bool flushToZero;
    unsigned seed;
};

void applyTo (EnhancerChain& chain, const reference::Settings& s)
{
    chain.setMix (s.mix);
    chain.setFrequency (s.frequency);
    chain.setDrive (s.drive);
    chain.setTone (s.tone);
    chain.setPosition (s.position);
    chain.setPositionActive (s.positionActive);
    chain.setStyle (s.style);
    chain.setLink (s.link);
    chain.setSolo (s.solo);
}

// Output pairs and the per-sample wet levels the meter reads, interleaved.
void processOptimised (EnhancerChain& chain, double* pairs, double* levels, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        chain.process (pairs[2 * i], pairs[2 * i + 1]);
        levels[2 * i] = chain.wetLevel[0];
        levels[2 * i + 1] = chain.wetLevel[1];
    }
}

void processReference (reference::Chain& chain, double* pairs, double* levels, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        chain.step (pairs[2 * i], pairs[2 * i + 1]);
        levels[2 * i] = chain.wetLevel[0];
        levels[2 * i + 1] = chain.wetLevel[1];
    }
}

// The index of the first value whose bits differ, if any.
std::optional<size_t> firstDifference (const std::vector<double>& a, const std::vector<double>& b, size_t count)
{
    if (std::memcmp (a.data(), b.data(), count * sizeof (double)) == 0)
        return std::nullopt;
    size_t i = 0;
    while (std::memcmp (&a[i], &b[i], sizeof (double)) == 0)
        ++i;
    return i;
}

::testing::AssertionResult rendersIdentically (const Config& c, double seconds)
{
    std::optional<reference::ScopedFlushToZero> ftz;
    if (c.flushToZero)
        ftz.emplace();

    reference::Programme programme (c.seed);
    reference::Parameters p;
    p.boost = 50.0f;
    p.style = (float) c.style;
    p.positionActive = c.positionActive ? 1.0f : 0.0f;

    EnhancerChain optimised;
    reference::Chain plain;
    applyTo (optimised, reference::settingsFor (p));
    plain.apply (reference::settingsFor (p));
    optimised.prepare (c.sampleRate);
    plain.prepare (c.sampleRate);

    const int total = (int) (seconds * c.sampleRate);
    const auto input = programme.signal (c.sampleRate, total);
    std::vector<double> a (8192), b (8192), levelsA (8192), levelsB (8192);

    for (int start = 0, block = 0; start < total; ++block)
    {
        programme.automate (p, 0.2);
        auto s = reference::settingsFor (p);
        if (programme.pick (50) == 0)
            s.style = 5; // no response selected: every section fades out
        applyTo (optimised, s);
        plain.apply (s);

        if (programme.pick (400) == 0)
        {
            optimised.prepare (c.sampleRate);
            plain.prepare (c.sampleRate);
        }

        const int n = std::min (programme.blockSize(), total - start);
        std::copy_n (input.data() + 2 * start, 2 * n, a.data());
        std::copy_n (input.data() + 2 * start, 2 * n, b.data());
        processOptimised (optimised, a.data(), levelsA.data(), n);
        processReference (plain, b.data(), levelsB.data(), n);

        for (const auto* what : { "output", "wet level" })
        {
            const bool isOutput = what[0] == 'o';
            if (const auto i = firstDifference (isOutput ? a : levelsA, isOutput ? b : levelsB, 2 * (size_t) n))
                return ::testing::AssertionFailure() << what << " differs at sample " << start + (int) *i / 2 << (*i % 2 ? " right" : " left")
                                                     << " (block " << block << "): " << std::hexfloat << (isOutput ? a : levelsA)[*i]
                                                     << " instead of " << (isOutput ? b : levelsB)[*i];
        }
        start += n;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (ChainIdentity, MatchesThePlainFormBitForBit)
{
    unsigned seed = 1;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int style = 0; style < 4; ++style)
            for (bool position : { false, true })
                for (bool ftz : { false, true })
                {
                    const Config c { rate, style, position, ftz, seed++ };
                    EXPECT_TRUE (rendersIdentically (c, 3.0)) << rate << " Hz, style " << style << ", position " << position << ", ftz " << ftz;
                }
}

TEST (ChainIdentity, MatchesAtExtremeSampleRates)
{
    const Config cases[] = { { 22050.0, 3, true, false, 101 }, { 192000.0, 0, true, true, 102 }, { 192000.0, 2, false, false, 103 } };
    for (const auto& c : cases)
        EXPECT_TRUE (rendersIdentically (c, 2.0)) << c.sampleRate << " Hz";
}
