// SPDX-License-Identifier: MIT
// Scenes by number and name, loaded in the foreground or the background.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

// Progress of a background load; the scene replaces the current one when progress reaches 1.
class AsyncLoad {
 public:
  double progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class SceneLoader;
  double progress_ = 0;
  bool done_ = false;
};

// One step of a scene built in steps (SceneManager::RegisterSteps).
struct SceneStep {
  std::function<void()> build;
  // Runs when the scene is swapped in, after the scene before it is gone: what sets the scene's
  // look and class-level values, which the scene still on screen must keep until then.
  bool at_swap = false;
};

namespace SceneManager {

// The builder creates the scene's objects; it runs inside a build, so behaviours are woken
// only after the whole scene exists.
void Register(int number, std::string name, std::function<void()> build);
// A scene built in steps. A foreground load runs them all, in order; a background load runs one
// step a frame while the current scene goes on (the new objects wait out of sight, not woken),
// then swaps the scene in and runs the `at_swap` steps, so no frame pays for the whole build.
void RegisterSteps(int number, std::string name, std::vector<SceneStep> steps);
// Loads at the end of the current frame (at once when no frame is running).
// Unknown scenes log an error and change nothing.
bool LoadScene(std::string_view name);
bool LoadScene(int number);
// Loads over the next frames; progress climbs to 1 when the scene is in place.
std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
std::shared_ptr<AsyncLoad> LoadSceneAsync(int number);
std::string activeSceneName();
int activeSceneNumber();
// Called after a scene's objects are created and woken, before their first Start.
int AddSceneLoaded(std::function<void(const std::string& name, int number)> fn);
void RemoveSceneLoaded(int token);

}  // namespace SceneManager
}  // namespace ts
