// SPDX-License-Identifier: MIT
// The running game's seeded random source (never a global rand()).
#pragma once

#include "platform/math.h"

namespace ts::Random {

// Whole number in [min, max); min when max <= min.
int Range(int min, int max);
// Real number in [min, max], both ends included.
float Range(float min, float max);
double Range(double min, double max);
// Real number in [0, 1].
double value();
Vec3 onUnitSphere();
Vec3 insideUnitSphere();

}  // namespace ts::Random
