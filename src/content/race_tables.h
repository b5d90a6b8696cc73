// SPDX-License-Identifier: MIT
// The race's day and night looks (data/race_looks.json). The bike line-up is a data table too
// (content/design_tables.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/color.h"

namespace ts::content {

struct RaceLook {
  Color ambient, fog, sun;
  double sunIntensity = 1;
  double fogStart = 0, fogEnd = 1000;  // world units from the camera
};

struct RaceLooks {
  RaceLook day, night;
};

// Reads race_looks.json in `dir` (content/tables.h reads every table); false with one line per
// problem naming the file, the look and the field.
bool LoadRaceLooks(const std::filesystem::path& dir, RaceLooks& out,
                   std::vector<std::string>& errors);

// The looks of the tables in use; a neutral grey look when the tables cannot be loaded.
const RaceLook& DayLook();
// The night colours the interface applies at race start (ambient, fog, sun).
const RaceLook& NightLook();

}  // namespace ts::content
