// Pictures the race interface draws from code: countdown numbers and the cracked glass.
#pragma once

#include <string_view>

#include "platform/sprite.h"

namespace ts::content {

// Big blocky characters ("3", "2", "1", "GO") in white, for an image to tint.
Sprite BlockText(std::string_view text);
// White cracks spreading from an impact point, on a clear background.
Sprite CrackedGlass();

}  // namespace ts::content
