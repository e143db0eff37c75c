#include "SlopeFilter.h"

void SlopeFilter::setType (int type)
{
    if (type != 0 && type != 1)
        return;

    for (auto& filter : filters)
        filter.setType (type == 1 ? Filter::lowPass : Filter::highPass);

    firstOrder.setType (type == 1 ? FirstOrderFilter::lowPass : FirstOrderFilter::highPass);
}

void SlopeFilter::setFrequency (double hz)
{
    for (auto& filter : filters)
        filter.setFrequency (hz);

    firstOrder.setFrequency (hz);
}

void SlopeFilter::setSampleRate (double sampleRate)
{
    blender.setSampleRate (sampleRate);

    for (auto& filter : filters)
        filter.prepare (sampleRate);

    firstOrder.prepare (sampleRate);
}

void SlopeFilter::saveState (double* out) const noexcept
{
    for (const auto& f : filters)
        for (const auto& m : { f.leftMemory, f.rightMemory })
        {
            *out++ = m.x1;
            *out++ = m.x2;
            *out++ = m.y1;
            *out++ = m.y2;
        }

    for (double v : { firstOrder.leftX1, firstOrder.leftY1, firstOrder.rightX1, firstOrder.rightY1 })
        *out++ = v;
    for (const auto& w : blender.weights)
        *out++ = w.current;
}
