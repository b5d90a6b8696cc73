// SPDX-License-Identifier: MIT
// A headless race, built as sim builds it: one physics step per frame, the race scene loaded
// with its content, and the class-level race values put back as a fresh process would have
// them. An error line the test does not expect fails it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/built_game.h"
#include "common/logged_test.h"
#include "content/game_scenes.h"
#include "content/race_statics.h"
#include "core/gamemanager.h"
#include "enemies/aicontrol.h"
#include "engine/settings_store.h"
#include "engine/testing/test_context.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "race/camfollow.h"
#include "race/gamecontrol.h"
#include "race/loopcontrol.h"

namespace ts::testing {

class RaceTest : public LoggedTest {
 protected:
  explicit RaceTest(double frame_dt = 0.02, game::GameOptions options = {})
      : ctx_(BuiltGame(1, frame_dt, std::move(options))) {
    content::SetRaceTraffic(false);  // the bike's own behaviour, on an empty road
    content::SetRaceEnemies(false);
  }

  // Loads the race. With `help_seen` the help card was shown in an earlier race, so the race
  // starts at the end of the countdown.
  void Load(bool help_seen = true) {
    Upgradepage::Initializedata();
    if (help_seen) PlayerPrefs::SetInt("IsHelpShown", 1);
    SceneManager::LoadScene(content::kRaceSceneName);
    ctx_.StepFrames(1);
  }
  // Loads and runs to just after the countdown's end, so the bike rides.
  void Ride() {
    Load();
    Seconds(5.1);
    ASSERT_FALSE(Gamecontrol::Intronow);
  }
  // After the results button: the menu loads at the end of the frame, and its garage loads the
  // next race as the play button would. The player came from the menu, so the menu's start is
  // not the process's first.
  void NextRaceThroughMenu() {
    Menupage::Isstarted = true;
    Step(1);
    ASSERT_EQ(SceneManager::activeSceneName(), content::kMenuSceneName);
    SceneManager::LoadScene(content::kRaceSceneName);
    Step(1);
  }
  void Step(int n = 1) { ctx_.StepFrames(n); }
  void Seconds(double s) { ctx_.StepSeconds(s); }

  Gamecontrol& bike() { return *Gamecontrol::Obj.Get(); }
  UIcontrol& ui() { return *UIcontrol::Obj.Get(); }
  Camfollow& cam() { return *Camfollow::Obj.Get(); }
  Rigidbody& body() { return *bike().gameObject().GetComponent<Rigidbody>(); }
  Vec3 BikePos() { return bike().transform().position(); }

  // A static box with `tag` in front of the bike.
  GameObject* Obstacle(const std::string& tag, double ahead, Vec3 size = {3, 2, 1},
                       bool with_body = false, double x = 0) {
    GameObject* o = CreateObject(tag);
    o->SetTag(tag);
    o->transform().SetPosition(BikePos() + Vec3{x - BikePos().x, 1, ahead});
    o->AddComponent<BoxCollider>()->SetSize(size);
    if (with_body) {
      auto* rb = o->AddComponent<Rigidbody>();
      rb->SetMass(10);
      rb->SetUseGravity(false);
      rb->SetIsKinematic(false);
    }
    return o;
  }
  GameObject* Trigger(const std::string& tag, double ahead) {
    GameObject* o = CreateObject(tag);
    o->SetTag(tag);
    o->transform().SetPosition(BikePos() + Vec3{-BikePos().x, 1, ahead});
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({12, 3, 1});
    box->SetIsTrigger(true);
    return o;
  }

  engine::TestContext ctx_;
};

}  // namespace ts::testing
