// SPDX-License-Identifier: MIT
// Repeating timers with integer ids for the effects kit (fire rates, beam frames, re-jags,
// self-despawn). A timer sums the scaled frame times and calls its routine when the sum reaches
// the period (within the engine clock's rounding allowance), then starts the sum again from
// zero, so a period is rounded up to whole frames: 0.05 s at 60 frames per second calls every
// third frame. Nothing is called at time scale 0. Ids are never reused in a process, so
// stopping a stale id can never stop another timer.
#pragma once

#include <functional>

namespace ts {

class Component;

namespace FxTimer {

inline constexpr int kNone = -1;

// Starts a timer on `owner` (it ends with the owner's destruction and with the scene) that calls
// `routine` one period after now and then once per period; with `calls` > 0 it stops by itself
// after that many calls. Returns its id. Keep `routine`'s captures small (a pointer or two) and
// starting allocates nothing once the timer table has grown to its working size.
int Start(Component& owner, double period_seconds, std::function<void()> routine, int calls = 0);
// Stops it before its next check; harmless for an id that has already stopped.
void Stop(int id);
bool IsRunning(int id);

}  // namespace FxTimer
}  // namespace ts
