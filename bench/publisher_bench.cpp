// Publisher scenario: the whole start from the loader to the menu with the publisher layer and
// the bundled documents, on a second start (the welcome gift given), headless as sim runs it.
#include <chrono>

#include "bench/bench.h"
#include "content/publisher_data.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/headless/test_context.h"
#include "engine/physics/physics_system.h"
#include "engine/web/web_system.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/time.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Wall milliseconds from the engine's creation to the menu scene's first frame; the game time
// it took and the frames go beside them.
Result StartToMenu() {
  Result r;
  std::vector<double> game_seconds, frames;
  for (int run = 0; run < 15; ++run) {
    const auto start = Clock::now();
    engine::TestContext ctx(1, nullptr, 1.0 / 60.0);
    engine::AddAudioSystem(ctx.engine(), false);
    engine::AddPhysicsSystem(ctx.engine());
    engine::WebSystem& web = engine::AddWebSystem(ctx.engine(), false, engine::NetworkMode::Off);
    web.SetLocalRoot(content::BundledPublisherDir());
    web.settings().background_decode = false;
    content::RegisterAll();
    PlayerPrefs::SetString("IsGotWelcomeGift", "true");
    SceneManager::LoadScene(content::kLoaderScene);
    int n = 0;
    while (SceneManager::activeSceneNumber() != content::kMenuScene && n < 60 * 20) {
      ctx.StepFrames(1);
      ++n;
    }
    ctx.StepFrames(1);  // the menu's first frame: its pages start
    r.samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    game_seconds.push_back(Time::time());
    frames.push_back(n + 1);
  }
  r.extra["game_seconds_median"] = Median(game_seconds);
  r.extra["frames_median"] = Median(frames);
  r.extra["target_ms"] = 500;
  return r;
}

}  // namespace

void RegisterPublisherScenarios() {
  Register({"start-to-menu", "ms",
            "loader to menu with the publisher layer and the bundled documents, gift given",
            StartToMenu});
}

}  // namespace ts::bench
