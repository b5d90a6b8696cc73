#include "app/sim_report.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/store.h"

namespace ts::app {

void PrepareRace(const SimOptions&) {
  // The race-mode flags arrive with the race; nothing to set in an empty race scene.
}

nlohmann::ordered_json BuildReport(engine::Engine& game, const SimOptions& opt,
                                   std::int64_t frames, double wall_seconds) {
  using json = nlohmann::ordered_json;
  json r;
  r["seed"] = opt.seed;
  r["mode"] = opt.mode;
  r["mission"] = opt.mission;
  r["bike"] = opt.bike;
  r["night"] = opt.night;
  r["two_way"] = opt.two_way;
  r["frames"] = frames;
  r["sim_seconds"] = static_cast<double>(frames) * opt.frame_dt;
  r["game_seconds"] = game.clock().time;
  r["physics_steps"] = game.clock().physics_steps;
  r["wall_seconds"] = wall_seconds;
  r["state_hash"] = fmt::format("{:016x}", game.StateHash());
  json statics;
  for (const char* cls :
       {"Gamecontrol", "UIcontrol", "Menupage", "AIcontrol", "Upgradepage", "AIvehilcecontrol"})
    statics[cls] = nullptr;
  r["statics"] = statics;
  r["player"] = nullptr;
  r["ui"] = nullptr;
  r["traffic"] = nullptr;
  r["enemies"] = nullptr;
  json store = json::object();
  for (auto& [key, value] : game.store().Entries()) {
    if (const int* n = std::get_if<int>(&value))
      store[key] = *n;
    else
      store[key] = std::get<std::string>(value);
  }
  r["store"] = store;
  return r;
}

}  // namespace ts::app
