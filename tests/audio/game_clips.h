// SPDX-License-Identifier: MIT
// The game's own clips (data/sounds.json and its scores, read by the game's table registry),
// installed in the clip library: the synthesiser and the device are tried on what the game
// plays.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/tables.h"
#include "platform/sound_recipe.h"

namespace ts::testing {

inline const std::vector<SoundClipRow>& GameClips() {
  static const std::vector<SoundClipRow> rows = [] {
    content::GameTables t;
    std::vector<std::string> errors;
    if (!content::LoadTables(TS_DATA_DIR, t, errors))
      ADD_FAILURE() << "the shipped tables do not load: " << ::testing::PrintToString(errors);
    AudioClips::UseTable(t.clips);
    return t.clips;
  }();
  return rows;
}

}  // namespace ts::testing
