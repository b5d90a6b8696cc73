// SPDX-License-Identifier: MIT
// The enemy spawner: from the end of the intro it puts enemy riders, enemy cars and the police
// helicopter on the road by name at their schedules: a mission's scripted list plus a basic
// rider every 10 s, or, in every other race, a random main rider every 25 s and a basic rider
// every 15 s.
//
// Two limits the schedules alone do not have, kept on purpose: the live enemies are capped at
// AIListLength (a player who never kills would otherwise face hundreds, each with its rays and
// gun), and a rider left far behind the player is taken off the road, so it cannot hold a place
// at the cap for good. Scripted mission enemies always come, whatever the count.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "enemies/enemygeneration.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

class CreateAIplayer : public Component {
 public:
  // A rider this far behind the player is retired: it cannot catch up (its cruising speed is at
  // most 54, the player's booster runs far faster) and would hold a place at the cap.
  static constexpr double kLeftBehind = 300;

  // Scene settings, set by the builder -------------------------------------------------------
  std::vector<EnemyGenerationHandler> EnemyGenerateList;  // one per mission number
  bool IsTesting = false;
  bool IsMultipLayer = false;
  std::vector<std::string> EnemyBasicNames;
  std::vector<std::string> EnemyMainNames;
  int AIListLength = 12;  // the live-enemy cap

  // Run-time state --------------------------------------------------------------------------
  int AIPlayerIndex = 0;
  Vec3 AIPos;
  int EnemyCreatedCount = 0;
  int enemyCreatePos = -1;

  static Handle<CreateAIplayer> Instance;

  // What the race report reads.
  int created = 0;
  int skipped_at_cap = 0;
  int retired = 0;  // riders taken off far behind the player
  std::map<std::string, int> by_name;

  CreateAIplayer();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void HashState(StateHasher& h) const override;

  void CreateAIs();
  void CreateEnemy();
  void CreateBasicEnemy();
  void CreateRandomMainEnemy();

  // Live enemies in GameManager's AIList (crashed or retired ones have left it).
  int Alive() const;
  // Creates "NewCars/" + name at AIPos under `parent`, registers it as a live enemy, strips the
  // player-only parts and gives it its rank and full health. Every schedule creates through it.
  GameObject* Spawn(const std::string& name, GameObject* parent, bool basic);

 private:
  // Drops dead handles from AIList and retires riders far behind the player; then true when
  // the cap still leaves a place.
  bool HasRoom();
  bool PlayerZ(double& z) const;
};

}  // namespace ts
