// SPDX-License-Identifier: MIT
// A whole game for a fixture, built as sim builds it (game::BuildGame, headless) and stepped at
// the fixture's frame time, with every class-level value as a fresh process has it.
#pragma once

#include <cstdint>

#include "content/race_statics.h"
#include "engine/testing/test_context.h"
#include "game/game.h"

namespace ts::testing {

inline engine::TestContext BuiltGame(std::uint64_t seed, double frame_dt,
                                     game::GameOptions options = {}) {
  options.seed = seed;
  engine::TestContext ctx(game::BuildGame(options).engine, frame_dt);
  content::ResetAllStatics();
  return ctx;
}

// The options of a headless game whose widgets a test presses with pointer and keys.
inline game::GameOptions WithInterface() {
  game::GameOptions o;
  o.interface = true;
  return o;
}

}  // namespace ts::testing
