#include "processor/Template01AudioProcessor.h"

#include "../tests/controls/RepaintRecorder.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int positionKnobIndex = 7;
constexpr int meterIndex = 12;

/** An open editor drawn the way its window draws a frame: only the region its children
    asked to repaint, composed through their image caches. */
struct OpenEditor
{
    explicit OpenEditor (double scale)
    {
        processor.parameterManager.valueTreeState.state.setProperty ("scale_fac_id", scale, nullptr);
        editor.reset (processor.createEditor());
        editor->setVisible (true); // repaints reach an invisible top-level no further
        dirty = &RepaintRecorder::attachTo (*editor);
        draw (editor->getLocalBounds());
    }

    juce::Component& child (int index) { return *editor->getChildComponent (0)->getChildComponent (index); }

    /** As the window does it: into its kept image (as large as the largest region so far) at
        the region's offset, clipped to the region. */
    void draw (juce::RectangleList<int> region)
    {
        const auto area = region.getBounds();
        if (frame.getWidth() < area.getWidth() || frame.getHeight() < area.getHeight())
            frame = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

        region.offsetAll (-area.getPosition());
        juce::LowLevelGraphicsSoftwareRenderer context (frame, -area.getPosition(), region);
        juce::Graphics g (context);
        editor->paintEntireComponent (g, true);
    }

    /** Draws whatever the children asked for since the last frame. */
    void drawDirty()
    {
        draw (dirty->areas);
        dirty->areas.clear();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    Template01AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Image frame;
    RepaintRecorder* dirty = nullptr;
};

// What every 20 ms cost while the meter and the Position knob repainted all of themselves.
void wholeMeterAndKnob (benchmark::State& state)
{
    OpenEditor open ((double) state.range (0));

    for (auto _ : state)
    {
        open.child (meterIndex).repaint();
        open.child (positionKnobIndex).repaint();
        open.drawDirty();
    }
}

// A moving level: one tick up on the left row (tick and peak), one tick down on the right.
void twoTickStrips (benchmark::State& state)
{
    OpenEditor open ((double) state.range (0));
    auto& meter = open.child (meterIndex);

    for (auto _ : state)
    {
        meter.repaint (24 * 8 + 15, 0, 14, 17);
        meter.repaint (12 * 8 + 15, 64 - 17, 6, 17);
        open.drawDirty();
    }
}

BENCHMARK (wholeMeterAndKnob)->ArgName ("scale")->Arg (1)->Arg (3)->Unit (benchmark::kMicrosecond);
BENCHMARK (twoTickStrips)->ArgName ("scale")->Arg (1)->Arg (3)->Unit (benchmark::kMicrosecond);
} // namespace
