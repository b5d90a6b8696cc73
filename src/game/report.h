// SPDX-License-Identifier: MIT
// The JSON report of a run: the race's state, its interface, menus and publisher layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/race_setup.h"

namespace ts::engine {
class Engine;
}

namespace ts::game {

// A scene load during a run, at the run time it happened.
struct SceneLoad {
  std::string name;
  int number = 0;
  double run_time = 0;
};

// The report's fields are a contract read by other tools: add, never rename. Parts of the
// game that do not exist yet report null.
nlohmann::ordered_json BuildReport(engine::Engine& game, const RaceOptions& opt, std::int64_t frames,
                                   double sim_seconds, double wall_seconds,
                                   const std::vector<SceneLoad>* scenes = nullptr);

}  // namespace ts::game
