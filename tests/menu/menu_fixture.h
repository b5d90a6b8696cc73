// SPDX-License-Identifier: MIT
// The menu scene headless, built as sim builds it: loaded with its content, one frame of 0.02 s at a time, the
// class-level values as a fresh process has them. An error line the test does not expect fails.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/built_game.h"
#include "common/logged_test.h"
#include "content/game_scenes.h"
#include "content/race_statics.h"
#include "engine/testing/test_context.h"
#include "hud/uicontrol.h"
#include "menu/daynightmodeselection.h"
#include "menu/menupage.h"
#include "menu/missionselectionpage.h"
#include "menu/modeselectionpage.h"
#include "menu/profilepage.h"
#include "menu/settingspage.h"
#include "menu/upgradepage.h"
#include "platform/scenes.h"
#include "platform/store.h"

namespace ts::testing {

class MenuTest : public LoggedTest {
 protected:
  explicit MenuTest(std::uint64_t seed = 1, game::GameOptions options = {})
      : ctx_(BuiltGame(seed, 0.02, std::move(options))) {
    content::SetRaceTraffic(false);
    content::SetRaceEnemies(false);
  }
  // Loads the menu and runs its first frame (the pages' starts).
  void Load() {
    SceneManager::LoadScene(content::kMenuSceneName);
    Step();
  }
  void Step(int n = 1) { ctx_.StepFrames(n); }
  void Seconds(double s) { ctx_.StepSeconds(s); }
  // A page on screen; an object shown.
  static bool Shown(const Menupanel* c) { return c && c->Onscreen(); }
  static bool Shown(const Handle<GameObject>& o) { return o && o->activeSelf(); }

  engine::TestContext ctx_;
};

}  // namespace ts::testing
