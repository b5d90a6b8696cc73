// SPDX-License-Identifier: MIT
// The play-games wrapper: signs the player in at the first menu (interactively until one
// sign-in has succeeded, silently after), unlocks achievements after chosen race counts of this
// process, sends the race distance to the leaderboard, and opens the service's two screens.
#pragma once

#include <functional>

#include <array>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "publisher/services.h"

namespace ts {

class PlayServicesController : public Component, public PlayGamesLink {
 public:
  static Handle<PlayServicesController> instance;
  static constexpr std::size_t kAchievementCount = 10;

  // Scene settings, set by the builder ---------------------------------------------------
  // Race counts that unlock an achievement: position i unlocks achievement i (at most ten).
  std::vector<int> UnlockAchievementsInLvls;
  std::array<std::string, kAchievementCount> AchievementIdSettings;  // the service's ids
  std::string LeaderboardId;

  // Run-time state -------------------------------------------------------------------------
  std::array<std::string, kAchievementCount> AchievementIds;  // filled when the object starts
  bool IsCheckedSignIn = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void CheckAutoSignIn();
  void SignIn();
  // Interactive sign-in; `then` runs once it succeeds (a button's own request, `by_player`).
  void SignInThen(bool by_player, std::function<void()> then);
  void SignInCallback(bool success);
  void Check_UnlockAchievement(int LvlNo);
  void SubmitScoreToLB(int score);
  void ShowLeaderBoards() override;
  void ShowAchievements() override;

  // What the coordinator forwards.
  void SignInOnce() override { CheckAutoSignIn(); }
  void SubmitScore(int score) override { SubmitScoreToLB(score); }
  void UnlockAchievements(int LvlNo) override { Check_UnlockAchievement(LvlNo); }
};

}  // namespace ts
