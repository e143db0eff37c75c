#include "HostedPlugin.h"

#include <iostream>

namespace
{
    juce::File pluginDll;

    // The host keeps its state as XML: one base64 child per VST3 interface.
    const juce::String hostStateTag ("VST3PluginState");
    const juce::String componentTag ("IComponent");
}

namespace HostedPlugin
{
    void setFile (const juce::File& dll)
    {
        pluginDll = dll;
    }

    juce::File getFile()
    {
        return pluginDll;
    }

    juce::OwnedArray<juce::PluginDescription> scan()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, pluginDll.getFullPathName());
        return found;
    }

    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize)
    {
        auto found = scan();

        if (found.isEmpty())
        {
            std::cerr << "no VST3 plug-in found in " << pluginDll.getFullPathName() << std::endl;
            std::exit (2);
        }

        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);

        if (instance == nullptr)
        {
            std::cerr << "cannot create the plug-in: " << error << std::endl;
            std::exit (2);
        }

        return instance;
    }

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::MemoryBlock getProcessorState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);

        juce::MemoryBlock component;
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (xml == nullptr || ! xml->hasTagName (hostStateTag))
            return component;

        if (auto* child = xml->getChildByName (componentTag))
            component.fromBase64Encoding (child->getAllSubText());

        // The blob is "VC2!", a 32-bit length, that many bytes of XML and a zero byte.
        if (component.getSize() < 8)
            return component;

        const auto blobSize = 8 + (size_t) juce::ByteOrder::littleEndianInt (component.begin() + 4) + 1;

        if (blobSize <= component.getSize())
            component.setSize (blobSize);

        return component;
    }

    void setProcessorState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& blob)
    {
        juce::XmlElement xml (hostStateTag);
        xml.createNewChildElement (componentTag)->addTextElement (blob.toBase64Encoding());

        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (xml, hostState);
        instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
    }
}
