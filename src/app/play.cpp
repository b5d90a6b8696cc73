// SPDX-License-Identifier: MIT
// throttlestorm play: the game in a window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/cli.h"
#include "app/log_file.h"
#include "app/network_flag.h"
#include "app/race_flags.h"
#include "app/service_flags.h"
#include "content/bikemodel_scene.h"
#include "content/game_scenes.h"
#include "content/publisher_layer.h"
#include "content/publisher_services.h"
#include "content/showroom.h"
#include "engine/gfx/render_system.h"
#include "engine/settings_store.h"
#include "game/game.h"
#include "platform/log.h"
#include "platform/scenes.h"

namespace ts::app {

namespace {

// Ends on an open heading because ParsePlayFlags prints the shared race and service flag texts
// straight after it.
constexpr const char* kPlayUsage = R"(usage: throttlestorm play [FLAGS]

Opens the game window (SDL_VIDEODRIVER=offscreen draws without a display).

  --windowed          in a window (the default, unless the settings page chose full screen)
  --fullscreen        full screen on the desktop's resolution (F11 or Alt+Enter toggles;
                      the settings page's choices are kept in
                      $XDG_CONFIG_HOME/throttlestorm/settings.json, beside input.json)
  --size WxH          the window's size in screen points, 160x120 to 7680x4320 (default
                      1280x720)
  --store PATH        stored settings file (default: the player's progress file)
  --screenshot FILE   write the last frame to FILE as PNG and exit; each frame then advances
                      the game by exactly 1/60 s, so the picture is repeatable
  --frames N          stop after N frames, 1 to 10000000 (default with --screenshot: 1)
  --scene NAME        the scene to open: Loader (scene 0, then the menu: the default),
                      Menu, Ingame (a race set up by the race flags below), Showroom
                      (the drawing and widget showcase) or Bikemodel (the bike model's test
                      track, also --mode bikemodel)
  --far-view          a long camera lens, for pictures of the traffic ahead
  --quality LEVEL     graphics quality level 0 (lowest) to 5 for this run, in place of the
                      settings page's choice (2 and above: the full picture), not saved by itself
  --dev-page ads      the ad adapter's developer page (one button per operation; back opens
                      the menu)
  --data DIR          the designer tables (default: the installed copy beside the
                      binary; a developer build falls back on the source tree's data/)
  --input FILE        plays a sim input script into the window on the window's clock (with
                      --screenshot: frames x 1/60 s); a recording's header fills in flags
  --log FILE|-        where the log goes besides standard error (default:
                      $XDG_STATE_HOME/throttlestorm/throttlestorm.log, the two runs before
                      kept as .1 and .2; '-': standard error alone)
  --record FILE       writes what is played as a sim input script: the flags and stored
                      values in its header, then each frame's time, tilt, key, button and
                      handler; 'throttlestorm sim --input FILE' replays it to the same
                      state_hash, which play logs at exit (opens the race unless --scene
                      says otherwise)

Race flags, as in sim (the autopilot rides by tilt, as in sim --autopilot):
)";

// The names --scene accepts. The error message in ParsePlayFlags spells them out by hand, so a new
// scene has to be added there as well. The ads page is not listed, which leaves --dev-page as the
// way to open it.
const std::vector<std::string_view>& SceneNames() {
  static const std::vector<std::string_view> names = {
      content::kRaceSceneName, content::kShowroomSceneName, content::kMenuSceneName,
      content::kLoaderSceneName, content::kBikemodelSceneName};
  return names;
}

// What `play` was asked for.
struct PlayFlags {
  engine::WindowOptions window;
  engine::LoopOptions loop;
  std::optional<std::string> store_path, input_path, record_path, log_flag;
  // Without the publisher layer there is no loader to hand over: the game opens at the menu.
  std::string scene =
      content::PublisherLayerBuilt() ? content::kLoaderSceneName : content::kMenuSceneName;
  // The `_given` members record that a flag was on the command line, which the value alone cannot
  // show. `scene_given` keeps the mode and recording rules from replacing a scene the player
  // named; the other two are handed to the game with the window options.
  bool far_view = false, scene_given = false, window_given = false, size_given = false;
  // Empty when there was no --quality, and handed on to the game that way.
  std::optional<int> quality;
  RaceFlags flags;
  ServiceFlags services;
};

// Reads the flags into `f`; an exit code when the command ends here (help, a bad flag).
std::optional<int> ParsePlayFlags(const std::vector<std::string>& args, PlayFlags& f) {
  // The names bind to the members of PlayFlags by position, so adding, removing or moving a member
  // needs the same change here. Two swapped members of one type, such as the bools, would still
  // compile and silently trade meanings.
  auto& [window, loop, store_path, input_path, record_path, log_flag, scene, far_view,
         scene_given, window_given, size_given, quality, flags, services] = f;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    // The shared flags are tried first, and only a flag they do not know reaches the chain below.
    // The `continue` acts on the for loop, while the `break` leaves just the switch.
    switch (ParseSharedFlag(args, i, flags, services, error)) {
      case FlagParse::Taken:
        continue;
      case FlagParse::Bad:
        return UsageError("play", error);
      case FlagParse::NotMine:
        break;
    }
    // Takes the next word as the flag's value and moves `i` past it, so the loop does not read it
    // as a flag. The word itself is not looked at: '--store --frames' makes "--frames" the path.
    // At the end of the arguments it returns false and leaves `out` alone.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      fmt::print("{}{}{}", kPlayUsage, kRaceFlagsUsage, kServiceFlagsUsage);
      return 0;
    } else if (a == "--windowed") {
      window.fullscreen = false;
      window_given = true;
    } else if (a == "--fullscreen") {
      window.fullscreen = true;
      window_given = true;
    } else if (a == "--size") {
      long long w = 0, h = 0;
      // A missing value gives npos as well, so it ends in the same message as a value without an
      // 'x'. "800x600" splits into "800" and "600".
      const auto x = value(v) ? v.find('x') : std::string::npos;
      // The order of the tests matters: the text is cut only once an 'x' is known to be there, and
      // the limits are compared only after both numbers have been read. Those limits also mean
      // that the casts to int below lose nothing.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
          w < 160 || h < 120 || w > 7680 || h > 4320)
        return UsageError("play", "--size needs WIDTHxHEIGHT from 160x120 to 7680x4320");
      window.width = static_cast<int>(w);
      window.height = static_cast<int>(h);
      size_given = true;
    } else if (a == "--store") {
      if (!value(v) || v.empty()) return UsageError("play", "--store needs a path");
      if (std::string e; !CheckStorePath(v, e)) return InputError("play", e);
      store_path = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return UsageError("play", "--screenshot needs a file");
      // Checked while the flags are read, so a bad destination ends the command before a window
      // opens or a frame is played.
      if (std::string e; !CheckWritableFile(v, e)) return InputError("play", "--screenshot: " + e);
      loop.screenshot = v;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > kMaxFrames)
        return UsageError(
            "play",
            fmt::format("--frames needs a whole number of frames from 1 to {}", kMaxFrames));
      loop.frames = n;
    } else if (a == "--scene") {
      if (!value(v) || v.empty()) return UsageError("play", "--scene needs a scene name");
      const auto& names = SceneNames();
      if (std::find(names.begin(), names.end(), v) == names.end())
        return UsageError(
            "play", fmt::format("no scene named {} (Loader, Menu, Ingame, Showroom or Bikemodel)",
                                Quote(v)));
      scene = v;
      scene_given = true;
    } else if (a == "--input") {
      if (!value(v) || v.empty()) return UsageError("play", "--input needs a file");
      // Only the path is kept here; RunPlay loads the script once all the flags have been read.
      input_path = v;
    } else if (a == "--record") {
      if (!value(v) || v.empty()) return UsageError("play", "--record needs a file");
      if (std::string e; !CheckWritableFile(v, e)) return InputError("play", "--record: " + e);
      record_path = v;
    } else if (a == "--log") {
      if (!value(v) || !CheckLogFlag("play", v)) return kUsageError;
      log_flag = v;
    } else if (a == "--data") {
      if (!value(v)) return UsageError("play", "--data needs a directory");
      // Takes effect at once, so the folder is in place by the time RunPlay loads the tables.
      // UseDataFlag has already printed its own message, hence the bare exit code.
      if (!UseDataFlag("play", v)) return kUsageError;
    } else if (a == "--dev-page") {
      if (!value(v) || v != "ads") return UsageError("play", "--dev-page needs ads");
      if (!content::PublisherLayerBuilt())
        return UsageError("play", "--dev-page ads: this build has no publisher layer");
      // Set directly, without the check against SceneNames, which does not hold this name.
      scene = content::kAdsCheckSceneName;
      scene_given = true;
    } else if (a == "--far-view") {
      far_view = true;
    } else if (a == "--quality") {
      long long level = 0;
      if (!value(v) || !ParseInt(v, level) || level < 0 || level > 5)
        return UsageError("play", "--quality takes a quality level from 0 to 5");
      quality = static_cast<int>(level);
    } else {
      return UsageError("play", fmt::format("unknown flag {}", Quote(a)));
    }
  }
  // The scene is settled after the loop, so the order of the flags does not matter: '--scene Menu'
  // wins over '--mode bikemodel' whichever comes first. With --record and no named scene, the next
  // rule replaces the bike model track with the race.
  if (flags.mode == "bikemodel" && !scene_given) scene = content::kBikemodelSceneName;
  // A recording is of a race: it opens one unless told otherwise.
  if (record_path && !scene_given) scene = content::kRaceSceneName;
  // What is left to catch is a scene asked for by name, such as '--scene Menu --record FILE', or
  // --dev-page together with --record.
  if (record_path && scene != content::kRaceSceneName)
    return UsageError("play", "--record records races only (the Ingame scene)");
  return std::nullopt;
}

}  // namespace

int RunPlay(const std::vector<std::string>& args) {
  PlayFlags f;
  if (std::optional<int> code = ParsePlayFlags(args, f)) return *code;
  // Comes after the parsing, which supplies the --log value. A --help or a bad flag has returned
  // by now, so neither of them rotates the player's old logs away.
  StartRunLog("play", f.log_flag, /*use_default=*/true);
  game::InputScript script;
  if (f.input_path) {
    // Loaded before anything below reads `f.flags`, because the script's header can fill flags in.
    // The publisher base, the mission check, the race options and the seed then all see the same
    // final values.
    if (std::string error; !LoadInputScript(*f.input_path, script, f.flags, error))
      return InputError("play", error);
  }
  // Each frame then counts as 1/60 s whatever the real speed, so '--frames 120' takes its picture
  // at 2 s of run time.
  if (!f.loop.screenshot.empty()) f.loop.fixed_frame_dt = 1.0 / 60.0;
  if (!UsePublisherBaseFlag("play", f.flags.publisher_base)) return kUsageError;
  if (!LoadDesignTablesOrExplain("play")) return kDataError;
  // Has to follow the loading of the tables, since it counts their entries.
  if (!CheckMissionNumber("play", f.flags.mode, f.flags.mission)) return kUsageError;
  game::RaceOptions race;
  f.flags.ApplyTo(race);
  const std::string progress = f.store_path ? *f.store_path : engine::DefaultStorePath();
  // Covers the default path as well as a --store value, of which only the latter was checked with
  // the flags.
  if (std::string refused = engine::RefusedStorePath(progress); !refused.empty())
    return UsageError("play", refused);

  game::GameOptions o;
  o.mode = game::GameMode::Window;
  o.seed = f.flags.seed;
  o.store_path = progress;
  o.window = f.window;
  o.window_mode_given = f.window_given;
  o.size_given = f.size_given;
  o.quality = f.quality;
  // Without --network the mode stays Auto.
  o.network = NetworkFlag(f.flags, engine::NetworkMode::Auto);
  o.services = f.services;
  // The events are moved out, so `script` must not be read after this.
  if (f.input_path) o.script = std::move(script.events);
  o.command = "play";
  o.autopilot = f.flags.autopilot;
  o.unhurt = f.flags.unhurt;
  o.far_view = f.far_view;
  o.record_path = f.record_path;
  // The autopilot's rides are recorded as tilt, so the recording replays without it.
  RaceFlags recorded = f.flags;
  // Cleared on the copy only: `o.autopilot` was taken from `f.flags`, so this run still has its
  // autopilot.
  recorded.autopilot = false;
  o.record_flags = recorded.Words();
  game::Game g = game::BuildGame(o);
  // Nothing else in `g` is used until this switch has let None through. A refused recording is
  // reported as an input error, while a missing window or a recording that failed returns 1.
  switch (g.failure) {
    case game::Game::Failure::None:
      break;
    case game::Game::Failure::Window:
      fmt::print(stderr, "throttlestorm play: no game window: {}\n", g.error);
      return 1;
    case game::Game::Failure::RecordingRefused:
      return InputError("play", "--record: " + g.error);
    case game::Game::Failure::RecordingFailed:
      fmt::print(stderr, "throttlestorm play: --record: {}\n", g.error);
      return 1;
  }
  // A race opened directly takes its mode, look and bike from the flags, as in sim; otherwise
  // the menus choose them.
  if (f.scene == content::kRaceSceneName) {
    game::OpenRace(race);
  } else {
    // These choices are made before LoadScene, so they are in place when the scene opens.
    content::SetRaceTraffic(race.traffic);
    content::SetRaceEnemies(race.enemies);
    game::ChooseBikemodel(race);
    SceneManager::LoadScene(f.scene);
  }
  // `g.recorder` can be null, so each use tests it first. Watching starts before the loop runs its
  // first frame.
  if (g.recorder) g.recorder->WatchButtons();
  // Does not return until the window loop has ended; everything below sees the final state of the
  // game.
  const int code = engine::RunWindowLoop(*g.engine, *g.renderer, f.loop);
  // Taken once and used twice, so the hash in the log and the one handed to the recorder are the
  // same.
  const std::uint64_t hash = g.engine->StateHash();
  Log::Info("play: state_hash {:016x} after {} s of run time", hash, g.engine->clock().real_time);
  // Finish comes before the error test, so that a failure while finishing the recording counts
  // too. A recording error turns an exit code of 0 into 1, but a code the loop has already set is
  // kept.
  if (g.recorder) g.recorder->Finish(hash);
  // A recording that stopped part-way is a failed run, as an unwritten screenshot is.
  if (g.recorder && !g.recorder->error().empty()) return code == 0 ? 1 : code;
  return code;
}

}  // namespace ts::app
