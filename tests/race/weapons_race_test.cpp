// SPDX-License-Identifier: MIT
// The weapons in the race: the bike creator's links, every bike's turret and own gun, the fire
// button driving the gun, the arrow keys' name line, and a shot that still hurts a bike whose
// mission is complete.
#include "content/design_tables.h"
#include "core/tags.h"
#include "engine/input_state.h"
#include "race_fixture.h"
#include "weapons/firecontroller.h"
#include "weapons/shotpool.h"
#include "weapons/turrets.h"

namespace ts::testing {
namespace {

class WeaponsRaceTest : public RaceTest {
 protected:
  WeaponsRaceTest() : RaceTest(1.0 / 60.0) {}
};

TEST_F(WeaponsRaceTest, TheCreatorLinksThePlayersTurretAndGunAndRemovesTheEnemys) {
  Load();
  GameObject& b = bike().gameObject();
  EXPECT_EQ(b.GetComponentInChildren<AITurretController>(true), nullptr);
  EXPECT_EQ(b.GetComponentInChildren<AIFireController>(true), nullptr);
  EXPECT_EQ(bike().PlayerTurretControllerRef.Get(),
            b.GetComponentInChildren<PlayerTurretController>(true));
  ASSERT_TRUE(PlayerFireController::instance);
  EXPECT_EQ(PlayerFireController::instance.Get(),
            b.GetComponentInChildren<PlayerFireController>(true));
  GameObject* hit = FindObject("PlayerCollider");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->layer(), Layers::Playerbody);
  // Enemy shots look at that layer only: not the road's, the obstacles' or the triggers'.
  EXPECT_EQ(GameManager::Instance->PlayerLayerMask, Layers::Mask(Layers::Playerbody));
  EXPECT_NE(Layers::Playerbody, Layers::Default);
}

TEST_F(WeaponsRaceTest, EveryBikeCarriesATurretAndItsOwnGun) {
  for (int n = 1; n <= content::kBikeCount; ++n) {
    GameObject* t = Instantiate("NewCars/NewCar" + std::to_string(n));
    ASSERT_TRUE(t);
    auto* player = t->GetComponentInChildren<PlayerFireController>(true);
    auto* enemy = t->GetComponentInChildren<AIFireController>(true);
    ASSERT_TRUE(player && enemy) << n;
    EXPECT_TRUE(t->GetComponentInChildren<PlayerTurretController>(true)) << n;
    EXPECT_TRUE(t->GetComponentInChildren<AITurretController>(true)) << n;
    EXPECT_GE(player->TurretSocket.size(), 3u) << n;
    EXPECT_EQ(player->ShellParticles.size(), player->TurretSocket.size()) << n;
    EXPECT_EQ(player->DefaultFXType, content::BikeRowFor(n)->gun) << n;
    // The bike's riders keep their own row: the player's gun is tuned apart from theirs.
    EXPECT_EQ(enemy->DefaultFXType, content::BikeRowFor(n)->enemy_gun) << n;
    EXPECT_NE(player->DefaultFXType, WeaponKind::ShotGun) << n;
    EXPECT_NE(player->DefaultFXType, WeaponKind::FlameRed) << n;
    Destroy(t);
  }
}

TEST_F(WeaponsRaceTest, TheFireButtonShootsAndTheArrowKeysNameTheNewKind) {
  Ride();
  ui().FireDown();
  Seconds(1);
  ui().FireUp();
  const int shots = ShotPool::stats.shots[static_cast<std::size_t>(WeaponKind::Vulcan)];
  EXPECT_GE(shots, 20);
  EXPECT_LE(shots, 21);
  ctx_.engine().input().Press(Key::RightArrow);
  Step();
  ctx_.engine().input().Release(Key::RightArrow);
  EXPECT_EQ(PlayerFireController::instance->DefaultFXType, WeaponKind::SoloGun);
  Text* line = ui().Weaponnametext.Get();
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->gameObject().activeInHierarchy());
  EXPECT_EQ(line->text, "Sologun");
  EXPECT_NE(line->color, Color::White()) << "lit up when it changes";
  Seconds(2);
  EXPECT_TRUE(line->gameObject().activeInHierarchy()) << "the gun stays named in the readouts";
  EXPECT_EQ(line->color, Color::White());
}

TEST_F(WeaponsRaceTest, AShotStillHurtsTheBikeOnceItsMissionIsComplete) {
  Ride();
  bike().Dontcrashnow = true;  // as CheckMissionFinish leaves it: no contact can hurt now
  GameObject* gun = CreateObject("EnemyGun");
  auto* ai = gun->AddComponent<AIFireController>();
  ai->weapons = PlayerFireController::instance->weapons;
  ai->DefaultFXType = WeaponKind::LightningGun;
  GameObject* socket = CreateObject("Socket");
  socket->transform().SetPosition(BikePos() + Vec3{0, 1, 15});
  socket->transform().SetRotation(Quat::Euler(0, 180, 0));  // facing back at the bike
  for (int i = 0; i < 3; ++i) ai->TurretSocket.emplace_back(socket);
  const float before = bike().PlayerHealth;
  ai->Fire();
  Step(5);
  EXPECT_LT(bike().PlayerHealth, before);
  EXPECT_GT(ShotPool::stats.hits_player, 0);
}

}  // namespace
}  // namespace ts::testing
