// SPDX-License-Identifier: MIT
// The race scene "Ingame": registry, light and look, chase camera rig with its intro path,
// endless track, traffic and enemy containers, the player bike creator and the interface.
#pragma once

#include <functional>
#include <vector>

#include "platform/scenes.h"

namespace ts::content {

// The race scene's build in steps; the last adds the traffic when `traffic` says so at the time
// it runs. The garage's background load runs them over several frames.
std::vector<SceneStep> RaceSceneSteps(std::function<bool()> traffic);

}  // namespace ts::content
