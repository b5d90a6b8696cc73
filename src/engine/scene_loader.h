// SPDX-License-Identifier: MIT
// Scene registry and loading. A load replaces every object not kept across loads; class-level
// values are plain statics and are never touched.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scenes.h"

namespace ts {
namespace engine {
class Engine;
}

class SceneLoader {
 public:
  explicit SceneLoader(engine::Engine& engine) : engine_(engine) {}

  void Register(int number, std::string name, std::function<void()> build);
  void RegisterSteps(int number, std::string name, std::vector<SceneStep> steps);
  bool RequestLoad(std::string_view name, std::shared_ptr<AsyncLoad> progress);
  bool RequestLoad(int number, std::shared_ptr<AsyncLoad> progress);
  // Called at the end of every frame: advances background loads and performs a due load.
  void EndOfFrame();
  // Loads at once (used outside frames, and by EndOfFrame). With `staged` the steps not run at
  // the swap were run by a background load and their objects are adopted.
  void LoadNow(std::size_t index, bool staged = false);

  std::string activeName() const;
  int activeNumber() const;
  int AddLoaded(std::function<void(const std::string&, int)> fn);
  void RemoveLoaded(int token);

 private:
  struct Entry {
    int number;
    std::string name;
    std::vector<SceneStep> steps;
  };
  struct Pending {
    std::size_t index;
    std::shared_ptr<AsyncLoad> progress;  // null for a foreground load
    int frames = 0;
    std::size_t next_step = 0;  // the next step a background load runs ahead of the swap
  };
  bool Request(std::size_t index, std::shared_ptr<AsyncLoad> progress);
  static void SetProgress(AsyncLoad& a, double p, bool done) {
    a.progress_ = p;
    a.done_ = done;
  }

  engine::Engine& engine_;
  std::vector<Entry> scenes_;
  std::vector<Pending> pending_;
  int active_ = -1;  // index into scenes_
  int next_token_ = 1;
  std::vector<std::pair<int, std::function<void(const std::string&, int)>>> loaded_;
};

}  // namespace ts
