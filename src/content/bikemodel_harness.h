// SPDX-License-Identifier: MIT
// The demo harness around the test track's bike model: a chase camera, an on-screen pad for
// the model's touch mode (it writes the model's touch inputs, as no game code does), a switch
// between the simple and touch modes, a crash switch and a readout of gear and revs.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {
class AIControl;
class Text;
}  // namespace ts

namespace ts::content {

// Follows the bike from behind and above, turning with its heading.
class BikemodelCamera : public Component {
 public:
  Handle<GameObject> bike;
  double distance = 6.5, height = 2.2, side = 3;  // world units
  void LateUpdate() override;

 private:
  bool placed_ = false;
};

// Shows the model's gear, revs, speed, boost and control mode.
class BikemodelReadout : public Component {
 public:
  Handle<AIControl> model;
  Handle<Text> text;
  void LateUpdate() override;
};

void BuildBikemodelHarness(AIControl& model);

}  // namespace ts::content
