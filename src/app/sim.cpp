// SPDX-License-Identifier: MIT
// throttlestorm sim: a headless race driven by an input script, ending with a JSON report.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "app/log_file.h"
#include "app/network_flag.h"
#include "app/race_flags.h"
#include "app/service_flags.h"
#include "content/bikemodel_scene.h"
#include "content/game_scenes.h"
#include "content/publisher_layer.h"
#include "content/race_statics.h"
#include "engine/engine.h"
#include "engine/log_capture.h"
#include "engine/settings_store.h"
#include "game/game.h"
#include "game/race_timeline.h"
#include "game/report.h"
#include "hud/uicontrol.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "race/gamecontrol.h"

namespace ts::app {

namespace {

// A rider who buys the resume with a video on the first `count` offers. The video itself is a
// stand-in's: a race from the flags has no advert coordinator, and the game stands still under
// a real video anyway, so the reward lands on the frame after the offer opens.
class ResumeBuyer : public engine::System {
 public:
  explicit ResumeBuyer(int count) : left_(count) {}
  // A harness aid, as the autopilot is: it presses what a rider would.
  engine::Phase phase() const override { return engine::Phase::Pilot; }
  const char* name() const override { return "resume buyer"; }
  void BeginFrame() override {
    UIcontrol* ui = UIcontrol::Obj.Get();
    if (left_ <= 0 || !ui || !Gamecontrol::Gamestopnow) return;
    GameObject* page = ui->Resumpageset.Get();
    if (!page || !page->activeSelf()) return;
    --left_;
    ui->OnResumeVideo(true);
  }

 private:
  int left_;
};

constexpr const char* kSimUsage = R"(usage: throttlestorm sim [FLAGS]

Runs a race headless (no window, GL context or sound device) and prints a JSON report.

)";

constexpr const char* kSimOwnUsage =
    R"(  --seconds T                     run time: frames x frame time, whatever the time scale
                                  (default 60, or the script's 'end')
  --input FILE                    input script: '<run time> <handler> [argument]' per line,
                                  'tilt X', 'key NAME [down|up]', 'button PATH press',
                                  'jump down|up', 'back', 'notification open N' (the tray's
                                  Nth entry, from 1), 'frame DT', 'end'; on the bike
                                  model's track also 'axis Horizontal|Vertical V',
                                  'hold|release Jump|LeftShift|RightShift', 'touch FIELD V'
                                  and 'crash 0|1'; a header of 'flags ...' and 'store ...'
                                  lines (a 'play --record' file) fills in flags not given
                                  here; '#' starts a comment
  --store PATH                    stored settings file (default: a fresh in-memory store,
                                  holding the script's 'store' values; a script with
                                  'store' lines is refused with --store)
  --data DIR                      the designer tables (default: the installed copy beside
                                  the binary; a developer build falls back on the
                                  source tree's data/)
  --frame-dt DT                   frame time in seconds, 0.0001 to 1 (default 1/60)
  --report FILE                   where the JSON report goes; '-' is standard output (default)
  --log FILE|-                    also writes the log to FILE ('-', the default: standard
                                  error alone)
  --quiet                         print warnings and errors only
  --from loader|menu|ingame       where the run starts: the loader (scene 0, the whole app),
                                  the menu scene, or a race set up by the flags above
                                  (default); from the loader or the menu the script's page
                                  operations choose the race, and the results button returns
                                  to the menu
  --resumes N                     buy the resume on the first N resume offers, as a watched
                                  rewarded video would (no advert shows; default 0)
  --stop-at-end                   end the run once the race is decided (won, or lost when a
                                  resume offer ran out), whatever --seconds is left
  --ads watch|skip|unfilled       who sits in front of the adverts (from the loader): watch
                                  closes an interstitial once it may and lets a rewarded
                                  video play to its end (15 s of run time), skip skips the
                                  video once it may, unfilled leaves every network without an
                                  advert (default watch); the networks load only while the
                                  network is reachable, so give --network on too
)";

// What `sim` was asked for.
struct SimFlags {
  RaceOptions opt;
  RaceFlags flags;
  ServiceFlags services;
  std::optional<std::string> input_path, store_path, log_flag;
  std::string report_path = "-";
  bool quiet = false, seconds_given = false, stop_at_end = false;
  long long resumes = 0;
  std::string from = "ingame";
  std::string ads = "watch";
};

// Reads the flags into `f`; an exit code when the command ends here (help, a bad flag).
std::optional<int> ParseSimFlags(const std::vector<std::string>& args, SimFlags& f) {
  auto& [opt, flags, services, input_path, store_path, log_flag, report_path, quiet,
         seconds_given, stop_at_end, resumes, from, ads] = f;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    switch (ParseSharedFlag(args, i, flags, services, error)) {
      case FlagParse::Taken:
        continue;
      case FlagParse::Bad:
        return UsageError("sim", error);
      case FlagParse::NotMine:
        break;
    }
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      fmt::print("{}{}{}{}", kSimUsage, kRaceFlagsUsage, kServiceFlagsUsage, kSimOwnUsage);
      return 0;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--stop-at-end") {
      stop_at_end = true;
    } else if (a == "--resumes") {
      if (!value(v) || !ParseInt(v, resumes) || resumes < 0 || resumes > 1000)
        return UsageError("sim", "--resumes needs a whole number from 0 to 1000");
    } else if (a == "--seconds") {
      if (!value(v) || !ParseDouble(v, opt.seconds) || opt.seconds < 0 ||
          opt.seconds > kMaxRunSeconds)
        return UsageError(
            "sim", fmt::format("--seconds needs a number of seconds from 0 to {}", kMaxRunSeconds));
      seconds_given = true;
    } else if (a == "--frame-dt") {
      if (!value(v) || !ParseDouble(v, opt.frame_dt) || opt.frame_dt < kMinFrameDt ||
          opt.frame_dt > kMaxFrameDt)
        return UsageError("sim", fmt::format("--frame-dt needs a frame time from {} to {} seconds",
                                             kMinFrameDt, kMaxFrameDt));
    } else if (a == "--input") {
      if (!value(v) || v.empty()) return UsageError("sim", "--input needs a file");
      input_path = v;
    } else if (a == "--store") {
      if (!value(v) || v.empty()) return UsageError("sim", "--store needs a path");
      if (std::string e; !CheckStorePath(v, e)) return InputError("sim", e);
      store_path = v;
    } else if (a == "--data") {
      if (!value(v)) return UsageError("sim", "--data needs a directory");
      if (!UseDataFlag("sim", v)) return kUsageError;
    } else if (a == "--ads") {
      if (!value(v) || (v != "watch" && v != "skip" && v != "unfilled"))
        return UsageError("sim", "--ads needs watch, skip or unfilled");
      ads = v;
    } else if (a == "--from") {
      if (!value(v) || (v != "loader" && v != "menu" && v != "ingame"))
        return UsageError("sim", "--from needs loader, menu or ingame");
      from = v;
    } else if (a == "--log") {
      if (!value(v) || !CheckLogFlag("sim", v)) return kUsageError;
      log_flag = v;
    } else if (a == "--report") {
      if (!value(v) || v.empty()) return UsageError("sim", "--report needs a file or '-'");
      report_path = v;
    } else {
      return UsageError("sim", fmt::format("unknown flag {}", Quote(a)));
    }
  }
  return std::nullopt;
}

// Where the run starts: the bike model's track, a race set up by the flags, or the whole app
// from the loader or the menu.
void OpenFirstScene(const RaceOptions& opt, const std::string& from) {
  if (opt.mode == "bikemodel") {
    PrepareRace(opt);
    SceneManager::LoadScene(content::kBikemodelSceneName);
  } else if (from == "ingame") {
    game::OpenRace(opt);
  } else {
    // The whole app from its start: every class-level value as a fresh process has it. The
    // menus choose the race; only what no page offers comes from the flags.
    content::ResetAllStatics();
    content::SetRaceTraffic(opt.traffic);
    content::SetRaceEnemies(opt.enemies);
    SceneManager::LoadScene(from == "loader" ? content::kLoaderSceneName : content::kMenuSceneName);
  }
}

// Writes the report to `path` ('-': standard output); false after a one-line error.
bool WriteReport(const std::string& text, const std::string& path) {
  if (path == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Flushed and closed here: a full disk shows at the last block, not at the first.
  if (out) out << text;
  if (out) out.close();
  if (!out) fmt::print(stderr, "throttlestorm sim: cannot write the report to {}\n", Escape(path));
  return static_cast<bool>(out);
}

}  // namespace

int RunSim(const std::vector<std::string>& args) {
  SimFlags f;
  if (std::optional<int> code = ParseSimFlags(args, f)) return *code;
  auto& [opt, flags, services, input_path, store_path, log_flag, report_path, quiet,
         seconds_given, stop_at_end, resumes, from, ads] = f;
  if (std::string e; report_path != "-" && !CheckWritableFile(report_path, e))
    return InputError("sim", "--report: " + e);

  InputScript script;
  if (input_path) {
    if (std::string error; !LoadInputScript(*input_path, script, flags, error))
      return InputError("sim", error);
    // The store lines fill the fresh in-memory store. A progress file is run on as it stands:
    // writing a script's values into it would overwrite the player's stored progress.
    if (store_path && !script.store.empty())
      return InputError("sim", fmt::format("{}:{}: 'store' lines set the in-memory store; with "
                                           "--store the run uses that file as it is (leave out "
                                           "the lines or the flag)",
                                           Escape(*input_path), script.store_line));
  }
  flags.ApplyTo(opt);

  // The script's own end stands unless --seconds says otherwise.
  const ScriptDriver probe(script.events, "sim");
  if (!seconds_given && probe.EndTime()) opt.seconds = *probe.EndTime();
  // A fixed frame time gives the frame count at once; a recording's frame times are counted.
  const long long frames = probe.HasFrameTimes()
                               ? probe.CountFrames(opt.seconds, opt.frame_dt, kMaxFrames)
                               : static_cast<long long>(std::llround(opt.seconds / opt.frame_dt));
  if (frames > kMaxFrames)
    return InputError("sim", fmt::format("the run would take over {} frames; ask for fewer "
                                         "--seconds or a longer --frame-dt",
                                         kMaxFrames));
  if (quiet) engine::SetMinimumLogLevel(LogLevel::Warning);
  StartRunLog("sim", log_flag, /*use_default=*/false);
  if (!UsePublisherBaseFlag("sim", flags.publisher_base)) return kUsageError;
  if (!LoadDesignTablesOrExplain("sim")) return kDataError;
  if (!CheckMissionNumber("sim", flags.mode, flags.mission)) return kUsageError;

  if (store_path)
    if (std::string refused = engine::RefusedStorePath(*store_path); !refused.empty())
      return UsageError("sim", refused);
  auto wall_start = std::chrono::steady_clock::now();
  content::SetAdViewer(ads == "skip" ? AdViewer::Skip : AdViewer::Watch, ads == "unfilled");
  game::GameOptions o;
  o.seed = opt.seed;
  o.store_path = store_path;
  o.store_values = std::move(script.store);
  o.network = NetworkFlag(flags, engine::NetworkMode::Off);
  o.services = services;
  o.script = std::move(script.events);
  o.autopilot = flags.autopilot;
  o.unhurt = flags.unhurt;
  game::Game g = game::BuildGame(o);
  engine::Engine& game = *g.engine;
  if (resumes > 0) game.AddSystem(std::make_unique<ResumeBuyer>(static_cast<int>(resumes)));
  ScriptDriver& driver = *g.driver;
  std::vector<SceneLoad> scenes;
  const int watch = SceneManager::AddSceneLoaded([&](const std::string& name, int number) {
    scenes.push_back({name, number, driver.run_time()});
  });
  OpenFirstScene(opt, from);

  // The app quits at the end of the frame that asked (the exit page, the quit popup).
  long long ran = 0;
  RaceTimeline timeline;
  for (; ran < frames && !Device::quitRequested(); ++ran) {
    game.Frame(driver.NextFrameDt(opt.frame_dt));
    timeline.AfterFrame(driver.run_time());
    if (stop_at_end && timeline.Ended()) {
      ++ran;
      break;
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

  const double sim_seconds =
      driver.HasFrameTimes() ? driver.run_time() : static_cast<double>(ran) * opt.frame_dt;
  SceneManager::RemoveSceneLoaded(watch);
  nlohmann::ordered_json report = BuildReport(game, opt, ran, sim_seconds, wall, &scenes);
  report["timeline"] = timeline.Report();
  return WriteReport(report.dump(2) + "\n", report_path) ? 0 : 1;
}

}  // namespace ts::app
