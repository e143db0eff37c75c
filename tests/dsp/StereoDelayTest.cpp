#include "dsp/StereoDelay.h"

#include <gtest/gtest.h>
