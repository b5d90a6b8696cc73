// SPDX-License-Identifier: MIT
// Plays an input script into a running game, and records what a player does as one, so a
// window run replays headless to the same state. Both act at the start of a frame, after input
// polling and the interface, on the script's run time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/input_script.h"
#include "engine/engine.h"
#include "platform/object.h"

namespace ts::game {

// Run time: the sum of the frame times so far, kept as start + frames x frame time while the
// frame time holds, so a fixed frame time gives exactly frame x frame time.
class RunClock {
 public:
  double now() const { return start_ + static_cast<double>(frames_) * dt_; }
  // Counts a frame of `dt`; true when its frame time differs from the previous frame's.
  bool Advance(double dt);

 private:
  double start_ = 0, dt_ = 0;
  long long frames_ = 0;
};

// Presses an interface handler as a script line does (a released fire button is a lifted
// finger, so held beams end), and tells `heard` its name (with the number) when something showing
// answered it. Scripts, the autopilot and anything else that drives a race press through here,
// so a recording hears every press and its replay makes the same ones.
bool PressHandler(const std::string& name, std::optional<int> number,
                  const std::function<void(const std::string&)>& heard);

class ScriptDriver : public engine::System {
 public:
  engine::Phase phase() const override { return engine::Phase::Script; }
  const char* name() const override { return "script"; }
  // `command` names the front end in warnings ("sim", "play"). It plays into the engine that
  // runs it.
  ScriptDriver(std::vector<ScriptEvent> events, std::string command);

  // The frame time of the frame about to run: the last due "frame" event's, else `fallback`.
  double NextFrameDt(double fallback);
  bool HasFrameTimes() const { return !frames_.empty(); }
  // How many frames a run to `seconds` takes with the script's frame times (`fallback` before
  // the first), counting no further than `limit`.
  long long CountFrames(double seconds, double fallback, long long limit) const;
  std::optional<double> EndTime() const { return end_; }
  double run_time() const { return clock_.now(); }

  // Called with every handler name the script presses (a recording listens).
  std::function<void(const std::string&)> on_handler;

  void BeginFrame() override;

 private:
  void Apply(const ScriptEvent& ev);
  // The on-screen pad's and the crash switch's writes into the test track's bike model.
  void ApplyToBikemodel(const ScriptEvent& ev);

  std::vector<ScriptEvent> events_, frames_;
  std::optional<double> end_;
  std::string command_;
  std::size_t next_ = 0, next_frame_ = 0;
  double frame_dt_ = 0;
  bool have_frame_dt_ = false;
  RunClock clock_;
  std::vector<Key> release_;
  std::optional<double> tilt_;  // held until the next tilt, over what input polling reads
  // Axes and the Jump button a script holds, likewise over what input polling reads.
  std::optional<double> horizontal_, vertical_;
  std::optional<bool> jump_held_;
  std::set<std::string> unanswered_;
};

// Writes what was played as an input script: a header with the race flags and the stored
// values the run started with, then each frame time, tilt, key and on-screen button or
// handler press at the run time it happened, and at the end the run's end and state hash.
class ScriptRecorder : public engine::System {
 public:
  engine::Phase phase() const override { return engine::Phase::Recorder; }
  const char* name() const override { return "recorder"; }
  explicit ScriptRecorder(engine::Engine& game) : game_(game) {}
  ~ScriptRecorder() override;

  // Opens `path` (truncating it) and writes the header: `flags` (command-line words) and the
  // store's values; false with a one-line reason (and error() set when the writing failed).
  bool Start(const std::string& path, const std::vector<std::string>& flags, std::string& error);
  // Listens to the buttons that exist now (the first frame's presses come before any frame).
  void WatchButtons();
  // A handler pressed by a script being played into this run.
  void Handler(const std::string& name);
  // Writes the end of the run and its state hash.
  void Finish(std::uint64_t state_hash);
  // Why the recording is incomplete (a write failed: a full disk, a closed pipe), in one line
  // that was logged when it happened; empty while every line reached the file.
  const std::string& error() const { return error_; }

  void BeginFrame() override;
  void EndFrame(double alpha) override;

 private:
  void Line(double time, const std::string& what);
  // Flushes (closing too when `close`), and stops the recording at the first failed write;
  // true when this call is the one that failed.
  bool Flush(bool close = false);

  engine::Engine& game_;
  std::string path_;
  std::string error_;
  std::FILE* out_ = nullptr;
  RunClock clock_;
  double tilt_ = 0;
  bool jump_ = false;
  std::vector<std::string> pending_;  // presses since the last frame's start, in order
  std::map<const Button*, Handle<Button>> watched_;
};

}  // namespace ts::game
