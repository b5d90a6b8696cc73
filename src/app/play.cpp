// throttlestorm play: the game in a window.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "app/autopilot.h"
#include "app/cli.h"
#include "app/input_script.h"
#include "app/sim_report.h"
#include "content/scenes.h"
#include "content/showroom.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/gfx/render_system.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/store.h"
#include "engine/ui/ui_system.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace ts::app {

namespace {

constexpr const char* kPlayUsage = R"(usage: throttlestorm play [FLAGS]

Opens the game window (SDL_VIDEODRIVER=offscreen draws without a display).

  --windowed          in a window (the default)
  --fullscreen        full screen on the desktop's resolution (F11 or Alt+Enter toggles)
  --store PATH        stored settings file (default: the player's progress file)
  --data DIR          the designer tables (default: the source tree's data/, else the
                      installed copy)
  --screenshot FILE   write the last frame to FILE as PNG and exit; each frame then advances
                      the game by exactly 1/60 s, so the picture is repeatable
  --frames N          stop after N frames (default with --screenshot: 1)
  --scene NAME        the scene to open (default Ingame, the race; Showroom shows the
                      drawing and widget showcase)
  --night             a night race
  --two-way           two-way traffic
  --autopilot         the bike rides itself by tilt, as in sim --autopilot
  --unhurt            the bike ignores every contact
  --far-view          a long camera lens, for pictures of the traffic ahead
  --bike N            bike number 1..15 (default 1)
  --place TAG:X:Z     a body tagged TAG on the road at (X, Z) (as in sim; repeatable)
  --input FILE        presses handlers, keys and tilt from a sim input script, on the
                      window's clock (with --screenshot: frames x 1/60 s)
)";

// Plays a sim input script into a windowed game: handlers by name, key presses, tilt.
class ScriptPlayer : public Component {
 public:
  std::vector<ScriptEvent> events;
  void Update() override {
    engine::InputState& input = engine::Engine::Get().input();
    for (Key k : release_) input.Release(k);
    release_.clear();
    while (next_ < events.size() && events[next_].time <= clock_ + 1e-9) {
      const ScriptEvent& ev = events[next_++];
      if (ev.kind == ScriptEvent::Kind::Tilt) {
        input.acceleration.x = ev.tilt;
      } else if (ev.kind == ScriptEvent::Kind::Key) {
        input.Press(ev.key);
        release_.push_back(ev.key);
      } else if (!PressScriptHandler(ev.handler)) {
        Log::Warning("play: nothing answers '{}' (line {})", ev.handler, ev.line);
      }
    }
    clock_ += Time::unscaledDeltaTime();
  }

 private:
  std::size_t next_ = 0;
  double clock_ = 0;
  std::vector<Key> release_;
};

}  // namespace

int RunPlay(const std::vector<std::string>& args) {
  engine::WindowOptions window;
  engine::LoopOptions loop;
  std::optional<std::string> store_path;
  std::string scene = content::kRaceSceneName;
  bool night = false, autopilot = false, unhurt = false, far_view = false;
  int bike = 1;
  std::vector<ScriptEvent> events;
  SimOptions placed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      fmt::print("{}", kPlayUsage);
      return 0;
    } else if (a == "--windowed") {
      window.fullscreen = false;
    } else if (a == "--fullscreen") {
      window.fullscreen = true;
    } else if (a == "--store") {
      if (!value(v) || v.empty()) return UsageError("play", "--store needs a path");
      store_path = v;
    } else if (a == "--data") {
      if (!value(v)) return UsageError("play", "--data needs a directory");
      if (!UseDataFlag("play", v)) return kUsageError;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return UsageError("play", "--screenshot needs a file");
      loop.screenshot = v;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > 100'000'000)
        return UsageError("play", "--frames needs a whole number of frames, 1 or more");
      loop.frames = n;
    } else if (a == "--scene") {
      if (!value(v) || v.empty()) return UsageError("play", "--scene needs a scene name");
      scene = v;
    } else if (a == "--input") {
      std::string text, error;
      if (!value(v) || v.empty()) return UsageError("play", "--input needs a file");
      std::ifstream in(v, std::ios::binary);
      if (!in) {
        fmt::print(stderr, "{}: cannot read the input script\n", v);
        return kUsageError;
      }
      text.assign(std::istreambuf_iterator<char>(in), {});
      if (!ParseInputScript(v, text, events, error)) {
        fmt::print(stderr, "{}\n", error);
        return kUsageError;
      }
    } else if (a == "--place") {
      SimOptions::Placed p;
      const auto c1 = value(v) ? v.find(':') : std::string::npos;
      const auto c2 = c1 == std::string::npos ? c1 : v.find(':', c1 + 1);
      if (c2 == std::string::npos || c1 == 0 || !ParseDouble(v.substr(c1 + 1, c2 - c1 - 1), p.x) ||
          !ParseDouble(v.substr(c2 + 1), p.z))
        return UsageError("play", "--place needs TAG:X:Z, for example barricade:0:300");
      p.tag = v.substr(0, c1);
      placed.place.push_back(p);
    } else if (a == "--night") {
      night = true;
    } else if (a == "--two-way") {
      Menupage::Checkistwoway = true;
    } else if (a == "--autopilot") {
      autopilot = true;
    } else if (a == "--unhurt") {
      unhurt = true;
    } else if (a == "--far-view") {
      far_view = true;
    } else if (a == "--bike") {
      long long n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > 15)
        return UsageError("play", "--bike needs a bike number from 1 to 15");
      bike = static_cast<int>(n);
    } else {
      return UsageError("play", fmt::format("unknown flag '{}'", a));
    }
  }
  if (!loop.screenshot.empty()) loop.fixed_frame_dt = 1.0 / 60.0;
  if (!LoadDesignTablesOrExplain("play")) return kDataError;

  // The clips are made on worker threads while the window opens and the race builds.
  AudioClips::StartPreload();
  engine::Engine game(engine::OpenStore(store_path ? *store_path : engine::DefaultStorePath()),
                      /*seed=*/1);
  std::string error;
  engine::RenderSystem* renderer = engine::AddRenderSystem(game, window, &error);
  if (!renderer) {
    fmt::print(stderr, "throttlestorm play: no game window: {}\n", error);
    return 1;
  }
  // Input first: the interface reads the input it leaves for the frame.
  engine::AddInputSystem(game);
  engine::AddAudioSystem(game, /*use_device=*/true);
  engine::AddPhysicsSystem(game);
  engine::AddUiSystem(game);
  content::RegisterAll();
  // Until the menu scene exists, play does what the menu would before a race: first-run
  // progress, the race's look and bike, then the race itself.
  Upgradepage::Initializedata();
  Menupage::Nightmode = night;
  Upgradepage::Bikeindexvalue = bike - 1;
  if (!SceneManager::LoadScene(scene)) {
    fmt::print(stderr, "throttlestorm play: no scene named '{}'\n", scene);
    return 2;
  }
  PlaceBodies(placed);
  if (autopilot || unhurt || far_view)
    game.AddSystem(std::make_unique<AutopilotSystem>(game, autopilot, unhurt, far_view));
  if (!events.empty()) {
    GameObject* player = CreateObject("Input script");
    DontDestroyOnLoad(player);
    player->AddComponent<ScriptPlayer>()->events = std::move(events);
  }
  return engine::RunWindowLoop(game, *renderer, loop);
}

}  // namespace ts::app
