#include "OstrelMeterControl.h"

OstrelMeterControl::OstrelMeterControl (ValueSetter& source) : levelSource (source)
{
    startTimer (20);
}

OstrelMeterControl::~OstrelMeterControl() = default;

void OstrelMeterControl::timerCallback()
{
    repaint();
}
