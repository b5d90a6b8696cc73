// Numbers a designer tunes for the race: the bike line-up and the day and night looks. They are
// a C++ table rather than a data file: fifteen rows of a few values each, read at start-up.
#pragma once

#include <array>

#include "platform/color.h"

namespace ts::content {

struct BikeLook {
  const char* name;
  float Maxspeed;  // base of the booster speed, world units per second
  Color paint;     // tank and frame
  Color trim;      // fairing and wheel rims
  double length;   // wheelbase, world units
};

inline constexpr int kBikeCount = 15;
const std::array<BikeLook, kBikeCount>& BikeTable();

struct RaceLook {
  Color ambient, fog, sun;
  double sunIntensity;
  double fogStart, fogEnd;
};

const RaceLook& DayLook();
// The night colours the interface applies at race start (ambient, fog, sun).
const RaceLook& NightLook();

}  // namespace ts::content
