// SPDX-License-Identifier: MIT
// Registers every scene and resource of the game with the running engine.
#pragma once

namespace ts::content {

// Scene numbers and names other code loads by.
inline constexpr int kLoaderScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kRaceScene = 2;
inline constexpr const char* kLoaderSceneName = "Loader";
inline constexpr const char* kMenuSceneName = "Menu";
inline constexpr const char* kRaceSceneName = "Ingame";

void RegisterAll();

// Whether the race scene gets its traffic, pickups and obstacles (on unless a test or a sim run
// asks for an empty road).
void SetRaceTraffic(bool on);
bool RaceTraffic();
bool& RaceTrafficSwitch();  // for the table of class-level values (race_statics.h)
// Whether race scenes get the enemy spawner (on by default).
void SetRaceEnemies(bool on);
bool& RaceEnemiesSwitch();

}  // namespace ts::content
