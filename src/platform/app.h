// SPDX-License-Identifier: MIT
// The game as a phone app: a full-screen advert puts it behind itself, the way a phone app is
// put behind an advert's own screen. While suspended no game time passes and no physics step,
// update, tween, delayed call or routine runs; input polling, web requests and drawing go on,
// and only the advert's own tick runs, once a frame, on real time.
#pragma once

#include <functional>

namespace ts::App {

// Suspends the game from the next frame on; `tick` gets each frame's real time in seconds.
// A second call replaces the tick.
void Suspend(std::function<void(double real_dt)> tick);
// The game runs again from the next frame on.
void Resume();
bool IsSuspended();

}  // namespace ts::App
