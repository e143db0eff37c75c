// The interface as the plug-in is built on it: our include folder over FST, read
// inside namespace Vst2 exactly as JUCE's VST2 wrapper reads it.
namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
} // namespace Vst2

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace
{
// Values from here up count as placeholders, so every real constant in the table has to stay below
// it.
constexpr long long firstPlaceholder = 100000;

// Builds the text and the value from the same token, so the two cannot drift apart: effOpen
// becomes { "effOpen", static_cast<long long> (Vst2::effOpen) }. A name that the headers do not
// declare stops the build instead of failing a test.
#define GRAVELIN_NAMED(name) { #name, static_cast<long long> (Vst2::name) }

// Every constant of the interface that JUCE 7.0.5's VST2 wrapper names, with the
// value the plug-in is built with.
const std::map<std::string, long long> constants {
    GRAVELIN_NAMED (audioMasterAutomate), GRAVELIN_NAMED (audioMasterBeginEdit), GRAVELIN_NAMED (audioMasterCanDo),
    GRAVELIN_NAMED (audioMasterEndEdit), GRAVELIN_NAMED (audioMasterGetCurrentProcessLevel),
    GRAVELIN_NAMED (audioMasterGetTime), GRAVELIN_NAMED (audioMasterIOChanged), GRAVELIN_NAMED (audioMasterProcessEvents),
    GRAVELIN_NAMED (audioMasterSizeWindow), GRAVELIN_NAMED (audioMasterUpdateDisplay),
    GRAVELIN_NAMED (audioMasterVendorSpecific), GRAVELIN_NAMED (audioMasterVersion), GRAVELIN_NAMED (audioMasterWantMidi),
    GRAVELIN_NAMED (effCanBeAutomated), GRAVELIN_NAMED (effCanDo), GRAVELIN_NAMED (effClose), GRAVELIN_NAMED (effEditClose),
    GRAVELIN_NAMED (effEditGetRect), GRAVELIN_NAMED (effEditIdle), GRAVELIN_NAMED (effEditOpen),
    GRAVELIN_NAMED (effFlagsCanDoubleReplacing), GRAVELIN_NAMED (effFlagsCanReplacing), GRAVELIN_NAMED (effFlagsHasEditor),
    GRAVELIN_NAMED (effFlagsIsSynth), GRAVELIN_NAMED (effFlagsNoSoundInStop), GRAVELIN_NAMED (effFlagsProgramChunks),
    GRAVELIN_NAMED (effGetChunk), GRAVELIN_NAMED (effGetCurrentMidiProgram), GRAVELIN_NAMED (effGetEffectName),
    GRAVELIN_NAMED (effGetInputProperties), GRAVELIN_NAMED (effGetNumMidiInputChannels),
    GRAVELIN_NAMED (effGetNumMidiOutputChannels), GRAVELIN_NAMED (effGetOutputProperties),
    GRAVELIN_NAMED (effGetParamDisplay), GRAVELIN_NAMED (effGetParamLabel), GRAVELIN_NAMED (effGetParamName),
    GRAVELIN_NAMED (effGetPlugCategory), GRAVELIN_NAMED (effGetProductString), GRAVELIN_NAMED (effGetProgram),
    GRAVELIN_NAMED (effGetProgramName), GRAVELIN_NAMED (effGetProgramNameIndexed),
    GRAVELIN_NAMED (effGetSpeakerArrangement), GRAVELIN_NAMED (effGetTailSize), GRAVELIN_NAMED (effGetVendorString),
    GRAVELIN_NAMED (effGetVendorVersion), GRAVELIN_NAMED (effGetVstVersion), GRAVELIN_NAMED (effIdentify),
    GRAVELIN_NAMED (effKeysRequired), GRAVELIN_NAMED (effMainsChanged), GRAVELIN_NAMED (effOpen),
    GRAVELIN_NAMED (effProcessEvents), GRAVELIN_NAMED (effSetBlockSize), GRAVELIN_NAMED (effSetBypass),
    GRAVELIN_NAMED (effSetChunk), GRAVELIN_NAMED (effSetProcessPrecision), GRAVELIN_NAMED (effSetProgram),
    GRAVELIN_NAMED (effSetProgramName), GRAVELIN_NAMED (effSetSampleRate), GRAVELIN_NAMED (effSetSpeakerArrangement),
    GRAVELIN_NAMED (effSetTotalSampleToProcess), GRAVELIN_NAMED (effString2Parameter), GRAVELIN_NAMED (effVendorSpecific),
    GRAVELIN_NAMED (kSpeakerArr102), GRAVELIN_NAMED (kSpeakerArrEmpty), GRAVELIN_NAMED (kSpeakerArrMono),
    GRAVELIN_NAMED (kSpeakerArrStereo), GRAVELIN_NAMED (kSpeakerArrUserDefined), GRAVELIN_NAMED (kSpeakerL),
    GRAVELIN_NAMED (kSpeakerR), GRAVELIN_NAMED (kVstBarsValid), GRAVELIN_NAMED (kVstClockValid),
    GRAVELIN_NAMED (kVstCyclePosValid), GRAVELIN_NAMED (kVstMaxLabelLen), GRAVELIN_NAMED (kVstMaxShortLabelLen),
    GRAVELIN_NAMED (kVstNanosValid), GRAVELIN_NAMED (kVstPinIsActive), GRAVELIN_NAMED (kVstPinIsStereo),
    GRAVELIN_NAMED (kVstPinUseSpeaker), GRAVELIN_NAMED (kVstPpqPosValid), GRAVELIN_NAMED (kVstProcessPrecision64),
    GRAVELIN_NAMED (kVstSmpteValid), GRAVELIN_NAMED (kVstTempoValid), GRAVELIN_NAMED (kVstTimeSigValid),
    GRAVELIN_NAMED (kVstTransportCycleActive), GRAVELIN_NAMED (kVstTransportPlaying),
    GRAVELIN_NAMED (kVstTransportRecording),
    { "JucePlugin_VSTCategory", static_cast<long long> (Vst2::kPlugCategEffect) }, // the category JUCE is given
};

#undef GRAVELIN_NAMED

// Names that the wrapper qualifies with Vst2:: but which have no value to compare. The placeholder
// test skips them; a type missing here is reported there as a name the table does not list.
const std::set<std::string> types { "AEffect", "AEffectDispatcherProc", "AEffectGetParameterProc",
                                    "AEffectProcessDoubleProc", "AEffectProcessProc", "AEffectSetParameterProc",
                                    "AudioMasterOpcodesX", "ERect", "VstEvents", "VstPinProperties",
                                    "VstSpeakerArrangement", "VstSpeakerProperties", "VstTimeInfo",
                                    "audioMasterCallback" };

// Left as FST's placeholders: arrangements beyond stereo, their speakers and SMPTE
// frame rates, none of which a mono or stereo effect meets.
bool isLeftAsPlaceholder (const std::string& name)
{
    // The whole name must match, and the extra letters are required so that the basic names stay
    // checked: kSpeakerArr51 and kSpeakerLs are let through, but kSpeakerArrStereo, kSpeakerL and
    // kSpeakerR are not. kSpeakerArr102 is not either, as its first digit is outside 3 to 8.
    static const std::regex surroundOrSmpte ("kSpeakerArr(Stereo[A-Za-z]+|[3-8][01](Cine|Music)?)|kSpeaker(C|Lfe2?|[LR][sc]|S[lr]?|T[a-z]+)|kVstSmpte[A-Za-z0-9]+");
    return std::regex_match (name, surroundOrSmpte);
}

// Collects each distinct name that follows "Vst2::" in the file's text. Nothing is preprocessed,
// so names in comments or in disabled branches count too. A file that cannot be opened gives an
// empty set, which the caller has to check for.
std::set<std::string> namesUsedIn (const std::string& file)
{
    std::ifstream in (file);
    // The extra parentheses around the first iterator are needed: without them this line would
    // declare a function instead of a string.
    const std::string text ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    static const std::regex qualified ("Vst2::([A-Za-z_][A-Za-z0-9_]*)");
    std::set<std::string> names;
    // Capture group 1 is the name without its prefix, the form used as key in the tables above.
    for (std::sregex_iterator it (text.begin(), text.end(), qualified), end; it != end; ++it)
        names.insert ((*it)[1]);
    return names;
}
} // namespace

// The values of VST 2.4 that FST 0.122 lacks, stated here as numbers.
TEST (Vst2Interface, NamesFstLacksHaveTheirVst24Values)
{
    // Written out by hand on purpose: the table above takes its values from the headers, so
    // comparing it with those headers again would prove nothing.
    const struct
    {
        const char* name;
        long long value;
    } real[] {
        { "audioMasterIOChanged", 13 }, { "audioMasterUpdateDisplay", 42 }, { "audioMasterVendorSpecific", 35 },
        { "effSetBypass", 44 }, { "effGetTailSize", 52 }, { "effKeysRequired", 57 },
        { "effGetNumMidiInputChannels", 78 }, { "effGetNumMidiOutputChannels", 79 },
        { "kVstPinIsActive", 1 }, { "kVstPinIsStereo", 2 }, { "kVstPinUseSpeaker", 4 },
    };
    // at() throws for a name that the table lacks, which fails the test rather than comparing with
    // a default of 0.
    for (const auto& r : real)
        EXPECT_EQ (r.value, constants.at (r.name)) << r.name;
}

// A name the wrapper uses that FST knows only by placeholder reaches hosts as a
// number they never send or understand. A newer JUCE naming more of the interface
// fails here until the name is added to the table above.
TEST (Vst2Interface, NoNameTheWrapperUsesIsAPlaceholder)
{
    for (const char* file : { "/juce_audio_plugin_client/VST/juce_VST_Wrapper.cpp",
                              "/juce_audio_processors/format_types/juce_VSTCommon.h" })
    {
        // Matches bit flags such as effFlagsHasEditor, kVstPinIsActive, kVstTransportPlaying and
        // kVstTempoValid, for which 0 can never be a real value.
        static const std::regex flagName ("effFlags[A-Za-z]+|kVst(Pin|Transport)[A-Za-z]+|kVst[A-Za-z]+Valid");
        const auto names = namesUsedIn (GRAVELIN_JUCE_MODULES_DIR + std::string (file));
        // With a wrong path the set would be empty and the loop below would pass without having
        // checked a single name.
        ASSERT_FALSE (names.empty()) << file;
        for (const auto& name : names)
        {
            // These two exemptions come first, because a type is not in the table and a surround
            // name may properly have a placeholder value.
            if (types.count (name) != 0 || isLeftAsPlaceholder (name))
                continue;
            // Uses find and a non-fatal failure, so that one run lists every missing name of a
            // file instead of stopping at the first.
            const auto found = constants.find (name);
            if (found == constants.end())
                ADD_FAILURE() << file << " uses Vst2::" << name << ", which the table does not list";
            else
                EXPECT_LT (found->second, firstPlaceholder) << name;
            // FST's unknown flags are 0, which sets nothing.
            if (found != constants.end() && std::regex_match (name, flagName))
            {
                // The limit check above cannot catch this, since 0 is below 100000. It is kept to
                // flags because 0 is a proper value elsewhere: effOpen and audioMasterAutomate are
                // both 0.
                EXPECT_NE (0, found->second) << name;
            }
        }
    }
}
