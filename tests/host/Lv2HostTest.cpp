#include "Lv2TestHost.h"
#include "ReferenceCases.h"
#include "ReferenceWav.h"
#include "Vst3Host.h"
#include "processor/RestoreCases.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>

#include <cstdlib>

namespace
{
const std::string pluginUri = GRAVELIN_LV2_URI;

std::string parameterUri (const char* id)
{
    return pluginUri + ":" + id;
}

struct Node
{
    Node (LilvWorld* world, const std::string& uri) : node (lilv_new_uri (world, uri.c_str())) {}
    ~Node() { lilv_node_free (node); }
    LilvNode* node;
};

float numberOf (LilvWorld* world, const std::string& subject, const char* predicate)
{
    Node s (world, subject), p (world, predicate);
    auto* value = lilv_world_get (world, s.node, p.node, nullptr);
    const auto number = value != nullptr ? lilv_node_as_float (value) : std::nanf ("");
    lilv_node_free (value);
    return number;
}

void setValues (Lv2TestHost& host, const ParameterValues& values)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        host.setParameter (parameterUri (parameterTable[i].id), values[i]);
}

void processSilence (Lv2TestHost& host, int numSamples)
{
    juce::AudioBuffer<float> silence (2, numSamples);
    silence.clear();
    host.process (silence);
}

/** A session saved by an LV2 instance holding `values`. */
Lv2TestHost::State savedSession (const ParameterValues& values)
{
    Lv2TestHost source (GRAVELIN_LV2_BUNDLE, pluginUri);
    if (! source.instantiate (44100.0, 512))
        return {};
    setValues (source, values);
    processSilence (source, 64);
    return source.saveState();
}

std::string textOf (LilvWorld* world, const std::string& subject, const char* predicate)
{
    Node s (world, subject), p (world, predicate);
    auto* value = lilv_world_get (world, s.node, p.node, nullptr);
    const std::string text = value != nullptr ? lilv_node_as_string (value) : "";
    lilv_node_free (value);
    return text;
}
} // namespace

TEST (Lv2Bundle, Lv2infoShowsTheNameTheAudioPortsAndTheLatencyPort)
{
    const juce::File bundle (GRAVELIN_LV2_BUNDLE);
    setenv ("LV2_PATH", (bundle.getParentDirectory().getFullPathName() + ":/usr/lib/lv2").toRawUTF8(), 1);
    juce::ChildProcess lv2info;
    ASSERT_TRUE (lv2info.start (juce::StringArray { "lv2info", pluginUri }));
    const auto output = lv2info.readAllProcessOutput();
    EXPECT_EQ (0u, lv2info.getExitCode()) << output;

    for (const auto* expected : { "Name:              Gravelin", "Author:            Ostrel Audio",
                                  "Has latency:       yes, reported by port 6",
                                  "Symbol:      audio_in_1", "Symbol:      audio_in_2",
                                  "Symbol:      audio_out_1", "Symbol:      audio_out_2",
                                  "Symbol:      latency", "Designation: http://lv2plug.in/ns/lv2core#latency" })
        EXPECT_TRUE (output.contains (expected)) << expected << "\n" << output;
    int audioPorts = 0;
    for (auto at = output.indexOf ("lv2core#AudioPort"); at >= 0; at = output.indexOf (at + 1, "lv2core#AudioPort"))
        ++audioPorts;
    EXPECT_EQ (4, audioPorts);
}

TEST (Lv2Bundle, PublishesTheElevenParametersAsPatchProperties)
{
    Lv2TestHost host (GRAVELIN_LV2_BUNDLE, pluginUri);
    ASSERT_NE (nullptr, host.getPlugin());
    auto* world = host.getWorld();
    Node plugin (world, pluginUri), writable (world, LV2_PATCH__writable), readable (world, LV2_PATCH__readable);
    Node type (world, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"), parameterClass (world, LV2_CORE_PREFIX "Parameter");

    auto* properties = lilv_world_find_nodes (world, plugin.node, writable.node, nullptr);
    EXPECT_EQ (parameterTable.size(), lilv_nodes_size (properties));
    lilv_nodes_free (properties);

    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        const auto uri = parameterUri (row.id);
        Node parameter (world, uri);
        EXPECT_TRUE (lilv_world_ask (world, plugin.node, writable.node, parameter.node));
        EXPECT_TRUE (lilv_world_ask (world, plugin.node, readable.node, parameter.node));
        EXPECT_TRUE (lilv_world_ask (world, parameter.node, type.node, parameterClass.node));
        EXPECT_EQ (row.name, textOf (world, uri, "http://www.w3.org/2000/01/rdf-schema#label"));
        EXPECT_EQ (row.min, numberOf (world, uri, LV2_CORE__minimum));
        EXPECT_EQ (row.max, numberOf (world, uri, LV2_CORE__maximum));
        EXPECT_EQ (row.defaultValue, numberOf (world, uri, LV2_CORE__default));
    }
}

TEST (Lv2Host, ProcessesExactlyLikeTheProcessorClassAndReportsTheLatency)
{
    const auto& stereo = referenceCases[0];
    ASSERT_EQ (2, stereo.numChannels);
    const juce::File dir (GRAVELIN_REFERENCE_DIR);
    auto audio = readReferenceWav (dir.getChildFile ("input.wav"));
    const auto expected = readReferenceWav (dir.getChildFile (juce::String (stereo.name) + ".wav"));
    ASSERT_EQ (2, audio.getNumChannels());

    Lv2TestHost host (GRAVELIN_LV2_BUNDLE, pluginUri);
    ASSERT_TRUE (host.instantiate (referenceSampleRate, referenceBlockSize));
    setValues (host, stereo.values);
    host.process (audio);

    for (int ch = 0; ch < 2; ++ch)
    {
        int differing = 0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
            differing += audio.getSample (ch, i) != expected.getSample (ch, i);
        EXPECT_EQ (0, differing) << "channel " << ch;
    }

    // The processor reports a latency change from its message thread.
    juce::AudioBuffer<float> silence (2, referenceBlockSize);
    for (int i = 0; i < 100 && host.getLatency() != 2205.0f; ++i)
    {
        silence.clear();
        host.process (silence);
        juce::Thread::sleep (20);
    }
    EXPECT_EQ (2205.0f, host.getLatency());
}

// JUCE's wrapper tells the host a value only when it changes: after
// instantiation and after every restore the plug-in has it tell all eleven, or
// the host shows its own defaults where other values are in effect.
TEST (Lv2Host, AnnouncesEveryValueAfterInstantiationAndAfterEachRestore)
{
    Lv2TestHost host (GRAVELIN_LV2_BUNDLE, pluginUri);
    ASSERT_TRUE (host.instantiate (44100.0, 512));
    const auto expectAnnounced = [&host] (const ParameterValues& values) {
        const auto& announced = host.getAnnouncedValues();
        EXPECT_EQ (parameterTable.size(), announced.size());
        for (size_t i = 0; i < parameterTable.size(); ++i)
        {
            const auto found = announced.find (parameterUri (parameterTable[i].id));
            ASSERT_NE (announced.end(), found) << parameterTable[i].id;
            EXPECT_EQ (values[i], found->second) << parameterTable[i].id;
        }
    };

    processSilence (host, 64);
    expectAnnounced (defaultValues());
    processSilence (host, 64);
    EXPECT_TRUE (host.getAnnouncedValues().empty());

    const auto session = savedSession (offDefaultValues);
    ASSERT_FALSE (session.empty());
    for (int restore = 0; restore < 2; ++restore) // the second changes no value
    {
        SCOPED_TRACE (restore);
        ASSERT_TRUE (host.restoreState (session));
        processSilence (host, 64);
        expectAnnounced (offDefaultValues);
    }
    processSilence (host, 64);
    EXPECT_TRUE (host.getAnnouncedValues().empty());
}

// A host restores a session into an instance that is prepared and running: from
// the next block on it must sound as a fresh instance given the session before
// being prepared (which LV2 cannot do, so a VST3 instance stands for it).
TEST (Lv2Host, ARestoreWhileRunningSoundsLikeASessionLoadedFirst)
{
    using namespace restore_cases;
    const auto input = readReferenceWav (juce::File (GRAVELIN_REFERENCE_DIR).getChildFile ("input.wav"));
    for (const auto& c : positionChanges)
    {
        SCOPED_TRACE (describe (c));
        const auto restored = session (c.restoredActive, c.restoredPosition);
        const auto saved = savedSession (restored);
        ASSERT_FALSE (saved.empty());

        Lv2TestHost running (GRAVELIN_LV2_BUNDLE, pluginUri);
        ASSERT_TRUE (running.instantiate (44100.0, 512));
        setValues (running, session (c.priorActive, c.priorPosition));
        processSilence (running, warmUpSamples / 2);
        ASSERT_TRUE (running.restoreState (saved));
        processSilence (running, warmUpSamples / 2);
        auto output = input;
        running.process (output);

        const auto loadedFirst = vst3_host::createRestored (vst3_host::blobOf (restored));
        ASSERT_NE (nullptr, loadedFirst);
        juce::AudioBuffer<float> silence (2, warmUpSamples);
        silence.clear();
        vst3_host::process (*loadedFirst, silence, 512);
        auto expected = input;
        vst3_host::process (*loadedFirst, expected, 512);

        EXPECT_EQ (0, countDifferingSamples (expected, output));
        EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.1f);
    }
}
