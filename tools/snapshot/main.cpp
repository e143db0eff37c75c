// gravelin-snapshot: draws the editor of a processor with given parameter values and
// meter levels into a PNG, without a window; or, with --measure, keeps the editor open
// in a real window with audio running and prints the message thread's CPU time.
//
// The meter reads the processor's own level tracker, so levels are made the way a host
// makes them: a sine below the crossover is processed by the real processor, at the
// input amplitude per channel that a search on scratch instances found for the level.

#include "processor/Template01AudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <iostream>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

struct Options
{
    double scale = 1.0;
    std::vector<std::pair<juce::String, float>> settings;
    std::array<double, 2> levels { 0.0, 0.0 };
    double measureSeconds = 0.0;
    bool riff = false;
    juce::File output;
};

const char* usage = "usage: gravelin-snapshot [--scale 1|2|3] [--set ID=VALUE ...] [--levels LEFT RIGHT]\n"
                    "                         (OUTPUT.png | --measure SECONDS [--measure-signal sine|riff])\n"
                    "  VALUE is in the parameter's own units; LEFT and RIGHT are meter levels 0..1.\n"
                    "  --measure opens a window (needs a display), runs audio and prints the\n"
                    "  message thread's CPU time per second of wall time, while a steady sine (the\n"
                    "  default) or a bass riff whose meter level never rests plays.\n";

bool parse (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto hasValues = [&] (int count) { return i + count < args.size(); };

        if (arg == "--scale" && hasValues (1))
            options.scale = args[++i].getDoubleValue();
        else if (arg == "--set" && hasValues (1) && args[i + 1].contains ("="))
        {
            const auto setting = args[++i];
            options.settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false),
                                           setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        }
        else if (arg == "--levels" && hasValues (2))
        {
            options.levels[0] = args[++i].getDoubleValue();
            options.levels[1] = args[++i].getDoubleValue();
        }
        else if (arg == "--measure" && hasValues (1))
            options.measureSeconds = args[++i].getDoubleValue();
        else if (arg == "--measure-signal" && hasValues (1) && (args[i + 1] == "sine" || args[i + 1] == "riff"))
            options.riff = args[++i] == "riff";
        else if (! arg.startsWith ("--") && options.output == juce::File())
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        else
            return false;
    }

    const auto scaleOk = options.scale == 1.0 || options.scale == 2.0 || options.scale == 3.0;
    const auto levelsOk = options.levels[0] >= 0.0 && options.levels[0] <= 1.0
                          && options.levels[1] >= 0.0 && options.levels[1] <= 1.0;
    const auto oneTask = (options.output == juce::File()) != (options.measureSeconds <= 0.0);
    return scaleOk && levelsOk && oneTask;
}

bool applySettings (Template01AudioProcessor& processor, const Options& options)
{
    for (const auto& [id, value] : options.settings)
    {
        auto* parameter = processor.parameterManager.valueTreeState.getParameter (id);
        if (parameter == nullptr)
        {
            std::cerr << "unknown parameter ID: " << id << "\n";
            return false;
        }
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    return true;
}

/** Fills the block with the next samples of a sine below the crossover. */
void fillSine (juce::AudioBuffer<float>& block, const Template01AudioProcessor& processor,
               std::array<double, 2> amplitudes, juce::int64& sampleIndex)
{
    const auto hz = 0.5 * (double) processor.getParameterValue ("FREQUENCY_ID");
    for (int i = 0; i < block.getNumSamples(); ++i, ++sampleIndex)
    {
        const auto s = std::sin (juce::MathConstants<double>::twoPi * hz * (double) sampleIndex / sampleRate);
        for (int c = 0; c < 2; ++c)
            block.setSample (c, i, (float) (amplitudes[(size_t) c] * s));
    }
}

/** Fills the block with the next samples of a bass line: plucked eighth notes at 120 bpm
    with accents, the right channel quieter, so that the meter rises and falls all the time. */
void fillRiff (juce::AudioBuffer<float>& block, juce::int64& sampleIndex)
{
    constexpr double notesHz[] = { 41.2, 41.2, 49.0, 55.0, 41.2, 73.4, 61.7, 55.0 };
    constexpr double accents[] = { 0.9, 0.3, 0.6, 0.8, 0.15, 0.7, 0.4, 0.5 };
    const auto noteLength = (juce::int64) (0.25 * sampleRate);

    for (int i = 0; i < block.getNumSamples(); ++i, ++sampleIndex)
    {
        const auto note = (size_t) ((sampleIndex / noteLength) % 8);
        const auto t = (double) (sampleIndex % noteLength) / sampleRate;
        const auto s = accents[note] * std::exp (-t / 0.12) * std::sin (juce::MathConstants<double>::twoPi * notesHz[note] * t);
        block.setSample (0, i, (float) s);
        block.setSample (1, i, (float) (0.6 * s));
    }
}

/** Prepares the processor and runs half a second of sine through it. */
void feed (Template01AudioProcessor& processor, std::array<double, 2> amplitudes)
{
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::int64 sampleIndex = 0;

    for (int b = 0; b < (int) sampleRate / 2 / blockSize; ++b)
    {
        fillSine (block, processor, amplitudes, sampleIndex);
        processor.processBlock (block, midi);
    }
}

std::array<double, 2> levelsFor (const Options& options, std::array<double, 2> amplitudes)
{
    Template01AudioProcessor scratch;
    applySettings (scratch, options);
    feed (scratch, amplitudes);
    return { scratch.valueTracker.getLevel (0), scratch.valueTracker.getLevel (1) };
}

/** Input amplitudes that give the wanted meter levels, searched in dB per channel.
    Two rounds, because a linked chain couples the channels. */
bool findAmplitudes (const Options& options, std::array<double, 2>& amplitudes)
{
    amplitudes = { 0.0, 0.0 };
    for (int round = 0; round < 2; ++round)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            if (options.levels[c] <= 0.0)
                continue;

            auto low = -120.0, high = 24.0;
            for (int step = 0; step < 40; ++step)
            {
                const auto mid = 0.5 * (low + high);
                amplitudes[c] = juce::Decibels::decibelsToGain (mid, -200.0);
                (levelsFor (options, amplitudes)[c] < options.levels[c] ? low : high) = mid;
            }
            amplitudes[c] = juce::Decibels::decibelsToGain (high, -200.0);
        }
    }

    const auto reached = levelsFor (options, amplitudes);
    for (size_t c = 0; c < 2; ++c)
    {
        if (std::abs (reached[c] - options.levels[c]) > 0.005)
        {
            std::cerr << "meter level " << options.levels[c] << " of channel " << c
                      << " is out of reach with these settings (reached " << reached[c]
                      << "); the meter shows the added band, which BOOST_ID 0 silences\n";
            return false;
        }
    }
    return true;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

double messageThreadCpuSeconds()
{
    rusage times {};
    getrusage (RUSAGE_THREAD, &times);
    return (double) times.ru_utime.tv_sec + (double) times.ru_stime.tv_sec
           + 1.0e-6 * (double) (times.ru_utime.tv_usec + times.ru_stime.tv_usec);
}

/** Shows the editor in a window for the given time while an audio thread runs the
    processor in real time; prints the message thread's CPU share. */
int measure (Template01AudioProcessor& processor, juce::AudioProcessorEditor& editor, double seconds, bool riff)
{
    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        juce::int64 sampleIndex = 0;
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();
        while (running)
        {
            if (riff)
                fillRiff (block, sampleIndex);
            else
                fillSine (block, processor, { 0.5, 0.25 }, sampleIndex);
            processor.processBlock (block, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    });

    // The framework installs its X error handlers only for applications; without one,
    // a bare X server (no window manager, so no WM atoms yet) ends the process.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    editor.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

    const auto cpuStart = messageThreadCpuSeconds();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    // The blocking loop that hosts run: the timed variant polls every millisecond, which
    // alone costs more than the editor.
    juce::Timer::callAfterDelay ((int) (seconds * 1000.0), [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    juce::MessageManager::getInstance()->runDispatchLoop();
    const auto cpu = messageThreadCpuSeconds() - cpuStart;
    const auto wall = 0.001 * (juce::Time::getMillisecondCounterHiRes() - wallStart);

    running = false;
    audio.join();
    editor.removeFromDesktop();

    std::cout << "window " << editor.getWidth() << " x " << editor.getHeight() << ": message thread "
              << juce::String (1000.0 * cpu / wall, 1) << " ms CPU per second (" << juce::String (cpu, 3)
              << " s over " << juce::String (wall, 1) << " s)\n";
    return 0;
}

int run (const Options& options)
{
    Template01AudioProcessor processor;
    if (! applySettings (processor, options))
        return 1;

    std::array<double, 2> amplitudes {};
    if (! findAmplitudes (options, amplitudes))
        return 1;
    feed (processor, amplitudes);
    processor.parameterManager.valueTreeState.state.setProperty ("scale_fac_id", options.scale, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    if (options.measureSeconds > 0.0)
        return measure (processor, *editor, options.measureSeconds, options.riff);

    // Lets attachments and the panel's timer settle as they would before the first frame.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    if (! writePng (image, options.output))
    {
        std::cerr << "cannot write " << options.output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << options.output.getFullPathName() << ": " << image.getWidth() << " x " << image.getHeight()
              << ", meter levels " << processor.valueTracker.getLevel (0) << " "
              << processor.valueTracker.getLevel (1) << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    if (! parse (args, options))
    {
        std::cerr << usage;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return run (options);
}
