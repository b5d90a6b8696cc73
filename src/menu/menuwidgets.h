// SPDX-License-Identifier: MIT
// Small behaviours of the menu scene: the fade overlay that hides itself once it has faded,
// and the loading bar that follows the race scene's background load.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace ts {

// Shown by every page change; it starts dark, fades out and switches itself off.
class Fadeoverlay : public Component {
 public:
  double from = 0.55;    // opacity when it appears
  double seconds = 0.6;  // real time to fade away

  void OnEnable() override;
  void Update() override;

 private:
  double elapsed_ = 0;
};

// Fills its image to the race scene's loading progress while the loading screen shows.
class Loadingbar : public Component {
 public:
  Handle<Image> Fill;
  Handle<Text> Percent;
  void OnEnable() override;
  void Update() override;
};

// Notes in the log the first frame the menu is shown in a process, for the start-up benchmark.
class Menuframenote : public Component {
 public:
  void LateUpdate() override;
};

// Scene 0's hand-over: opens the menu scene at the end of its first frame.
class Openmenu : public Component {
 public:
  void Start() override;
};

}  // namespace ts
