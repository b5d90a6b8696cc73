#include "engine/scene_loader.h"

#include "engine/engine.h"
#include "platform/log.h"

namespace ts {

namespace {
// A background load reports progress over this many frames before the scene is swapped in,
// so loading screens get to draw their bar.
constexpr int kBackgroundFrames = 4;
}  // namespace

void SceneLoader::Register(int number, std::string name, std::function<void()> build) {
  for (auto& e : scenes_) {
    if (e.number == number || e.name == name) {
      e = {number, std::move(name), std::move(build)};
      return;
    }
  }
  scenes_.push_back({number, std::move(name), std::move(build)});
}

bool SceneLoader::RequestLoad(std::string_view name, std::shared_ptr<AsyncLoad> progress) {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return Request(i, std::move(progress));
  Log::Error("LoadScene: no scene named '{}'", name);
  return false;
}

bool SceneLoader::RequestLoad(int number, std::shared_ptr<AsyncLoad> progress) {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].number == number) return Request(i, std::move(progress));
  Log::Error("LoadScene: no scene number {}", number);
  return false;
}

bool SceneLoader::Request(std::size_t index, std::shared_ptr<AsyncLoad> progress) {
  if (!progress && !engine_.inFrame()) {
    LoadNow(index);
    return true;
  }
  pending_.push_back({index, std::move(progress), 0});
  return true;
}

void SceneLoader::EndOfFrame() {
  if (pending_.empty()) return;
  // Foreground loads happen now; the earliest background load advances one step.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    if (!pending_[i].progress) {
      std::size_t index = pending_[i].index;
      pending_.erase(pending_.begin() + static_cast<long>(i));
      LoadNow(index);
      return;
    }
  }
  Pending& p = pending_.front();
  if (++p.frames < kBackgroundFrames) {
    SetProgress(*p.progress, 0.9 * p.frames / kBackgroundFrames, false);
    return;
  }
  Pending done = std::move(p);
  pending_.erase(pending_.begin());
  LoadNow(done.index);
  SetProgress(*done.progress, 1.0, true);
}

void SceneLoader::LoadNow(std::size_t index) {
  const Entry entry = scenes_[index];
  engine::World& world = engine_.world();
  world.DestroyLoadedScenes();
  for (auto& s : engine_.systems()) s->SceneUnloaded();
  for (auto& s : engine_.services()) s->SceneUnloaded();
  world.SetCurrentScene(entry.number);
  engine_.clock().level_load_time = engine_.clock().time;
  active_ = static_cast<int>(index);
  world.BeginBuild();
  if (entry.build) entry.build();
  world.EndBuild();
  Log::Info("------- scene '{}' ({}) loaded", entry.name, entry.number);
  auto listeners = loaded_;
  for (auto& [token, fn] : listeners) fn(entry.name, entry.number);
}

std::string SceneLoader::activeName() const {
  return active_ >= 0 ? scenes_[static_cast<std::size_t>(active_)].name : std::string();
}

int SceneLoader::activeNumber() const {
  return active_ >= 0 ? scenes_[static_cast<std::size_t>(active_)].number : -1;
}

int SceneLoader::AddLoaded(std::function<void(const std::string&, int)> fn) {
  loaded_.emplace_back(next_token_, std::move(fn));
  return next_token_++;
}

void SceneLoader::RemoveLoaded(int token) {
  std::erase_if(loaded_, [token](const auto& p) { return p.first == token; });
}

namespace SceneManager {

void Register(int number, std::string name, std::function<void()> build) {
  engine::Engine::Get().scenes().Register(number, std::move(name), std::move(build));
}
bool LoadScene(std::string_view name) {
  return engine::Engine::Get().scenes().RequestLoad(name, nullptr);
}
bool LoadScene(int number) {
  return engine::Engine::Get().scenes().RequestLoad(number, nullptr);
}
std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name) {
  auto p = std::make_shared<AsyncLoad>();
  if (!engine::Engine::Get().scenes().RequestLoad(name, p)) return nullptr;
  return p;
}
std::shared_ptr<AsyncLoad> LoadSceneAsync(int number) {
  auto p = std::make_shared<AsyncLoad>();
  if (!engine::Engine::Get().scenes().RequestLoad(number, p)) return nullptr;
  return p;
}
std::string activeSceneName() {
  return engine::Engine::Get().scenes().activeName();
}
int activeSceneNumber() {
  return engine::Engine::Get().scenes().activeNumber();
}
int AddSceneLoaded(std::function<void(const std::string&, int)> fn) {
  return engine::Engine::Get().scenes().AddLoaded(std::move(fn));
}
void RemoveSceneLoaded(int token) {
  engine::Engine::Get().scenes().RemoveLoaded(token);
}

}  // namespace SceneManager
}  // namespace ts
