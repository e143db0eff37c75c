/*
 * Plays the host for one processor: prepares it, changes its parameters, runs whole signals
 * through it in blocks and makes test sines. Each test gets a fresh processor that is not yet
 * prepared, so a test chooses the rate and may set parameters before prepare(). Work posted to the
 * message thread happens only when pumpMessages() runs the loop.
 */
#pragma once

#include "processor/Template01AudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

/** A processor prepared as a host prepares it, with helpers to drive it. */
class ProcessorFixture : public ::testing::Test
{
protected:
    void prepare (double sampleRate = 44100.0, int blockSize = 512)
    {
        /* prepareToPlay() does not store the rate and block size in the base class; this call
           does, and hosts make it first. */
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* id, float value)
    {
        auto* p = processor.parameterManager.valueTreeState.getParameter (id);
        /* Leaves only this helper on failure; the calling test carries on. */
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** Processes `signal` (one vector per channel) in blocks; returns the output. */
    std::vector<std::vector<float>> process (std::vector<std::vector<float>> signal, int blockSize = 512, bool bypassed = false)
    {
        const int channels = (int) signal.size();
        const int length = (int) signal[0].size();
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);
            /* The last block may be shorter: 1000 samples in blocks of 512 give 512 and 488. The
               final true keeps the existing memory, and old contents need no clearing because the
               copy below fills all n samples. */
            buffer.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                buffer.copyFrom (c, 0, signal[(size_t) c].data() + start, n);
            if (bypassed)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);
            /* Writes over the part of the signal already read, so later blocks still find their
               input. The signal is a copy, and the caller's vectors stay unchanged. */
            for (int c = 0; c < channels; ++c)
                std::copy_n (buffer.getReadPointer (c), n, signal[(size_t) c].data() + start);
        }
        return signal;
    }

    static std::vector<float> sine (double hz, double sampleRate, int length, float amplitude = 0.5f)
    {
        std::vector<float> s ((size_t) length);
        for (int i = 0; i < length; ++i)
            s[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate);
        return s;
    }

    static void pumpMessages (int ms = 100)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    Template01AudioProcessor processor;
};
