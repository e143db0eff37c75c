#include "BlockCounts.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace
{
using namespace Steinberg;

constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 128;
constexpr int callbacks = 10000;

// What JUCE 7.0.5's VST3 wrapper itself does in every audio call, whatever the plug-in:
// ClientBufferMapperData::setUpInputChannels copies the input bus's channel mapping (a
// std::vector: one allocation, one free) and processAudio holds the processor's
// callback lock around processBlock (one blocking lock).
constexpr realtime_guard::Counts wrapperPerBlock { 1, 1, 1 };

/** A COM object that lives on the stack: no reference counting, no other interfaces. */
template <typename Interface>
struct Unshared : public Interface
{
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

/** One point per parameter at offset 0, in fixed storage, as a host fills it for a block. */
class ParameterChanges final : public Unshared<Vst::IParameterChanges>
{
public:
    void clear() noexcept { used = 0; }

    void add (Vst::ParamID id, double value) noexcept
    {
        if (used < (int32) queues.size())
            queues[(size_t) used++].set (id, value);
    }

    int32 PLUGIN_API getParameterCount() override { return used; }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < used ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

private:
    struct Queue final : public Unshared<Vst::IParamValueQueue>
    {
        void set (Vst::ParamID newId, double newValue) noexcept
        {
            id = newId;
            value = newValue;
        }

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return 1; }

        tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& v) override
        {
            if (index != 0)
                return kResultFalse;
            offset = 0;
            v = value;
            return kResultTrue;
        }

        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

        Vst::ParamID id = 0;
        double value = 0.0;
    };

    std::array<Queue, 16> queues;
    int32 used = 0;
};

/** The built Gravelin.vst3, loaded and prepared through JUCE's hosting classes. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // The binary sits in Gravelin.vst3/Contents/<architecture>/.
    const auto bundle = juce::File (GRAVELIN_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.size() != 1)
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types.getFirst(), sampleRate, maxBlock, error);
    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, maxBlock);
    return instance;
}

Vst::ParamID idOf (juce::AudioProcessorParameter* parameter)
{
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
    return hosted != nullptr ? (Vst::ParamID) hosted->getParameterID().getLargeIntValue() : 0;
}

/** Drives IAudioProcessor::process directly, so the guard is armed around the plug-in's
    code only, with nothing of the host's in between. */
class DirectProcessor
{
public:
    explicit DirectProcessor (juce::AudioPluginInstance& instance)
    {
        struct ComponentFinder : public juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Vst::IComponent* component = nullptr;
        } finder;
        instance.getExtensions (finder);
        if (auto* component = finder.component)
            component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
        for (int c = 0; c < 2; ++c)
        {
            inputPointers[(size_t) c] = input.getWritePointer (c);
            outputPointers[(size_t) c] = output.getWritePointer (c);
        }
    }

    ~DirectProcessor()
    {
        if (processor != nullptr)
            processor->release();
    }

    bool isValid() const noexcept { return processor != nullptr; }

    juce::AudioBuffer<float>& inputBuffer() noexcept { return input; }

    /** A call with parameter changes and no audio, as hosts flush parameters. */
    realtime_guard::Counts deliver (ParameterChanges& changes)
    {
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.inputParameterChanges = &changes;
        return countedProcess (data);
    }

    /** One block of audio, out of place, stereo in and out. */
    realtime_guard::Counts processAudio (int numSamples)
    {
        Vst::AudioBusBuffers in {}, out {};
        in.numChannels = out.numChannels = 2;
        in.channelBuffers32 = inputPointers.data();
        out.channelBuffers32 = outputPointers.data();

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        return countedProcess (data);
    }

private:
    realtime_guard::Counts countedProcess (Vst::ProcessData& data)
    {
        realtime_guard::Counts counts;
        realtime_guard::Scope scope (counts);
        processor->process (data);
        return counts;
    }

    Vst::IAudioProcessor* processor = nullptr;
    juce::AudioBuffer<float> input { 2, maxBlock }, output { 2, maxBlock };
    std::array<float*, 2> inputPointers {}, outputPointers {};
};
} // namespace

// The session of the processor-class stress test, through the loaded VST3: the audio
// thread calls process() 10 000 times with automation and position and slope switches
// arriving in the process data, another thread automates the other parameters through
// the host's parameter objects (which JUCE's host passes to the plug-in's edit
// controller on the message thread) and the message thread saves the state. The host
// delivers each block's parameter changes in a call of their own just before the block,
// so that every audio call can be held against the wrapper's fixed per-block work.
TEST (Vst3Realtime, AudioCallsDoNothingBeyondTheWrappersFixedWork)
{
    if (! realtime_guard::isAvailable())
        GTEST_SKIP() << "sanitizer build owns malloc";

    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    DirectProcessor direct (*instance);
    ASSERT_TRUE (direct.isValid());

    const auto& params = instance->getParameters();
    ASSERT_GE (params.size(), 11);
    std::array<Vst::ParamID, 11> ids {};
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = idOf (params[(int) i]);

    // Indices as registered: the audio thread owns mix, frequency, drive, tone, the
    // position switch and the slope; the automation thread owns the rest.
    constexpr int positionActive = 7, style = 8;
    constexpr std::array<int, 4> audioAutomated { 2, 3, 4, 5 };
    constexpr std::array<int, 5> threadAutomated { 0, 1, 6, 9, 10 };

    std::atomic<bool> audioDone { false };
    std::thread automation ([&] {
        std::mt19937 rng (7);
        while (! audioDone)
        {
            params[threadAutomated[rng() % threadAutomated.size()]]->setValue ((float) (rng() % 1001) / 1000.0f);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::vector<realtime_guard::Counts> audioCounts ((size_t) callbacks);
    realtime_guard::Counts delivery;
    long changesDelivered = 0;
    std::thread audio ([&] {
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        ParameterChanges changes;
        // The first call on a thread makes glibc allocate the plug-in's thread-local
        // storage (the wrapper's parameter-callback flag); a host's audio thread does
        // this once in its life, so it is left out of the count.
        for (double mix : { 0.5, 0.0 })
        {
            changes.clear();
            changes.add (ids[2], mix);
            direct.deliver (changes);
        }
        direct.processAudio (maxBlock);

        for (int block = 0; block < callbacks; ++block)
        {
            changes.clear();
            if (block % 40 == 0)
                changes.add (ids[positionActive], block % 80 == 0 ? 1.0 : 0.0);
            if (block % 25 == 0)
                changes.add (ids[style], (double) (rng() % 4) / 3.0);
            changes.add (ids[(size_t) audioAutomated[rng() % audioAutomated.size()]], (double) (rng() % 101) / 100.0);
            changesDelivered += changes.getParameterCount();

            const auto delivered = direct.deliver (changes);
            delivery.allocations += delivered.allocations;
            delivery.frees += delivered.frees;
            delivery.blockingLocks += delivered.blockingLocks;

            const int n = 1 + (int) (rng() % maxBlock);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    direct.inputBuffer().setSample (c, i, noise (rng));
            audioCounts[(size_t) block] = direct.processAudio (n);
            std::this_thread::sleep_for (std::chrono::microseconds (20));
        }
        audioDone = true;
    });

    int saves = 0;
    juce::MemoryBlock state;
    while (! audioDone)
    {
        instance->getStateInformation (state);
        ++saves;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    audio.join();
    automation.join();

    expectEveryBlockDoes (wrapperPerBlock, audioCounts);

    // Delivering a change that moves a value runs the framework's listener calls under
    // two locks of its own (the parameter's listener lock and the value-tree state's
    // listener list) around our lock-free parameterChanged; none of it touches the heap.
    EXPECT_EQ (delivery.allocations, 0);
    EXPECT_EQ (delivery.frees, 0);
    EXPECT_LE (delivery.blockingLocks, 2 * changesDelivered);
    RecordProperty ("blockingLocksPerDeliveredChange", std::to_string ((double) delivery.blockingLocks / (double) changesDelivered));
    EXPECT_GT (saves, 100) << "the saves did not overlap the callbacks";
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
