#include "OstrelResizeCorner.h"

void OstrelResizeCorner::paint (juce::Graphics& g)
{
    getLookAndFeel().drawCornerResizer (g, getWidth(), getHeight(),
                                        isMouseOverOrDragging(), isMouseButtonDown());
}
