// SPDX-License-Identifier: MIT
// Pictures the race interface draws from code: countdown numbers, the cracked glass and the
// mission targets.
#pragma once

#include <string_view>

#include "platform/sprite.h"

namespace ts::content {

// Big blocky characters ("3", "2", "1", "GO") in white, for an image to tint.
Sprite BlockText(std::string_view text);
// White cracks spreading from an impact point, on a clear background.
Sprite CrackedGlass();

// A main mission target in white side view, for the target icon to tint.
enum class TargetPicture { Rider, PoliceCar, PetrolTanker, Helicopter };
Sprite Target(TargetPicture kind);

}  // namespace ts::content
