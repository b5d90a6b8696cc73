// SPDX-License-Identifier: MIT
// The showroom: a stretch of road with vehicles, lights, a particle effect, a beam, sky and
// fog, shown by 'throttlestorm play' until the race scene exists.
#pragma once

namespace ts {
class GameObject;
}

namespace ts::content {

inline constexpr int kShowroomScene = 3;
inline constexpr const char* kShowroomSceneName = "Showroom";
// Far down the road, so every showroom picture also proves drawing stays steady there.
inline constexpr double kShowroomRoadZ = 1'000'000;

// Builds the showroom with its road starting at z = road_z (the scene builder uses
// kShowroomRoadZ).
void BuildShowroom(double road_z);
// Switches the showroom between its day and night looks (N toggles it in a window).
void SetShowroomNight(bool night);

// The widget panel of the showroom (texts, a filled gauge, buttons) under `root`.
void BuildShowroomPanel(GameObject& root);

}  // namespace ts::content
