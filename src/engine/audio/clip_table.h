// SPDX-License-Identifier: MIT
// The clips the library can make: the rows the game's sound table installed
// (AudioClips::UseTable). The library holds no clip of its own.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/sound_recipe.h"

namespace ts::engine {

using Recipe = SoundRecipe;
using ClipEntry = SoundClipRow;

// The installed rows; empty until the game installs its table. A span stays valid until the
// next install.
std::span<const ClipEntry> ClipTable();
const ClipEntry* FindClipEntry(std::string_view name);

}  // namespace ts::engine
