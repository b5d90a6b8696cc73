// SPDX-License-Identifier: MIT
#include "engine/scene_loader.h"

#include <algorithm>

#include "engine/engine.h"
#include "platform/log.h"

namespace ts {

namespace {
// A background load reports progress over this many frames before the scene is swapped in,
// so loading screens get to draw their bar.
constexpr int kBackgroundFrames = 4;
}  // namespace

void SceneLoader::Register(int number, std::string name, std::function<void()> build) {
  // One step, run at the swap: the whole build in the frame that swaps the scene in.
  std::vector<SceneStep> steps;
  steps.push_back({std::move(build), true});
  RegisterSteps(number, std::move(name), std::move(steps));
}

void SceneLoader::RegisterSteps(int number, std::string name, std::vector<SceneStep> steps) {
  // An entry that shares the number or the name is replaced in its place and none is ever erased,
  // because pending_ and active_ refer to scenes by index.
  for (auto& e : scenes_) {
    if (e.number == number || e.name == name) {
      e = {number, std::move(name), std::move(steps)};
      return;
    }
  }
  scenes_.push_back({number, std::move(name), std::move(steps)});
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

// A foreground load asked for during a frame waits for EndOfFrame, so the scene is not torn down
// under the code that is asking. A load with a progress object is queued even outside a frame.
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
    // A foreground load goes ahead of background ones wherever it stands in the queue, and ends
    // this frame's work.
    if (!pending_[i].progress) {
      std::size_t index = pending_[i].index;
      // Removed before LoadNow, which walks pending_ and runs build steps and listeners that may
      // queue further loads.
      pending_.erase(pending_.begin() + static_cast<long>(i));
      LoadNow(index);
      return;
    }
  }
  Pending& p = pending_.front();
  const std::vector<SceneStep>& steps = scenes_[p.index].steps;
  // One step ahead of the swap a frame, skipping those that wait for it.
  while (p.next_step < steps.size() && steps[p.next_step].at_swap) ++p.next_step;
  const bool stepped = p.next_step < steps.size();
  if (stepped) {
    engine_.world().BeginStagedStep();
    if (steps[p.next_step].build) steps[p.next_step].build();
    engine_.world().EndStagedStep();
    ++p.next_step;
  }
  ++p.frames;
  std::size_t ahead = 0, done_ahead = 0;
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (!steps[i].at_swap) {
      ++ahead;
      if (i < p.next_step) ++done_ahead;
    }
  // A scene with no steps ahead of the swap counts as complete here, so the frame count alone
  // moves its bar: 0.225, 0.45, 0.675, then the swap in the fourth frame.
  const double share = ahead ? static_cast<double>(done_ahead) / static_cast<double>(ahead) : 1.0;
  const double frames_share = std::min(1.0, static_cast<double>(p.frames) / kBackgroundFrames);
  // The swap needs a frame that ran no step, and at least the fourth one. With six steps ahead,
  // frame two reports 0.9 * min(2/6, 2/4) = 0.3, frame six 0.9, and frame seven swaps.
  if (stepped || p.frames < kBackgroundFrames) {
    SetProgress(*p.progress, 0.9 * std::min(share, frames_share), false);
    return;
  }
  // Moved out so that progress outlives the queue entry; it is marked done last, after the build
  // and the listeners have run.
  Pending done = std::move(p);
  pending_.erase(pending_.begin());
  LoadNow(done.index, /*staged=*/true);
  SetProgress(*done.progress, 1.0, true);
}

void SceneLoader::LoadNow(std::size_t index, bool staged) {
  // A copy, because a build step may register scenes and so move or replace the entry being run.
  const Entry entry = scenes_[index];
  engine::World& world = engine_.world();
  // What a background load had staged goes with the scene it was to replace; that load starts
  // its steps again.
  if (!staged) {
    world.DiscardStaged();
    // Only the step position goes back; frames keeps its count, so the reported progress can fall
    // when the steps start over.
    for (Pending& p : pending_) p.next_step = 0;
  }
  world.DestroyLoadedScenes();
  for (auto& s : engine_.systems()) s->SceneUnloaded();
  for (auto& s : engine_.states()) s->SceneUnloaded();
  // Set before the build, so that build steps asking for the active scene or the load time get the
  // new one.
  world.SetCurrentScene(entry.number);
  engine_.clock().level_load_time = engine_.clock().time;
  active_ = static_cast<int>(index);
  world.BeginBuild();
  if (staged) world.AdoptStaged(entry.number);
  // After a background load only the at_swap steps remain to be run; otherwise all run, in
  // registration order.
  for (const SceneStep& step : entry.steps)
    if ((!staged || step.at_swap) && step.build) step.build();
  world.EndBuild();
  Log::Info("------- scene '{}' ({}) loaded", entry.name, entry.number);
  // Listeners run on a copy, so they may add or remove listeners; one removed during the round is
  // still called in it.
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
void RegisterSteps(int number, std::string name, std::vector<SceneStep> steps) {
  engine::Engine::Get().scenes().RegisterSteps(number, std::move(name), std::move(steps));
}
bool LoadScene(std::string_view name) {
  return engine::Engine::Get().scenes().RequestLoad(name, nullptr);
}
bool LoadScene(int number) {
  return engine::Engine::Get().scenes().RequestLoad(number, nullptr);
}
std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name) {
  auto p = std::make_shared<AsyncLoad>();
  // Null tells the caller that no scene has this name; nothing was queued.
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
