/*
 * Builds the demo by adding bass notes and drum hits into one cleared stereo buffer and then
 * scaling the whole to a fixed peak. Each riff entry starts a bass note on its eighth, joined by a
 * kick on even steps and a hat on odd ones. Voices are summed, so they may overlap freely. The
 * hat's noise is seeded with the step number, which makes it repeatable.
 */
#include "DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double eighthSeconds = 0.25;   // 120 beats per minute
    constexpr int riff[] = { 28, 28, 31, 28, 33, 28, 35, 33,
                             28, 28, 38, 28, 35, 33, 31, 26 };   // MIDI notes around E1

    double midiToHz (int note)
    {
        // Equal temperament from A4: note 69 gives 440 Hz, and note 28 gives 440 * 2^(-41/12),
        // about 41.2 Hz.
        return 440.0 * std::pow (2.0, (note - 69) / 12.0);
    }

    void add (juce::AudioBuffer<float>& buffer, int index, double left, double right)
    {
        // Samples past the end are dropped, so a voice may start close to the end without writing
        // outside the buffer.
        if (index < buffer.getNumSamples())
        {
            buffer.addSample (0, index, (float) left);
            buffer.addSample (1, index, (float) right);
        }
    }

    // A plucked, saw-like tone: eight harmonics falling a little faster than 1/k.
    void addBassNote (juce::AudioBuffer<float>& buffer, double startSeconds, int note)
    {
        const auto start = (int) (startSeconds * DemoSignal::sampleRate);
        // A little shorter than the 0.25 s step, so a note has ended before the next one starts.
        const auto length = (int) (0.23 * DemoSignal::sampleRate);
        const auto frequency = midiToHz (note);

        for (int i = 0; i < length; ++i)
        {
            const auto t = i / DemoSignal::sampleRate;
            const auto attack = std::min (1.0, t / 0.004);
            // The ramp down covers the last 720 samples (15 ms at 48 kHz), which avoids a click
            // where the note stops.
            const auto release = std::min (1.0, (length - i) / (0.015 * DemoSignal::sampleRate));
            const auto envelope = attack * release * (0.6 + 0.4 * std::exp (-t / 0.12));
            double tone = 0.0;

            for (int k = 1; k <= 8; ++k)
                tone += std::sin (twoPi * k * frequency * t) / std::pow (k, 1.3);

            const auto sample = 0.35 * envelope * tone;
            add (buffer, start + i, sample, sample);
        }
    }

    // A sine swept down from 150 Hz to 45 Hz with a fast decay.
    void addKick (juce::AudioBuffer<float>& buffer, double startSeconds)
    {
        const auto start = (int) (startSeconds * DemoSignal::sampleRate);
        const auto length = (int) (0.4 * DemoSignal::sampleRate);
        double phase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto t = i / DemoSignal::sampleRate;
            // The phase is accumulated because the frequency changes with each sample; it starts
            // at 150 Hz and is near 83.6 Hz after 35 ms.
            phase += twoPi * (45.0 + 105.0 * std::exp (-t / 0.035)) / DemoSignal::sampleRate;
            const auto sample = 0.5 * std::exp (-t / 0.18) * std::sin (phase);
            add (buffer, start + i, sample, sample);
        }
    }

    // Differentiated noise from a fixed-seed generator, panned to one side.
    void addHat (juce::AudioBuffer<float>& buffer, double startSeconds, std::uint32_t seed, double pan)
    {
        const auto start = (int) (startSeconds * DemoSignal::sampleRate);
        const auto length = (int) (0.08 * DemoSignal::sampleRate);
        double previous = 0.0;

        for (int i = 0; i < length; ++i)
        {
            // Unsigned arithmetic wraps modulo 2^32, and the next line maps the result to -1 up to
            // just below 1.
            seed = seed * 1664525u + 1013904223u;
            const auto noise = seed / 2147483648.0 - 1.0;
            const auto sample = 0.12 * std::exp (-i / (0.025 * DemoSignal::sampleRate)) * (noise - previous);
            previous = noise;
            add (buffer, start + i, sample * (1.0 - pan), sample * (1.0 + pan));
        }
    }
}

juce::AudioBuffer<float> DemoSignal::generate()
{
    const auto numEighths = (int) std::size (riff);
    // 16 steps of 0.25 s at 48 kHz make 192000 samples per channel.
    juce::AudioBuffer<float> buffer (numChannels, (int) (numEighths * eighthSeconds * sampleRate));
    buffer.clear();

    for (int i = 0; i < numEighths; ++i)
    {
        const auto start = i * eighthSeconds;
        addBassNote (buffer, start, riff[i]);

        // The hats alternate sides: step 1 has pan -0.3, so left is scaled by 1.3 and right by
        // 0.7, and step 3 is the reverse.
        if (i % 2 == 0)
            addKick (buffer, start);
        else
            addHat (buffer, start, (std::uint32_t) i, (i % 4 == 1) ? -0.3 : 0.3);
    }

    // The magnitude is taken over both channels and one gain is applied to both, so the balance of
    // the hats is kept.
    buffer.applyGain (0.5f / buffer.getMagnitude (0, buffer.getNumSamples()));
    return buffer;
}
