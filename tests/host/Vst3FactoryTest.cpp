/*
 * Loads the built VST3 binary with dlopen and compares its entry points, factory details and class
 * list with fixed expectations. Each test makes its own Module, whose constructor loads, enters
 * and fetches the factory and whose destructor undoes this in reverse. The class IDs are rebuilt
 * from two four-character codes, so a change to either code in the plug-in shows up here.
 */
#include "pluginterfaces/base/ipluginbase.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <string>

// What a VST3 host reads from the module before it creates anything: the
// factory and its classes, through the SDK's own interfaces, with no JUCE.

namespace
{
using namespace Steinberg;

// Packs four characters into one word, first character highest: "O5tl" gives 0x4f35746c. The array
// of five holds the terminating zero too, so a code of another length does not compile.
constexpr uint32 fourCharCode (const char (&code)[5])
{
    return (uint32 (uint8 (code[0])) << 24) | (uint32 (uint8 (code[1])) << 16) | (uint32 (uint8 (code[2])) << 8)
           | uint32 (uint8 (code[3]));
}

constexpr uint32 manufacturerCode = fourCharCode ("O5tl");
constexpr uint32 pluginCode = fourCharCode ("G7vn");

struct ExpectedClass
{
    const char* category;
    uint32 secondWord;
};

class Module
{
public:
    // RTLD_NOW resolves the binary's undefined functions at load time, so a missing one fails here
    // and not at its first call. ModuleEntry has to run before the factory is requested.
    Module() : handle (dlopen (GRAVELIN_VST3_BINARY, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;
        if (auto* entry = symbol<bool (*) (void*)> ("ModuleEntry"))
            entered = entry (handle);
        if (auto* get = symbol<IPluginFactory* (*)()> ("GetPluginFactory"))
            factory = get();
    }

    ~Module()
    {
        // The factory's code lives in the module, so its reference must go before ModuleExit and
        // dlclose. ModuleExit is called only to balance a ModuleEntry that returned true.
        if (factory != nullptr)
            factory->release();
        if (auto* exit = symbol<bool (*)()> ("ModuleExit"); exit != nullptr && entered)
            exit();
        if (handle != nullptr)
            dlclose (handle);
    }

    template <typename Function>
    Function symbol (const char* name) const
    {
        return handle != nullptr ? reinterpret_cast<Function> (dlsym (handle, name)) : nullptr;
    }

    void* handle;
    bool entered = false;
    IPluginFactory* factory = nullptr;
};
} // namespace

TEST (Vst3Factory, ModuleExportsTheLinuxEntryPoints)
{
    Module module;
    ASSERT_NE (nullptr, module.handle) << dlerror();
    EXPECT_NE (nullptr, module.symbol<void*> ("GetPluginFactory"));
    EXPECT_NE (nullptr, module.symbol<void*> ("ModuleExit"));
    // True only if ModuleEntry was found and succeeded, so that symbol needs no check of its own.
    EXPECT_TRUE (module.entered);
}

TEST (Vst3Factory, DescribesOstrelAudioAndTheTwoClassesInOrder)
{
    Module module;
    ASSERT_NE (nullptr, module.factory);

    PFactoryInfo info;
    ASSERT_EQ (kResultOk, module.factory->getFactoryInfo (&info));
    EXPECT_STREQ ("Ostrel Audio", info.vendor);
    EXPECT_STREQ ("", info.url);
    EXPECT_STREQ ("", info.email);
    EXPECT_EQ (PFactoryInfo::kUnicode, info.flags);

    IPluginFactory2* factory2 = nullptr;
    // A successful query adds a reference, which the release at the end gives back.
    ASSERT_EQ (kResultOk, module.factory->queryInterface (IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)));
    ASSERT_NE (nullptr, factory2);

    // Debian's JUCE 7.0.5 carries VST3 SDK 3.7.2, which has no compatibility class.
    const ExpectedClass expected[] {
        { "Audio Module Class", 0x9182faeb },
        { "Component Controller Class", 0x1234abcd },
    };
    // Fatal on a mismatch, because the loop uses the factory's class index to read expected.
    ASSERT_EQ ((int32) std::size (expected), factory2->countClasses());

    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        SCOPED_TRACE (expected[i].category);
        PClassInfo2 classInfo;
        ASSERT_EQ (kResultOk, factory2->getClassInfo2 (i, &classInfo));
        const TUID cid = INLINE_UID (0xabcdef01, expected[i].secondWord, manufacturerCode, pluginCode);
        EXPECT_EQ (0, std::memcmp (cid, classInfo.cid, sizeof (TUID)));
        EXPECT_EQ (PClassInfo::kManyInstances, classInfo.cardinality);
        EXPECT_STREQ (expected[i].category, classInfo.category);
        EXPECT_STREQ ("Gravelin", classInfo.name);
        EXPECT_EQ (0u, classInfo.classFlags);
        EXPECT_STREQ ("Fx", classInfo.subCategories);
        EXPECT_STREQ ("Ostrel Audio", classInfo.vendor);
        EXPECT_STREQ ("1.0", classInfo.version);
        EXPECT_STREQ ("VST 3.7.2", classInfo.sdkVersion);
    }
    factory2->release();
}
