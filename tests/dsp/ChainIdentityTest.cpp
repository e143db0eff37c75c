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
    double automationChance = 0.2;
    bool switchPositionAfterPrepare = false; // starts a glide of both delay times
    int vectorBits = widestVectorBits();
    bool longSilences = false; // notes between silences in which the chain comes to rest
};

bool operator!= (const reference::Settings& a, const reference::Settings& b)
{
    return a.mix != b.mix || a.frequency != b.frequency || a.drive != b.drive || a.tone != b.tone || a.position != b.position
           || a.positionActive != b.positionActive || a.style != b.style || a.solo != b.solo || a.link != b.link;
}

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

// Output pairs and the per-sample wet levels the meter reads, interleaved; the
// block form, except that single-sample blocks go through the one-pair form.
void processOptimised (EnhancerChain& chain, double* pairs, double* levels, int numSamples)
{
    if (numSamples == 1)
    {
        chain.process (pairs[0], pairs[1]);
        levels[0] = chain.wetLevel[0];
        levels[1] = chain.wetLevel[1];
        return;
    }

    static StereoPair io[4096], wetLevels[4096];
    for (int i = 0; i < numSamples; ++i)
        io[i] = _mm_loadu_pd (pairs + 2 * i);
    chain.process (io, wetLevels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        _mm_storeu_pd (pairs + 2 * i, io[i]);
        _mm_storeu_pd (levels + 2 * i, wetLevels[i]);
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

// restingBlocks, if given, counts the blocks the chain began at rest.
::testing::AssertionResult rendersIdentically (const Config& c, double seconds, int* restingBlocks = nullptr)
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
    optimised.vectorBits = c.vectorBits;
    for (auto* section : { &optimised.lowBand, &optimised.harmonicHighPass, &optimised.toneLowPass })
        section->vectorBits = c.vectorBits;
    reference::Chain plain;
    auto applied = reference::settingsFor (p);
    applyTo (optimised, applied);
    plain.apply (applied);
    optimised.prepare (c.sampleRate);
    plain.prepare (c.sampleRate);

    if (c.switchPositionAfterPrepare)
        p.positionActive = 1.0f - p.positionActive;

    const int total = (int) (seconds * c.sampleRate);
    const auto input = c.longSilences ? programme.notesBetweenSilences (c.sampleRate, total) : programme.signal (c.sampleRate, total);
    std::vector<double> a (8192), b (8192), levelsA (8192), levelsB (8192);

    for (int start = 0, block = 0; start < total; ++block)
    {
        programme.automate (p, c.automationChance);
        if (c.longSilences)
            p.frequency = std::max (p.frequency, 120.0f); // lower cut-offs ring too long to rest between notes
        auto s = reference::settingsFor (p);
        if (programme.pick (c.longSilences ? 2000 : 50) == 0)
            s.style = 5; // no response selected: every section fades out
        // As the processor's dispatch does, only what changed.
        if (s != applied)
        {
            applyTo (optimised, s);
            applied = s;
        }
        plain.apply (s);

        if (programme.pick (400) == 0)
        {
            optimised.prepare (c.sampleRate);
            plain.prepare (c.sampleRate);
        }

        const int n = std::min (programme.blockSize(), total - start);
        if (restingBlocks != nullptr && optimised.isAtRest())
            ++*restingBlocks;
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

// A glide of the delay time can stall a few units in the last place short of
// its target, which takes seconds; a stalled glide must go on as it would.
TEST (ChainIdentity, MatchesThroughGlidesThatStall)
{
    for (bool ftz : { false, true })
    {
        Config c { 22050.0, 1, false, ftz, 201 };
        c.automationChance = 0.0;
        c.switchPositionAfterPrepare = true;
        EXPECT_TRUE (rendersIdentically (c, 30.0)) << "ftz " << ftz;
    }
}

// The narrower registers' paths, which the machine running the tests may not take by itself.
TEST (ChainIdentity, MatchesWithNarrowerRegisters)
{
    unsigned seed = 301;
    for (int bits : { 128, 256 })
        for (int style = 0; style < 4; ++style)
            for (bool ftz : { false, true })
            {
                Config c { 48000.0, style, style % 2 == 1, ftz, seed++ };
                c.vectorBits = std::min (bits, widestVectorBits());
                EXPECT_TRUE (rendersIdentically (c, 2.0)) << bits << " bits, style " << style << ", ftz " << ftz;
            }
}

// Long silences let the chain come to rest, where silent chunks skip the work;
// settings change and the chain is prepared again now and then, in silence
// too (a restored state reaches the chain as such changes). The rest must be
// reached often, or the renders would not show that skipping changes nothing.
TEST (ChainIdentity, MatchesThroughLongSilences)
{
    unsigned seed = 401;
    for (double rate : { 44100.0, 48000.0 })
        for (int style : { 1, 3 })
            for (bool ftz : { false, true })
            {
                Config c { rate, style, style == 3, ftz, seed++ };
                c.automationChance = 0.004;
                c.longSilences = true;
                int resting = 0;
                EXPECT_TRUE (rendersIdentically (c, 40.0, &resting)) << rate << " Hz, style " << style << ", ftz " << ftz;

                EXPECT_GT (resting, 200) << rate << " Hz, style " << style << ", ftz " << ftz;
            }
}
