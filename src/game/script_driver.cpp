// SPDX-License-Identifier: MIT
#include "game/script_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "game/text.h"
#include "bikemodel/bikemodel.h"
#include "content/bikemodel_scene.h"
#include "engine/settings_store.h"
#include "platform/log.h"
#include "platform/push.h"
#include "platform/ui.h"

namespace ts::game {

namespace {
// Computed frame times carry rounding error. An event at 0.5 s still falls in a frame whose start
// came out as 0.4999999999; without the tolerance it would slip to the next frame.
constexpr double kDue = 1e-9;  // an event falls in the frame that starts within this of it
}

// Keeps time as a base, a step and a count of frames run at that step. When the step changes, the
// time reached so far becomes the new base before the count restarts. Returns true when the step
// differs from the last one or no frame has been counted yet, which tells the recorder when to
// write a frame line.
bool RunClock::Advance(double dt) {
  const bool changed = dt != dt_ || frames_ == 0;
  if (dt != dt_) {
    start_ = now();
    dt_ = dt;
    frames_ = 0;
  }
  ++frames_;
  return changed;
}

bool PressHandler(const std::string& name, std::optional<int> number,
                  const std::function<void(const std::string&)>& heard) {
  // Set before the handler runs, so the handler already sees the pointer as released, and set even
  // if nothing answers the name.
  if (name == "FireUp") engine::Engine::Get().input().pointer_up = true;
  if (!(number ? PressScriptHandler(name, *number) : PressScriptHandler(name))) return false;
  // Reports only presses that were answered, in the script's own form: the name alone, or the name
  // and its number separated by a space.
  if (heard) heard(number ? fmt::format("{} {}", name, *number) : name);
  return true;
}

// Driver ------------------------------------------------------------------------------------

ScriptDriver::ScriptDriver(std::vector<ScriptEvent> events, std::string command)
    : command_(std::move(command)) {
  // Splits the script into frame steps, the end time and everything else, because each is consumed
  // by its own cursor. Nothing is sorted here: both lists keep the script's order, and the cursors
  // stop at the first event not yet due, so times must not decrease. If several end events are
  // given, the last one counts.
  for (ScriptEvent& ev : events) {
    if (ev.kind == ScriptEvent::Kind::Frame)
      frames_.push_back(std::move(ev));
    else if (ev.kind == ScriptEvent::Kind::End)
      end_ = ev.time;
    else
      events_.push_back(std::move(ev));
  }
}

// Must be asked before BeginFrame for the same frame, since BeginFrame moves the clock on. If
// several frame events are due the last wins, and its step holds until another comes due. The
// fallback serves only until the first one.
double ScriptDriver::NextFrameDt(double fallback) {
  while (next_frame_ < frames_.size() && frames_[next_frame_].time <= clock_.now() + kDue) {
    frame_dt_ = frames_[next_frame_++].frame_dt;
    have_frame_dt_ = true;
  }
  return have_frame_dt_ ? frame_dt_ : fallback;
}

// Works on a clock and cursor of its own, so the live run is not disturbed. For 1 second at a step
// of 0.25 it returns 4. A result of limit + 1 means the run is longer than the limit: with a limit
// of 2 the same run stops counting at 3.
long long ScriptDriver::CountFrames(double seconds, double fallback, long long limit) const {
  // The same steps the run takes, without the game (cheap: at most `limit` + 1 of them).
  RunClock clock;
  double dt = fallback;
  std::size_t next = 0;
  long long frames = 0;
  while (clock.now() + kDue < seconds && frames <= limit) {
    while (next < frames_.size() && frames_[next].time <= clock.now() + kDue)
      dt = frames_[next++].frame_dt;
    clock.Advance(dt);
    ++frames;
  }
  return frames;
}

void ScriptDriver::Apply(const ScriptEvent& ev) {
  engine::InputState& input = engine::Engine::Get().input();
  switch (ev.kind) {
    case ScriptEvent::Kind::Tilt:
      // Remembered as well as applied, because BeginFrame writes the tilt again in each later
      // frame.
      tilt_ = ev.tilt;
      input.acceleration.x = ev.tilt;
      return;
    case ScriptEvent::Kind::Key:
      if (ev.key_action == ScriptEvent::KeyAction::Up) {
        input.Release(ev.key);
      } else {
        input.Press(ev.key);
        // The release waits for the next BeginFrame, so the game gets one whole frame with the key
        // held.
        if (ev.key_action == ScriptEvent::KeyAction::Tap) release_.push_back(ev.key);
      }
      return;
    case ScriptEvent::Kind::Handler:
      // The press is tried each time, but the warning comes only once for a name: insert reports
      // success just for the first failure.
      if (!PressHandler(ev.handler, ev.number, on_handler) &&
          unanswered_.insert(ev.handler).second) {
        Log::Warning("{}: nothing showing answers '{}' (line {})", command_, ev.handler, ev.line);
      }
      return;
    case ScriptEvent::Kind::Button:
      if (Button* b = FindScriptButton(ev.handler)) {
        switch (ev.button_action) {
          case ScriptEvent::ButtonAction::Press:
            b->onPress.Invoke();
            break;
          case ScriptEvent::ButtonAction::Release:
            b->onRelease.Invoke();
            break;
          case ScriptEvent::ButtonAction::Click:
            b->onClick.Invoke();
            break;
        }
      } else if (unanswered_.insert(ev.handler).second) {
        Log::Warning("{}: no button {} is showing (line {})", command_, Escape(ev.handler),
                     ev.line);
      }
      return;
    case ScriptEvent::Kind::Jump:
      // The down edge is raised only if jump was not held already, so a repeated "down" does not
      // count as a second jump.
      if (ev.key_action == ScriptEvent::KeyAction::Down && !input.jump) input.jump_down = true;
      input.jump = ev.key_action == ScriptEvent::KeyAction::Down;
      return;
    case ScriptEvent::Kind::Back:
      input.back = true;
      return;
    case ScriptEvent::Kind::Finger:
      input.finger_down = true;
      return;
    case ScriptEvent::Kind::Notification:
      // The script counts notifications from 1, so number 1 opens index 0. The event must carry a
      // number, as it is dereferenced without a check.
      if (!PushService::OpenFromTray(static_cast<std::size_t>(*ev.number - 1)))
        Log::Warning("{}: the tray holds no notification {} to open (line {})", command_,
                     *ev.number, ev.line);
      return;
    // Any name other than "Horizontal" drives the vertical axis. The value goes into the kept
    // optional and into the input, so it acts now and in later frames.
    case ScriptEvent::Kind::Axis:
      (ev.name == "Horizontal" ? horizontal_ : vertical_) = ev.value;
      (ev.name == "Horizontal" ? input.horizontal : input.vertical) = ev.value;
      return;
    case ScriptEvent::Kind::Hold:
      if (ev.name == "Jump") {
        if (ev.value != 0 && !input.jump) input.jump_down = true;
        input.jump = ev.value != 0;
        jump_held_ = input.jump;
      } else if (Key k; ParseKeyName(ev.name, k)) {
        if (ev.value != 0)
          input.Press(k);
        else
          input.Release(k);
      }
      return;
    case ScriptEvent::Kind::Touch:
    case ScriptEvent::Kind::Crash:
      ApplyToBikemodel(ev);
      return;
    case ScriptEvent::Kind::Type:
      if (!TypeScriptText(ev.text))
        Log::Warning("{}: no text field is showing to type into (line {})", command_, ev.line);
      return;
    // The constructor has already moved these two kinds out of events_; the cases only complete
    // the switch.
    case ScriptEvent::Kind::Frame:
    case ScriptEvent::Kind::End:
      return;
  }
}

void ScriptDriver::BeginFrame() {
  // A tapped key is let go in the frame after its press.
  engine::Engine& game = engine::Engine::Get();
  // Releases come before this frame's events, so a second tap on the same key in the very next
  // frame is a fresh press and is not cancelled by the old release.
  for (Key k : release_) game.input().Release(k);
  release_.clear();
  while (next_ < events_.size() && events_[next_].time <= clock_.now() + kDue)
    Apply(events_[next_++]);
  // Written after the events and again each frame, so a scripted value holds even if the input was
  // overwritten in between. An optional that was never set leaves the input as it is.
  if (tilt_) game.input().acceleration.x = *tilt_;
  if (horizontal_) game.input().horizontal = *horizontal_;
  if (vertical_) game.input().vertical = *vertical_;
  if (jump_held_) game.input().jump = *jump_held_;
  // Comes last, because the events above are compared with the start time of this frame, not its
  // end.
  clock_.Advance(game.clock().unscaled_delta);
}

// Recorder ----------------------------------------------------------------------------------

ScriptRecorder::~ScriptRecorder() {
  if (out_) std::fclose(out_);
}

bool ScriptRecorder::Start(const std::string& path, const std::vector<std::string>& flags,
                           std::string& error) {
  path_ = path;
  out_ = std::fopen(path.c_str(), "w");
  if (!out_) {
    error = fmt::format("{} cannot be written: {}", Escape(path), std::strerror(errno));
    return false;
  }
  fmt::print(out_,
             "# A game recorded by 'throttlestorm play --record'; replay it with\n"
             "# 'throttlestorm sim --input FILE' (the flags and stored values below are\n"
             "# the run's; flags on the command line take their place).\n");
  std::string words;
  // Each word brings its own leading space, so a run without flags writes just "flags".
  for (const std::string& w : flags) {
    words += ' ';
    words += EncodeScriptWord(w);
  }
  fmt::print(out_, "flags{}\n", words);
  for (auto& [key, value] : game_.store().Entries()) {
    if (const int* n = std::get_if<int>(&value))
      fmt::print(out_, "store {} int {}\n", EncodeScriptWord(key), *n);
    else
      fmt::print(out_, "store {} text {}\n", EncodeScriptWord(key),
                 EncodeScriptWord(std::get<std::string>(value)));
  }
  Flush();
  // Flush returns true only for a new failure, so the stored error text is what decides whether
  // the start succeeded.
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  return true;
}

// Returns true when a write has failed for the first time, not on success, so that the caller logs
// it once. A failure also closes the file and clears out_, after which Line and later flushes do
// nothing.
bool ScriptRecorder::Flush(bool close) {
  if (!out_) return false;
  bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
  // Saved before fclose, which may change errno.
  const int why = errno;
  if (close || !ok) {
    // fclose stands on the left of the && so that the file is closed even when the flush has
    // already failed.
    ok = std::fclose(out_) == 0 && ok;
    out_ = nullptr;
  }
  if (ok || !error_.empty()) return false;
  error_ = fmt::format("writing {} failed ({}); the recording stops there", Escape(path_),
                       std::strerror(why ? why : EIO));
  return true;
}

// fmt prints a double in the shortest form that reads back as the same value, so a replay gets the
// exact frame times.
void ScriptRecorder::Line(double time, const std::string& what) {
  if (out_) fmt::print(out_, "{} {}\n", time, what);
}

void ScriptRecorder::Handler(const std::string& name) {
  pending_.push_back(name);
}

void ScriptRecorder::WatchButtons() {
  for (GameObject* o : game_.world().Objects()) {
    Button* b = o->GetComponent<Button>();
    if (!b) continue;
    auto it = watched_.find(b);
    // The map is keyed by address, and a new button may be made where a destroyed one was.
    // Comparing the handle tells the two apart, so the new one gets its listeners and a live one
    // is not given them twice.
    if (it != watched_.end() && it->second.Get() == b) continue;
    watched_[b] = b;
    Handle<Button> h = b;
    // Holds a handle instead of the pointer and looks up the path at the moment of the press. It
    // also keeps this recorder's address, so the recorder must outlive the buttons' use.
    auto note = [this, h](const char* action) {
      if (Button* live = h.Get())
        pending_.push_back(fmt::format("button {} {}", ButtonPath(live->gameObject()), action));
    };
    b->onPress.AddListener([note] { note("press"); });
    b->onRelease.AddListener([note] { note("release"); });
    b->onClick.AddListener([note] { note("click"); });
  }
}

void ScriptRecorder::BeginFrame() {
  const double t = clock_.now();
  const double dt = game_.clock().unscaled_delta;
  // The time was taken before the clock advanced, so the step is stamped with the start of the
  // first frame that uses it, which is when the replay must pick it up.
  if (clock_.Advance(dt)) Line(t, fmt::format("frame {}", dt));
  const engine::InputState& input = game_.input();
  if (input.acceleration.x != tilt_) {
    tilt_ = input.acceleration.x;
    Line(t, fmt::format("tilt {}", tilt_));
  }
  for (std::size_t i = 1; i < input.held.size(); ++i) {
    const bool down = input.down[i], up = input.up[i], held = input.held[i];
    if (!down && !up) continue;
    const std::string key(KeyName(static_cast<Key>(i)));
    // Both edges in one frame: the order follows from where the key ended.
    if (down && up) {
      // A key that ends up held was let go and pressed again, so "up" comes first; one that ends
      // up free was tapped, so "down" comes first.
      Line(t, fmt::format("key {} {}", key, held ? "up" : "down"));
      Line(t, fmt::format("key {} {}", key, held ? "down" : "up"));
    } else {
      Line(t, fmt::format("key {} {}", key, down ? "down" : "up"));
    }
  }
  // A gamepad's Jump and back buttons reach the game without a key.
  if (input.jump != jump_) {
    jump_ = input.jump;
    Line(t, jump_ ? "jump down" : "jump up");
  }
  // When Escape went down in this frame, the key line above already records the cause.
  if (input.back && !input.down[static_cast<std::size_t>(Key::Escape)]) Line(t, "back");
  if (input.finger_down) Line(t, "finger");
  for (const std::string& p : pending_) Line(t, p);
  pending_.clear();
  // Flushing each frame keeps the recording usable up to the last frame if the game dies.
  if (Flush()) Log::Error("play: --record: {}", error_);
}

void ScriptRecorder::EndFrame(double) {
  // Buttons made during the frame (a scene load, a page) are heard from the next frame on.
  WatchButtons();
}

void ScriptRecorder::Finish(std::uint64_t state_hash) {
  if (!out_) return;
  Line(clock_.now(), "end");
  // The leading # makes the hash a comment in the script, there to compare with a replay's
  // state_hash, which the report writes in the same 16-digit form.
  fmt::print(out_, "# state_hash {:016x}\n", state_hash);
  if (Flush(/*close=*/true)) Log::Error("play: --record: {}", error_);
}

void ScriptDriver::ApplyToBikemodel(const ScriptEvent& ev) {
  AIControl* m = content::SceneBikemodel();
  if (!m) {
    // Crash and touch events each warn once, whatever the number of events that find no bike.
    if (unanswered_.insert(ev.kind == ScriptEvent::Kind::Crash ? "crash" : "touch").second)
      Log::Warning("{}: no bike model rides in this scene (line {})", command_, ev.line);
    return;
  }
  if (ev.kind == ScriptEvent::Kind::Crash) {
    m->crash = ev.value != 0;
    return;
  }
  const float v = static_cast<float>(ev.value);
  // The first three controls take the value as a number; brake and shift are switches, on for
  // anything but 0. An unknown name changes nothing.
  if (ev.name == "accelFwd")
    m->accelFwd = v;
  else if (ev.name == "accelBack")
    m->accelBack = v;
  else if (ev.name == "steerAmount")
    m->steerAmount = v;
  else if (ev.name == "brake")
    m->brake = v != 0;
  else if (ev.name == "shift")
    m->shift = v != 0;
}

}  // namespace ts::game
