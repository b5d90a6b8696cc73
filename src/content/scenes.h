// Registers every scene and resource of the game with the running engine.
#pragma once

namespace ts::content {

// Scene numbers and names other code loads by.
inline constexpr int kLoaderScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kRaceScene = 2;
inline constexpr const char* kMenuSceneName = "Menu";
inline constexpr const char* kRaceSceneName = "Ingame";

void RegisterAll();

}  // namespace ts::content
