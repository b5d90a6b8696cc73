// SPDX-License-Identifier: MIT
// The race's day and night looks. The bike line-up is a data table (content/design_tables.h).
#pragma once

#include "platform/color.h"

namespace ts::content {

struct RaceLook {
  Color ambient, fog, sun;
  double sunIntensity;
  double fogStart, fogEnd;
};

const RaceLook& DayLook();
// The night colours the interface applies at race start (ambient, fog, sun).
const RaceLook& NightLook();

}  // namespace ts::content
