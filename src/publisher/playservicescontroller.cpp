// SPDX-License-Identifier: MIT
#include "publisher/playservicescontroller.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/playgames.h"
#include "platform/store.h"

namespace ts {

// Passes sign-in, achievements, scores and the two service screens on to PlayGames.
// CheckAutoSignIn makes one attempt per controller, and SignInCallback stores the first success so
// that later starts can sign in silently. Scores and achievements are dropped while the player is
// not signed in, whereas a request for a screen starts a sign-in and opens the screen once that
// succeeds.
Handle<PlayServicesController> PlayServicesController::instance;

namespace {
constexpr const char* kAuthenticated = "IsGoogleAuthenticate";
}  // namespace

void PlayServicesController::Awake() {
  instance = this;
  IsCheckedSignIn = false;
}

void PlayServicesController::OnDestroy() {
  if (instance == this) instance.Reset();
}

void PlayServicesController::Start() {
  PlayGames::Activate();
  PlayGames::SetDefaultLeaderboard(LeaderboardId);
  Log::Info("------- play games: signed in already: {}", PlayGames::IsAuthenticated());
  // Check_UnlockAchievement reads this copy, so the builder's ids must be set before Start runs.
  AchievementIds = AchievementIdSettings;
}

void PlayServicesController::CheckAutoSignIn() {
  if (IsCheckedSignIn) return;
  if (PlayerPrefs::GetString(kAuthenticated, "false") == "false") {
    SignIn();
  } else {
    Handle<PlayServicesController> self(this);
    PlayGames::Authenticate(/*silent=*/true, [self](bool ok) {
      if (self) self->SignInCallback(ok);
    });
  }
  // Set whatever the outcome, so a failed attempt is not repeated each time the menu asks.
  IsCheckedSignIn = true;
}

void PlayServicesController::SignIn() {
  SignInThen(/*by_player=*/false, {});
}

// A sign-in asked for by a press carries on with what the press asked for once it succeeds.
void PlayServicesController::SignInThen(bool by_player, std::function<void()> then) {
  // `then` is not run on this path; callers that pass one check for a signed-in player first and
  // open their screen directly.
  if (PlayGames::IsAuthenticated()) return;
  Handle<PlayServicesController> self(this);
  PlayGames::Authenticate(
      /*silent=*/false,
      [self, then = std::move(then)](bool ok) {
        if (!self) return;
        self->SignInCallback(ok);
        if (ok && then) then();
      },
      by_player);
}

void PlayServicesController::SignInCallback(bool success) {
  // A failure leaves an earlier "true" in place, so later starts still try silently.
  if (success)
    PlayerPrefs::SetString(kAuthenticated, "true");
  else
    Log::Info("------- play games: sign-in failed");
}

void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
  // The race count must match exactly: with 1, 5, 10 in the list, 5 unlocks achievement 1 and 6
  // unlocks none. For a repeated count only the first position is used.
  auto it = std::find(UnlockAchievementsInLvls.begin(), UnlockAchievementsInLvls.end(), LvlNo);
  if (it == UnlockAchievementsInLvls.end()) return;
  const auto i = static_cast<std::size_t>(it - UnlockAchievementsInLvls.begin());
  if (i >= kAchievementCount || !PlayGames::IsAuthenticated()) return;
  const std::string id = AchievementIds[i];
  PlayGames::ReportProgress(
      id, 100, [id](bool ok) { Log::Info("------- achievement {} unlocked: {}", id, ok); });
}

void PlayServicesController::SubmitScoreToLB(int score) {
  if (!PlayGames::IsAuthenticated()) return;
  PlayGames::ReportScore(static_cast<std::int64_t>(score), LeaderboardId, [score](bool ok) {
    Log::Info("------- score {} submitted: {}", score, ok);
  });
}

void PlayServicesController::ShowLeaderBoards() {
  if (PlayGames::IsAuthenticated()) {
    PlayGames::ShowLeaderboardUI();
    return;
  }
  SignInThen(/*by_player=*/true, [] { PlayGames::ShowLeaderboardUI(); });
  Log::Info("Cannot show leaderboard: not authenticated");
}

void PlayServicesController::ShowAchievements() {
  if (PlayGames::IsAuthenticated()) {
    PlayGames::ShowAchievementsUI();
    return;
  }
  SignInThen(/*by_player=*/true, [] { PlayGames::ShowAchievementsUI(); });
  Log::Info("Cannot show Achievements, not logged in");
}

}  // namespace ts
