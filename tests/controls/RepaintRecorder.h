#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Takes the place of a component's image cache and records every area the component
    asks to have redrawn, so a test sees repaint requests without a window. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    /** The component owns the recorder from then on. */
    static RepaintRecorder& attachTo (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setCachedComponentImage (recorder);
        recorder->areas.clear();
        return *recorder;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }

    void releaseResources() override {}

    juce::RectangleList<int> areas;

private:
    explicit RepaintRecorder (juce::Component& c) : owner (c) {}

    juce::Component& owner;
};
