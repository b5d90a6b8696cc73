// SPDX-License-Identifier: MIT
// The running game assembled in one place: the engine, its systems and services for a window
// (`play`), a headless run (`sim`, the tests) or an offscreen bench, and the harness that
// drives a race from outside (an input script, the autopilot, the recorder).
//
// The frame order. Each system declares its phase (engine::Phase) and the engine keeps its
// systems sorted by phase, so the order below holds however a caller adds them:
//
//   phase      system      at the start of a frame                   later in the frame
//   Window     window      window events, resize, focus              draws scene and overlays
//   Input      input       keys, pointer, pad -> this frame's input
//   Audio      audio                                                 sources, listener, mixer
//   Physics    physics                                               steps after FixedUpdate
//   Web        web         answers that arrived
//   Interface  interface   widgets read this frame's input           overlays drawn by window
//   Script     script      the lines due now press what a player would
//   Pilot      autopilot   tilt and fire, the unhurt aid, far view
//   Recorder   recorder    writes down what this frame pressed       watches new buttons
//
// Between BeginFrame and EndFrame the engine runs the services, the fixed steps (every
// component's FixedUpdate, then the physics step), Update, tweens, due delayed calls, waiting
// routines and LateUpdate. Input comes before the interface because the widgets read what
// input polling left for the frame; a script plays after both, where a player's input would
// have landed, and the autopilot after the script so its tilt is the one the bike reads; the
// recorder comes last so it hears every press of the frame. The state hash visits the systems
// in this order too, so it is part of every scenario's and replay's hash.
//
//   mode       systems, in order
//   window     window, input, audio (device), physics, web, interface, [script], [autopilot],
//              [recorder]
//   headless   audio (no device), physics, web, [interface], script, [autopilot]
//   bench      window (offscreen, no vsync), audio (no device), physics, interface, [autopilot]
//
// Brackets: only when the options ask (a script to play, the autopilot, unhurt or the far view,
// a recording, the interface of a headless test).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/gfx/render_system.h"
#include "engine/settings_store.h"
#include "engine/web/web_system.h"
#include "game/autopilot.h"
#include "game/input_script.h"
#include "game/race_setup.h"
#include "game/script_driver.h"

namespace ts::game {

enum class GameMode { Window, Headless, Bench };

// The publisher services' stand-ins: the calendar, the push registration and the answer to
// the sign-in dialog.
struct ServiceOptions {
  std::optional<std::string> now;   // ISO 8601 with "Z" or an offset
  std::string push = "registered";  // registered | unregistered | failing
  std::string signin;               // accept | decline; empty: the dialog waits for the player
};

struct GameOptions {
  GameMode mode = GameMode::Headless;
  std::uint64_t seed = 1;
  // The stored progress: a file (in a window opened on first use, so a run that ends before the
  // game starts leaves none behind), else a fresh in-memory store holding `store_values`. The
  // services file sits beside the progress file.
  std::optional<std::string> store_path;
  std::vector<std::pair<std::string, engine::StoredValue>> store_values;

  // A window: its size and mode. Without `size_given` the window opens at the size the settings
  // page chose (drawing offscreen keeps the size given); `window_mode_given` makes the flag's
  // mode win over the settings. A bench draws offscreen without vsync at this size.
  engine::WindowOptions window;
  bool window_mode_given = false;
  bool size_given = false;
  std::optional<int> quality;  // 0 to 5, for this run only
  // A bench that times a race only once it has run a while opens its window later, with
  // OpenBenchWindow; the window still comes first in the frame.
  bool window_later = false;

  engine::NetworkMode network = engine::NetworkMode::Off;
  ServiceOptions services;
  // Headless: the interface system too, so a test presses widgets with pointer and key events
  // as a window's player does (a window and a bench always have it).
  bool interface = false;

  // The harness. A headless run always has a script driver (an empty script when none is
  // given), which keeps the run's clock; a window has one only with a script.
  std::optional<std::vector<ScriptEvent>> script;
  std::string command = "sim";  // names the front end in the script's warnings
  bool autopilot = false;       // rides the bike by tilt and fires at enemies
  // The bike's shield stays up and enemy shots leave its health alone: a test and benchmark
  // aid, kept in the bike of each race it rides (a new race starts without it).
  bool unhurt = false;
  bool far_view = false;  // a long camera lens
  // Records the run as an input script at this path, its header holding `record_flags`
  // (command-line words) and the stored values the run starts with.
  std::optional<std::string> record_path;
  std::vector<std::string> record_flags;
};

// What BuildGame made. The engine is the current one until it is destroyed.
struct Game {
  std::unique_ptr<engine::Engine> engine;
  engine::RenderSystem* renderer = nullptr;  // null headless, or when the window did not open
  ScriptDriver* driver = nullptr;
  AutopilotSystem* autopilot = nullptr;
  ScriptRecorder* recorder = nullptr;
  // What went wrong, if anything, with a one-line reason in `error`: the window did not open,
  // the recording file was refused (unwritable), or writing its header failed.
  enum class Failure { None, Window, RecordingRefused, RecordingFailed };
  Failure failure = Failure::None;
  std::string error;
  engine::WindowOptions bench_window;  // the size a bench's window opens at
};

// Creates the engine, adds the mode's systems and services in the order above and registers the
// game's resources and scenes (a window and a headless run also build the save notice, and a
// window the toast). A window that cannot open or a recording that cannot start returns at once
// with `failure` set; a bench that cannot draw goes on without drawing (`error` says why).
Game BuildGame(const GameOptions& options);

// Opens a bench's offscreen window (no vsync) after BuildGame was told `window_later`. Null, with
// `g.error` saying why, when it cannot open.
engine::RenderSystem* OpenBenchWindow(Game& g);

// The names of the systems of `game`, in the order the frame runs them.
std::vector<std::string> SystemNames(const engine::Engine& game);

// A race opened directly, as the flags ask: the menus' choices, the race scene, the placed
// bodies and the gun chosen before the start.
void OpenRace(const RaceOptions& race);

}  // namespace ts::game
