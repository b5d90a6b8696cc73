// SPDX-License-Identifier: MIT
// The player's screenshots (F12 in a window): PNG files named by the local date and time in a
// folder of the player's pictures.
#pragma once

#include <ctime>
#include <string>

namespace ts {
class Texture;
}

namespace ts::engine {

// $XDG_PICTURES_DIR/Throttlestorm; without that variable the pictures folder named in
// user-dirs.dirs (under $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures/Throttlestorm.
std::string ScreenshotFolder();
// "throttlestorm-2027-01-04_10-15-30.png" for that local time.
std::string ScreenshotFileName(std::time_t when);
// Writes `picture` into ScreenshotFolder() (made when missing) under a name no file has yet
// ("...-2.png" for a second one in the same second). Returns the path written, or "" after one
// logged warning saying why.
std::string WriteScreenshot(const Texture& picture, std::time_t when);

}  // namespace ts::engine
