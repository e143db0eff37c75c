/*
 * Drives an EnhancerChain with noise and then silence, once per entry in a table of settings, and
 * checks both its output and its internal state for subnormal numbers. A scoped guard changes the
 * processor's floating-point mode for the whole test, so it has to exist before any chain runs.
 * After each silent block an inspector walks the chain's members and returns the name of the first
 * offender, which ends that setting's run and appears in the failure message.
 */
#include "dsp/EnhancerChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace
{
// Runs the chain with the processor's flush-to-zero mode switched off, so that only
// the chain's own flushing keeps subnormal numbers out.
class ScopedSubnormalArithmetic
{
public:
    // The register is read by the initialiser of saved, which runs before this body, so the
    // destructor can put back exactly what was there. On targets without SSE2 the class does
    // nothing.
    ScopedSubnormalArithmetic()
    {
#if defined(__SSE2__) || defined(_M_X64)
        _mm_setcsr (saved & ~(flushToZero | denormalsAreZero));
#endif
    }

    ~ScopedSubnormalArithmetic()
    {
#if defined(__SSE2__) || defined(_M_X64)
        _mm_setcsr (saved);
#endif
    }

private:
#if defined(__SSE2__) || defined(_M_X64)
    // Bits 15 and 6 of the SSE control register: the first zeroes subnormal results, the second
    // treats subnormal operands as zero. Both must be off, since either could hide a subnormal
    // from the test.
    static constexpr unsigned flushToZero = 0x8000, denormalsAreZero = 0x0040;
    const unsigned saved = _mm_getcsr();
#endif
};

// Exact zero is classed as FP_ZERO, so a fully decayed value passes.
bool isSubnormal (double x)
{
    return std::fpclassify (x) == FP_SUBNORMAL;
}

/** Names the first subnormal value held anywhere in the chain, or returns an empty string. */
class StateInspector
{
public:
    explicit StateInspector (const EnhancerChain& c) : chain (c) {}

    // Scanning the delay lines means reading every stored sample, so the caller chooses when to
    // pay for it; the other members are checked on every call.
    std::string firstSubnormal (bool withDelayBuffers) const
    {
        std::string found;
        // Once a name is stored later hits are ignored, so the order of the calls below decides
        // which member is reported.
        auto check = [&found] (double v, const std::string& name) {
            if (found.empty() && isSubnormal (v))
                found = name;
        };

        for (int c = 0; c < 2; ++c)
        {
            check (chain.driveStage[(size_t) c].current, "drive stage");
            check (chain.wetLevel[(size_t) c], "wet level");
        }
        check (chain.mixSmoother.current, "mix smoother");
        check (chain.linkSmoother.current, "link smoother");
        check (chain.dryLevelSmoother.current, "dry level smoother");
        checkSection (chain.lowBand, "low band", check);
        checkSection (chain.harmonicHighPass, "harmonic high-pass", check);
        checkSection (chain.toneLowPass, "tone low-pass", check);
        checkDelay (chain.dryDelay, "dry delay", withDelayBuffers, check);
        checkDelay (chain.wetDelay, "wet delay", withDelayBuffers, check);
        return found;
    }

private:
    template <typename Check>
    static void checkSection (const SlopeFilter& f, const std::string& name, Check& check)
    {
        for (const auto& stage : f.filters)
            for (const auto* m : { &stage.leftMemory, &stage.rightMemory })
            {
                for (double v : { m->x1, m->x2 })
                    check (v, name + " biquad input memory");
                for (double v : { m->y1, m->y2 })
                    check (v, name + " biquad output memory");
            }
        for (double v : { f.firstOrder.leftX1, f.firstOrder.leftY1, f.firstOrder.rightX1, f.firstOrder.rightY1 })
            check (v, name + " first order");
        for (const auto& w : f.blender.weights)
            check (w.current, name + " slope weight");
    }

    template <typename Check>
    static void checkDelay (const StereoDelay& d, const std::string& name, bool withBuffers, Check& check)
    {
        check (d.delayTime.current, name + " time");
        check (d.fraction, name + " fraction");
        if (withBuffers)
            for (const auto* buffer : { &d.bufferLeft, &d.bufferRight })
                for (double v : *buffer)
                    check (v, name + " buffer");
    }

    // Held by reference, so the chain must outlive the inspector and each call sees its current
    // state.
    const EnhancerChain& chain;
};

// The table below fills these fields by position, so reordering them would silently change the
// cases.
struct Setting
{
    double mix, frequency, drive, tone, position;
    bool positionActive, link, solo;
    int style;
};

// Small mix gains and the fading dry weight are where products leave the normal range.
constexpr Setting settings[] = {
    { 100.0, 20.0, 100.0, 0.0, 50.0, true, false, false, 3 },
    { 25.0, 320.0, 100.0, 100.0, -50.0, true, true, false, 0 },
    { 1.0, 170.0, 0.0, 50.0, 0.0, false, false, true, 1 },
    { 50.0, 20.0, 50.0, 100.0, 17.0, true, true, true, 2 },
    { 0.0, 320.0, 0.0, 0.0, 0.0, false, false, false, 3 },
};
} // namespace

// A full-scale burst, then 30 s of silence: every output sample and every value the
// chain holds (filter memories, smoothers, delay lines) stays normal or exactly zero.
TEST (Denormals, SilenceAfterALoudBurstLeavesNothingSubnormal)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const ScopedSubnormalArithmetic arithmetic;

    for (const auto& s : settings)
    {
        SCOPED_TRACE ("mix " + std::to_string (s.mix) + ", style " + std::to_string (s.style));
        EnhancerChain chain;
        chain.setMix (s.mix);
        chain.setFrequency (s.frequency);
        chain.setDrive (s.drive);
        chain.setTone (s.tone);
        chain.setPosition (s.position);
        chain.setPositionActive (s.positionActive);
        chain.setStyle (s.style);
        chain.setLink (s.link);
        chain.setSolo (s.solo);
        chain.prepare (sampleRate);
        const StateInspector inspector (chain);

        std::mt19937 rng (9);
        std::uniform_real_distribution<double> dist (-1.0, 1.0);
        // Half a second, 24000 samples. The fixed seed gives every setting the same burst.
        for (int i = 0; i < (int) sampleRate / 2; ++i)
        {
            double l = dist (rng), r = dist (rng);
            chain.process (l, r);
        }

        // 1440000 samples / 512 = 2812.5, truncated to 2812 whole blocks.
        const int silentBlocks = (int) (30.0 * sampleRate) / blockSize;
        int subnormalOutputs = 0;
        std::string subnormalState;
        for (int block = 0; block < silentBlocks && subnormalState.empty(); ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                double l = 0.0, r = 0.0;
                chain.process (l, r);
                subnormalOutputs += isSubnormal (l) + isSubnormal (r);
            }
            // Delay buffers are scanned at blocks 0, 64, 128 and so on, about every 0.68 s, and at
            // the last block, 2811, so the final state is covered in full.
            subnormalState = inspector.firstSubnormal (block % 64 == 0 || block == silentBlocks - 1);
        }
        EXPECT_EQ (subnormalOutputs, 0);
        EXPECT_EQ (subnormalState, "");
    }
}
