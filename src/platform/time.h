// SPDX-License-Identifier: MIT
// Game time. Everything the game schedules runs on the game clock, which the time scale
// stops (0) or slows (0.3); real time runs on regardless.
#pragma once

#include <cstdint>

namespace ts::Time {

// Frame time in seconds; inside a physics step, the step length.
double deltaTime();
double unscaledDeltaTime();
double fixedDeltaTime();  // 0.02 s
double time();            // game clock at this frame
double fixedTime();       // game clock at the last physics step
// Game clock since the current scene finished loading (0 in a frame that loaded it).
double timeSinceLevelLoad();
double realtimeSinceStartup();
double timeScale();
void SetTimeScale(double scale);
std::int64_t frameCount();

}  // namespace ts::Time
