// SPDX-License-Identifier: MIT
// The bike model's test track, headless with physics, one physics step per frame.
#pragma once

#include <gtest/gtest.h>

#include "common/built_game.h"
#include "bikemodel/bikemodel.h"
#include "common/logged_test.h"
#include "content/bikemodel_scene.h"
#include "content/game_scenes.h"
#include "content/race_statics.h"
#include "engine/testing/test_context.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace ts::testing {

class BikemodelTest : public LoggedTest {
 protected:
  BikemodelTest() : ctx_(BuiltGame(1, 0.02)) {}

  void Load(ControlMode mode = ControlMode::simple, bool automatic = true) {
    content::SetBikemodelChoice({mode, automatic});
    SceneManager::LoadScene(content::kBikemodelSceneName);
    ctx_.StepFrames(1);
  }
  void Step(int n = 1) { ctx_.StepFrames(n); }
  void Seconds(double s) { ctx_.StepSeconds(s); }

  AIControl& bike() { return *content::SceneBikemodel(); }
  Rigidbody& body() { return *bike().myRigidbody.Get(); }
  WheelCollider& front() { return *bike().wheels[0].collider.Get(); }
  WheelCollider& rear() { return *bike().wheels[1].collider.Get(); }
  engine::InputState& input() { return ctx_.engine().input(); }
  // Holds the bike at a speed along +z (model units) for the next steps, as a treadmill would.
  void Hold(double model_speed) { body().SetVelocity({0, 0, model_speed / 2.7}); }

  engine::TestContext ctx_;
};

}  // namespace ts::testing
