// SPDX-License-Identifier: MIT
// One entry of the mission list ("challenges"): what the player must do, against what clock,
// and what the first completion pays. The list is designer data (data/missions.json), indexed
// by UIcontrol::Missionnumber like the enemy spawner's generation list.
#pragma once

#include <cstdint>
#include <string>

namespace ts {

enum class Missiontype : std::int32_t {
  DestroyBasic = 0,  // destroy a number of basic enemies
  DestoryMain = 1,   // destroy a number of main targets of the one kind EnemyIndexForUI names
  Survive = 2,       // stay in the race until the timer runs out
  BasicInTime = 3,   // destroy a number of basic enemies before the timer runs out
};

struct Missiondata {
  float Missiontime = 0;          // seconds on the mission timer (Survive, BasicInTime)
  int EnemyBasicTargetValue = 0;  // basic kills needed (DestroyBasic, BasicInTime)
  int EnemyMainTargetValue = 0;   // main kills needed (DestoryMain)
  int Missionrewardvalue = 0;     // coins paid on the first completion
  Missiontype Currentmissintype = Missiontype::DestroyBasic;
};

// True for the kinds that run the mission timer.
constexpr bool IsTimed(Missiontype t) {
  return t == Missiontype::Survive || t == Missiontype::BasicInTime;
}

// The objective as the race's banner writes it ("Destroy 10 Enemies", "Destory 1 Police
// Helicopter", "Survive for 60 Seconds", "Destroy 5 Enemies in 45.5 Seconds"): the game's own
// words and spellings. `EnemyIndexForUI` (the enemy generation list's, for the same mission)
// chooses a main target's unit word: 8 police car, 9 petrol tank, 10 police helicopter,
// anything else enemy.
std::string MissionObjectiveText(const Missiondata& m, int EnemyIndexForUI);

}  // namespace ts
