// SPDX-License-Identifier: MIT
// The play-games service's stand-in behind platform/playgames.h. The account, the unlock date of
// every achievement and every leaderboard score (64-bit, with its time) are kept in the services
// file; the sign-in dialog and the two screens are in-game panels. A run chooses how the
// player answers the dialog (`sim --signin accept|decline`), or leaves it to the panel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/playgames.h"

namespace ts::engine {

enum class SignInAnswer { Ask, Accept, Decline };

class PlayGamesStandIn : public GameState {
 public:
  // The achievements and the leaderboard the game's entry on the service has.
  void SetCatalogue(std::vector<std::string> achievements, std::string leaderboard);
  void SetSignInAnswer(SignInAnswer a) { answer_ = a; }

  void Activate() { active_ = true; }
  bool active() const { return active_; }
  void SetDefaultLeaderboard(std::string_view id) { default_board_ = id; }
  bool authenticated() const { return authenticated_; }
  void Authenticate(bool silent, PlayGames::ResultHandler handler, bool by_player = false);
  void AnswerSignIn(bool accept);
  void ReportProgress(std::string_view id, double progress, PlayGames::ResultHandler handler);
  void ReportScore(std::int64_t score, std::string_view board, PlayGames::ResultHandler handler);
  void Show(PlayGames::Screen s);
  PlayGames::Screen screen() const { return screen_; }
  void Close() { screen_ = PlayGames::Screen::None; }
  std::vector<PlayGames::AchievementEntry> Achievements();
  std::vector<PlayGames::ScoreEntry> TopScores(std::string_view board, std::size_t count);
  const std::string& defaultBoard() const { return default_board_; }

  // What this run asked for (sign-in dialogs shown, screens shown).
  int signInDialogs() const { return sign_in_dialogs_; }
  const std::vector<PlayGames::Screen>& screensShown() const { return shown_; }

  void BeginFrame() override;

 private:
  void Later(std::function<void()> fn) { later_.push_back(std::move(fn)); }
  void Finish(bool success);

  std::vector<std::string> achievements_;
  std::string leaderboard_, default_board_;
  SignInAnswer answer_ = SignInAnswer::Ask;
  bool active_ = false, authenticated_ = false;
  PlayGames::Screen screen_ = PlayGames::Screen::None;
  std::vector<PlayGames::ResultHandler> waiting_sign_in_;
  std::vector<std::function<void()>> later_;
  int sign_in_dialogs_ = 0;
  std::vector<PlayGames::Screen> shown_;
};

}  // namespace ts::engine
