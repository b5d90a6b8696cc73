// The race scene "Ingame": registry, light and look, chase camera rig with its intro path,
// endless track, traffic and enemy containers, the player bike creator and the interface.
#pragma once

namespace ts::content {

void BuildRaceScene();

}  // namespace ts::content
