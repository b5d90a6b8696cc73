// SPDX-License-Identifier: MIT
// A developer page, not part of the game's page flow: one button per operation of the ad
// adapter, to try each network's interstitials and rewarded videos by hand, and a back button
// to the menu.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace ts {

class AdsCheckSamplePage : public Component {
 public:
  // The adapter operations, in the order the page lists them.
  static const std::vector<std::string>& Operations();

  // Scene settings, set by the builder ---------------------------------------------------
  Text* Status = nullptr;  // what the last press did

  AdsCheckSamplePage();
  // Runs adapter operation `name` (one of Operations()); false when it is not one, or no
  // adapter is live.
  bool Run(const std::string& name);
  void BackClick();
};

}  // namespace ts
