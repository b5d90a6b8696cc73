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
  bool RequestLoad(std::string_view name, std::shared_ptr<AsyncLoad> progress);
  bool RequestLoad(int number, std::shared_ptr<AsyncLoad> progress);
  // Called at the end of every frame: advances background loads and performs a due load.
  void EndOfFrame();
  // Loads at once (used outside frames, and by EndOfFrame).
  void LoadNow(std::size_t index);

  std::string activeName() const;
  int activeNumber() const;
  int AddLoaded(std::function<void(const std::string&, int)> fn);
  void RemoveLoaded(int token);

 private:
  struct Entry {
    int number;
    std::string name;
    std::function<void()> build;
  };
  struct Pending {
    std::size_t index;
    std::shared_ptr<AsyncLoad> progress;  // null for a foreground load
    int frames = 0;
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
