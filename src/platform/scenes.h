// Scenes by number and name, loaded in the foreground or the background.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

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

namespace SceneManager {

// The builder creates the scene's objects; it runs inside a build, so behaviours are woken
// only after the whole scene exists.
void Register(int number, std::string name, std::function<void()> build);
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
