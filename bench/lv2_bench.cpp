// Times LV2 plug-ins side by side on one audio file, through the same minimal
// lilv host: each plug-in runs over the whole file in fixed blocks, in turns,
// several rounds; reported is the median CPU time of the run calls alone, less
// what reading the clock around each of them costs.
//
//   gravelin_bench_lv2 <file> <blockSize> <rounds> <uri>[,name=value...] <uri>[,...]
//
// name=value sets a control port (by symbol) or, for plug-ins that take their
// parameters as patch messages, the property <uri>:<name>. Ports not named keep
// their defaults. The bundles are found on LV2_PATH.

#include <juce_audio_formats/juce_audio_formats.h>

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Capacity in bytes of each atom buffer. The buffers are vectors of uint64_t, which gives atoms
// the 8-byte alignment they need, hence atomBytes / 8 = 8192 elements in connect().
constexpr size_t atomBytes = 64 * 1024;

// CPU time of the calling thread only: time spent preempted does not count, and neither does work
// a plug-in hands to threads of its own.
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** What the timing of a run call costs by itself: the same clock reads
    around an empty window, once per block of the file. */
double emptyWindows (int blocks)
{
    double seconds = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        const double before = threadSeconds();
        seconds += threadSeconds() - before;
    }
    return seconds;
}

// URI-to-integer map in the form LV2 plug-ins call back into. The feature member stores this
// object's own address, so a Urids must stay where it was built; copying or moving it would leave
// the handle pointing at the old object.
struct Urids
{
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& ids = static_cast<Urids*> (handle)->ids;
        const auto found = ids.find (uri);
        // The right side of the assignment is evaluated first (C++17), so size() is the count
        // before the insertion: the first URI gets 1, the second 2. Zero is never handed out, as
        // LV2 reserves it for "no URID".
        return found != ids.end() ? found->second : ids[uri] = (LV2_URID) ids.size() + 1;
    }

    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature { this, map };
    LV2_URID operator() (const char* uri) { return map (this, uri); }
};

/** One plug-in instance with every port connected; the URI may carry settings. */
class Plugin
{
public:
    // Failure is not thrown: if the URI is unknown or instantiation fails, instance stays null and
    // isReady() returns false. Callers must check that before render(), which uses the instance
    // unconditionally.
    Plugin (LilvWorld* w, const std::string& spec, double sampleRate, int block) : world (w), maxBlock (block)
    {
        // "urn:x,gain=0.5,mode=2" gives the URI urn:x and the settings gain 0.5 and mode 2. A part
        // without "=" becomes a setting of value 0, and of a repeated name the last one wins.
        auto parts = juce::StringArray::fromTokens (spec, ",", "");
        uri = parts[0].toStdString();
        for (int i = 1; i < parts.size(); ++i)
            settings[parts[i].upToFirstOccurrenceOf ("=", false, false).toStdString()] = parts[i].fromFirstOccurrenceOf ("=", false, false).getFloatValue();

        LilvNode* uriNode = lilv_new_uri (world, uri.c_str());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
        lilv_node_free (uriNode);
        if (plugin == nullptr)
            return;

        const auto intType = urids (LV2_ATOM__Int);
        // One, because the last block of a file is whatever remains: 1000 samples in blocks of 512
        // run as 512 and 488.
        minBlock = 1;
        // The entries point at the members minBlock and maxBlock rather than holding copies, so
        // these must outlive the instance. The all-zero entry ends the list.
        options = {
            { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlock },
            { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock },
            { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &maxBlock },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        mapFeature = { LV2_URID__map, &urids.feature };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        // Carries no data; its presence is the promise that no run call exceeds maxBlockLength,
        // which render() keeps by capping n at maxBlock.
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

        instance = lilv_plugin_instantiate (plugin, sampleRate, features);
        if (instance != nullptr)
            connect();
    }

    ~Plugin()
    {
        if (instance != nullptr)
            lilv_instance_free (instance);
    }

    // The port lists are filled by connect(). Exactly two audio inputs and two outputs are
    // required, so mono plug-ins and those with a sidechain input are turned down.
    bool isReady() const { return instance != nullptr && audioIn.size() == 2 && audioOut.size() == 2; }
    const std::string& getUri() const { return uri; }

    /** Runs the whole file once (from a fresh activation); returns the CPU seconds of the run calls. */
    double render (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
    {
        lilv_instance_activate (instance);
        // Starts true on every call, so settings that travel as messages are sent again after each
        // activation.
        bool first = true;
        double seconds = 0.0;
        for (int start = 0; start < input.getNumSamples(); start += maxBlock)
        {
            const int n = std::min (maxBlock, input.getNumSamples() - start);
            for (int c = 0; c < 2; ++c)
                std::copy_n (input.getReadPointer (c, start), n, buffers[(size_t) c].data());
            // Needed before every run: the input must lose the previous block's messages, and the
            // plug-in may have overwritten the output buffer's header. Like the sample copies, it
            // stays outside the timed window.
            writeAtoms (first);
            first = false;

            const double before = threadSeconds();
            lilv_instance_run (instance, (uint32_t) n);
            seconds += threadSeconds() - before;

            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, buffers[2 + (size_t) c].data(), n);
        }
        lilv_instance_deactivate (instance);
        return seconds;
    }

private:
    void connect()
    {
        LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
        LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
        const uint32_t count = lilv_plugin_get_num_ports (plugin);
        // Sized once, before any port is connected: the plug-in keeps the addresses of these
        // elements, and a later reallocation would leave it with dangling pointers.
        controls.assign (count, 0.0f);
        atomIn.assign (atomBytes / 8, 0);
        atomOut.assign (atomBytes / 8, 0);
        for (auto& b : buffers)
            b.assign ((size_t) maxBlock, 0.0f);

        for (uint32_t i = 0; i < count; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool isInput = lilv_port_is_a (plugin, port, inputClass);
            // Audio ports are only collected here and connected after the loop, because their rank
            // among audio ports picks the channel, not their port index. With inputs at ports 3
            // and 4, audioIn is {3, 4} and they get buffers 0 and 1.
            if (lilv_port_is_a (plugin, port, audioClass))
                (isInput ? audioIn : audioOut).push_back (i);
            else if (lilv_port_is_a (plugin, port, controlClass))
            {
                controls[i] = controlValue (port, isInput);
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
            else
                lilv_instance_connect_port (instance, i, isInput ? atomIn.data() : atomOut.data());
        }

        // There are two buffers per direction, so further audio ports stay unconnected. isReady()
        // then refuses the plug-in before it is ever run.
        for (size_t c = 0; c < audioIn.size() && c < 2; ++c)
            lilv_instance_connect_port (instance, audioIn[c], buffers[c].data());
        for (size_t c = 0; c < audioOut.size() && c < 2; ++c)
            lilv_instance_connect_port (instance, audioOut[c], buffers[2 + c].data());

        lilv_node_free (audioClass);
        lilv_node_free (controlClass);
        lilv_node_free (inputClass);
    }

    // A setting wins over the port's default, but only on inputs. Symbols matched here are noted
    // in used, which is how writeAtoms() knows not to send them as messages too.
    float controlValue (const LilvPort* port, bool isInput)
    {
        const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
        if (const auto found = settings.find (symbol); isInput && found != settings.end())
        {
            used.push_back (symbol);
            return found->second;
        }

        LilvNode* defaultValue = nullptr;
        // A port that declares no default leaves the pointer null and starts at 0.
        lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
        const float value = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
        lilv_node_free (defaultValue);
        return value;
    }

    // Settings that are no control port go as patch:Set messages with the first block.
    void writeAtoms (bool withSettings)
    {
        // Builds a fresh sequence in atomIn each time; without settings it is a valid but empty
        // one. A name that matched no control port is sent whatever it is, so a misspelt symbol
        // ends up here without any error.
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &urids.feature);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomIn.data()), atomBytes);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& [name, value] : settings)
        {
            if (! withSettings || std::find (used.begin(), used.end(), name) != used.end())
                continue;
            LV2_Atom_Forge_Frame object;
            // Frame 0, so the value arrives ahead of the block's first sample.
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, urids (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__property));
            // For the URI urn:x and the name gain, the property is urn:x:gain.
            lv2_atom_forge_urid (&forge, urids ((uri + ":" + name).c_str()));
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }
        // Frames nest on the forge's stack, so the sequence is closed last, after each object
        // inside it.
        lv2_atom_forge_pop (&forge, &sequence);

        auto* out = reinterpret_cast<LV2_Atom*> (atomOut.data());
        // By LV2 convention the host states the room for the body after the header, here 65536 - 8
        // = 65528 bytes, with type Chunk; the plug-in replaces both with what it writes.
        out->size = (uint32_t) (atomBytes - sizeof (LV2_Atom));
        out->type = urids (LV2_ATOM__Chunk);
    }

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::string uri;
    std::map<std::string, float> settings;
    std::vector<std::string> used;
    // Features handed to the plug-in point into this member, so a Plugin must not move; main()
    // holds each through a unique_ptr.
    Urids urids;
    int32_t minBlock = 1, maxBlock;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<float> controls;
    std::vector<uint64_t> atomIn, atomOut;
    std::vector<uint32_t> audioIn, audioOut;
    std::vector<float> buffers[4]; // in left, in right, out left, out right
};

// Takes a copy because it sorts. An even count yields the upper of the two middle values (index 2
// of 4), and v must not be empty, so at least one round is needed.
double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    // Program name, file, block size, rounds and two plug-ins make six.
    if (argc < 6)
    {
        std::fprintf (stderr, "usage: %s <file> <blockSize> <rounds> <uri>[,name=value...] <uri>[,...]\n", argv[0]);
        return 2;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (argv[1])));
    if (reader == nullptr || reader->numChannels != 2)
    {
        std::fprintf (stderr, "need a readable stereo file\n");
        return 1;
    }
    juce::AudioBuffer<float> input (2, (int) reader->lengthInSamples), output (2, (int) reader->lengthInSamples);
    reader->read (&input, 0, input.getNumSamples(), 0, true, true);
    const double sampleRate = reader->sampleRate;
    const int block = std::atoi (argv[2]), rounds = std::atoi (argv[3]);

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);

    std::vector<std::unique_ptr<Plugin>> plugins;
    for (int i = 4; i < argc; ++i)
    {
        plugins.push_back (std::make_unique<Plugin> (world, argv[i], sampleRate, block));
        if (! plugins.back()->isReady())
        {
            std::fprintf (stderr, "cannot run %s as a stereo plug-in\n", argv[i]);
            return 1;
        }
    }

    // Each plug-in's times less the clock's own share, measured in the same turns.
    const int blocks = (input.getNumSamples() + block - 1) / block;
    // Indexed by plug-in, then by round.
    std::vector<std::vector<double>> seconds (plugins.size());
    std::vector<double> clock;
    for (int r = 0; r < rounds; ++r)
    {
        // The block count is rounded up to match the run calls render() makes: 1000 samples in
        // blocks of 512 give (1000 + 511) / 512 = 2.
        clock.push_back (emptyWindows (blocks));
        // Every round runs each plug-in once, so a slow change in the machine's speed falls on all
        // of them alike.
        for (size_t p = 0; p < plugins.size(); ++p)
            seconds[p].push_back (plugins[p]->render (input, output) - clock.back());
    }

    const double pairs = input.getNumSamples();
    std::printf ("timing a run call costs %.0f ns by itself (taken off the figures below)\n", 1.0e9 * median (clock) / blocks);
    for (size_t p = 0; p < plugins.size(); ++p)
    {
        // The output level shows that the settings took effect.
        plugins[p]->render (input, output);
        // A median of 0.048 s for 480000 pairs at 48 kHz is 100 ns per pair and, for 10 s of
        // audio, about 208x real time. The ratio is against the first plug-in named, which shows
        // 1.000; the RMS is the left channel's.
        std::printf ("%-50s median %.4f s CPU for %.1f s of audio: %.2f ns per stereo pair, %.0fx real time, ratio %.3f, output RMS %.4f\n",
                     plugins[p]->getUri().c_str(), median (seconds[p]), pairs / sampleRate, 1.0e9 * median (seconds[p]) / pairs,
                     pairs / sampleRate / median (seconds[p]), median (seconds[p]) / median (seconds[0]), output.getRMSLevel (0, 0, output.getNumSamples()));
    }

    // Instances and their plug-in pointers depend on the world, so they must go before it is
    // freed.
    plugins.clear();
    lilv_world_free (world);
    return 0;
}
