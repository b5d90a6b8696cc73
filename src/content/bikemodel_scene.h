// SPDX-License-Identifier: MIT
// The stand-alone bike model's test track: "Bikemodel/Testbike" (the model on a small bike),
// "Bikemodel/Skidsmoke" (its smoke template) and the scene "Bikemodel" (asphalt, grass and dirt
// patches, a ramp and cones), with the demo harness that drives it. Outside the menus.
#pragma once

#include "bikemodel/bikesettings.h"

namespace ts {
class AIControl;
class GameObject;
}  // namespace ts

namespace ts::content {

inline constexpr int kBikemodelScene = 6;
inline constexpr const char* kBikemodelSceneName = "Bikemodel";

// What the next "Bikemodel" scene gives its bike; every run that loads it says both.
struct BikemodelChoice {
  ControlMode control = ControlMode::simple;
  bool automaticGear = true;
};
void SetBikemodelChoice(const BikemodelChoice& c);

// Ground layout of the track (world units): the bike starts at the origin heading +z.
inline constexpr double kGrassStartZ = 120, kGrassEndZ = 170;  // x from -20 to 0
inline constexpr double kDirtStartZ = 200, kDirtEndZ = 260;    // x from 0 to 20
inline constexpr double kRampZ = 320;

GameObject* BuildTestbike(const BikemodelChoice& c);
void RegisterBikemodel();
// The model on the scene's bike, or nullptr.
AIControl* SceneBikemodel();

}  // namespace ts::content
