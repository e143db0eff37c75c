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
