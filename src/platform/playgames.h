// SPDX-License-Identifier: MIT
// The play-games service as the game sees it: sign-in (interactive or silent), achievement
// progress, leaderboard scores and the service's own two screens. Every answer comes on a later
// frame, never inside the call.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date.h"

namespace ts::PlayGames {

using ResultHandler = std::function<void(bool success)>;

// Makes the service the active one, with debug logging on.
void Activate();
void SetDefaultLeaderboard(std::string_view leaderboardId);
bool IsAuthenticated();
// Interactive sign-in asks the player in the service's own dialog; a silent one succeeds only
// when the service remembers an account. Once the player has refused the dialog twice, the
// service stops offering it when the game asks of itself (`by_player` false: it fails at once,
// as such services do); a request from the player's own press still shows it.
void Authenticate(bool silent, ResultHandler handler, bool by_player = false);
// Progress 100 unlocks the achievement.
void ReportProgress(std::string_view achievementId, double progress, ResultHandler handler);
void ReportScore(std::int64_t score, std::string_view leaderboardId, ResultHandler handler);
void ShowLeaderboardUI();
void ShowAchievementsUI();

// What the service's screens show.
enum class Screen { None, SignIn, Achievements, Leaderboard };
Screen ShownScreen();
void CloseScreen();
// The sign-in dialog's two buttons.
void AnswerSignIn(bool accept);

struct AchievementEntry {
  std::string id;
  std::optional<Date::Seconds> unlocked;  // when, or nothing while locked
};
std::vector<AchievementEntry> Achievements();
struct ScoreEntry {
  std::int64_t score = 0;
  Date::Seconds when;
};
// The leaderboard's best `count` scores, highest first (earlier first among equals).
std::vector<ScoreEntry> TopScores(std::string_view leaderboardId, std::size_t count = 10);

}  // namespace ts::PlayGames
