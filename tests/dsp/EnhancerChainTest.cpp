#include "dsp/EnhancerChain.h"

#include <gtest/gtest.h>
