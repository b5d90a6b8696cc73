// SPDX-License-Identifier: MIT
// The stand-in services' own file, beside the player's progress: the push service's player id,
// token, scheduled notifications and tray, and the play-games account, achievements and scores.
// The progress store keeps only the game's own keys; everything a service would keep on its
// servers or in its app lives here. With `--store PATH` it is `PATH.services.db`, opened (and
// moved aside when unreadable, never when merely locked) exactly as the progress store is;
// without one it is kept in memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/settings_store.h"

namespace ts::engine {

class ServicesFile : public GameState {
 public:
  ServicesFile() : store_(std::make_unique<MemoryStore>()) {}

  // The services file of the progress file at `progress_path`.
  static std::string PathFor(const std::string& progress_path) {
    return progress_path + ".services.db";
  }
  void Open(const std::string& progress_path, int busy_wait_ms = kStoreBusyWaitMs);
  void Use(std::unique_ptr<Store> store) { store_ = std::move(store); }
  Store& store() { return *store_; }

  std::string Text(std::string_view key);
  void SetText(std::string_view key, std::string_view value);
  // A JSON value kept as text; `fallback` when absent or not JSON (logged).
  nlohmann::json Json(std::string_view key, nlohmann::json fallback);
  void SetJson(std::string_view key, const nlohmann::json& value);

 private:
  std::unique_ptr<Store> store_;
};

}  // namespace ts::engine
