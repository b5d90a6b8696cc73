// SPDX-License-Identifier: MIT
// Tells the player, over whatever scene is showing, that progress is not being saved and why,
// or that an unreadable progress file was kept aside for a new game, for as long as the store
// reports it. One lives for the whole run, across scene loads.
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace ts {

class Savenotice : public Component {
 public:
  // Scene settings, set by the builder.
  Handle<GameObject> Noticepanel;  // hidden while progress is saved
  Handle<Text> Noticetext;

  void Update() override;

  // What the notice says for a problem and a count of lost writes, or, with no problem, for the
  // store's notice (a new game started in place of an unreadable file).
  static std::string Message(const std::string& problem, int failed_writes,
                             const std::string& notice = "");

 private:
  // Run-time state: what the text was made from, so it is rebuilt only when that changes.
  std::string shown_problem_, shown_notice_;
  int shown_failed_ = -1;
};

// Shows the window's short messages to the player (a screenshot saved, and where) for a few
// seconds of real time, over whatever scene is showing.
class Screentoast : public Component {
 public:
  static constexpr double kSeconds = 3;  // real time a message stays

  // Scene settings, set by the builder.
  Handle<GameObject> Toastpanel;  // hidden while there is nothing to say
  Handle<Text> Toasttext;

  void Update() override;

 private:
  double hide_at_ = -1;  // real time
};

}  // namespace ts
