// SPDX-License-Identifier: MIT
#include "engine/services/playgames_standin.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/services_file.h"
#include "platform/log.h"

namespace ts {
namespace engine {

namespace {

// Plays the part of a games service inside the run: sign-in, achievement dates and scores are kept
// in the services file, and results come back through handlers. Handlers are not called directly;
// Later queues them and BeginFrame runs the queue. An interactive sign-in goes from Authenticate
// through AnswerSignIn to Finish, with screen_ marking the open dialog and waiting_sign_in_
// holding the handlers until the answer. Reports succeed only once authenticated_ is set. The
// PlayGames functions at the end forward to the object held by the engine.
constexpr const char* kAccountKey = "games.account";
constexpr const char* kAchievementsKey = "games.achievements";
constexpr const char* kScoresKey = "games.scores";
constexpr const char* kRefusalsKey = "games.sign_in_refusals";
constexpr int kOfferedRefusals = 2;  // refusals after which the game's own asking stops

ServicesFile& File() {
  return Engine::Get().state<ServicesFile>();
}

// Refusals of the sign-in dialog so far; anything but a count in the file counts as none.
int Refusals() {
  const std::string text = File().Text(kRefusalsKey);
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be a number: "2x" stops short of the end and counts as 0, as do empty and
  // overflowing texts. A negative count is raised to 0.
  return ec == std::errc() && end == text.data() + text.size() ? std::max(0, n) : 0;
}

long long NowSeconds() {
  return Date::Now().time_since_epoch().count();
}

}  // namespace

void PlayGamesStandIn::SetCatalogue(std::vector<std::string> achievements,
                                    std::string leaderboard) {
  achievements_ = std::move(achievements);
  leaderboard_ = std::move(leaderboard);
}

void PlayGamesStandIn::Authenticate(bool silent, PlayGames::ResultHandler handler,
                                    bool by_player) {
  if (silent) {
    // The account is looked up now, but authenticated_ changes only when the queued call runs. A
    // silent request never opens the dialog.
    const bool remembered = !File().Text(kAccountKey).empty();
    Later([this, remembered, handler = std::move(handler)] {
      if (remembered) authenticated_ = true;
      if (handler) handler(remembered);
    });
    return;
  }
  // Only unasked requests are held back by the refusal count. One made while the dialog is already
  // open joins it instead, since that shows nothing new.
  if (!by_player && screen_ != PlayGames::Screen::SignIn &&
      Refusals() >= kOfferedRefusals) {
    Log::Info("play games: the sign-in was refused twice; not offered again unasked");
    Later([handler = std::move(handler)] {
      if (handler) handler(false);
    });
    return;
  }
  // Requests made while the dialog is open share its answer: two calls show one dialog, and both
  // handlers get the same result.
  waiting_sign_in_.push_back(std::move(handler));
  if (screen_ != PlayGames::Screen::SignIn) {
    ++sign_in_dialogs_;
    Show(PlayGames::Screen::SignIn);
  }
  // Two requests in one frame queue two preset answers; the first closes the dialog and the second
  // stops at the screen check in AnswerSignIn.
  if (answer_ != SignInAnswer::Ask)
    Later([this] { AnswerSignIn(answer_ == SignInAnswer::Accept); });
}

void PlayGamesStandIn::AnswerSignIn(bool accept) {
  // Without this check a repeated answer would add another refusal to the count.
  if (screen_ != PlayGames::Screen::SignIn) return;
  screen_ = PlayGames::Screen::None;
  // A non-empty text under this key is what a later silent sign-in looks for.
  if (accept) File().SetText(kAccountKey, "player");
  if (!accept) File().SetText(kRefusalsKey, std::to_string(Refusals() + 1));
  Later([this, accept] { Finish(accept); });
}

void PlayGamesStandIn::Finish(bool success) {
  if (success) authenticated_ = true;
  std::vector<PlayGames::ResultHandler> waiting;
  // The list is emptied before the handlers run, so one that calls Authenticate again joins a
  // fresh list and does not disturb this loop.
  waiting.swap(waiting_sign_in_);
  for (auto& h : waiting)
    if (h) h(success);
}

void PlayGamesStandIn::ReportProgress(std::string_view id, double progress,
                                      PlayGames::ResultHandler handler) {
  bool ok = authenticated_ &&
            std::find(achievements_.begin(), achievements_.end(), id) != achievements_.end();
  // Progress below 100 is accepted but not stored; only a full unlock reaches the file.
  if (ok && progress >= 100) {
    nlohmann::json dates = File().Json(kAchievementsKey, nlohmann::json::object());
    // The first unlock date stands; reporting 100 again succeeds without changing it.
    if (!dates.contains(std::string(id))) {
      dates[std::string(id)] = NowSeconds();
      File().SetJson(kAchievementsKey, dates);
    }
  }
  if (!ok) Log::Info("play games: progress for '{}' refused", id);
  Later([handler = std::move(handler), ok] {
    if (handler) handler(ok);
  });
}

void PlayGamesStandIn::ReportScore(std::int64_t score, std::string_view board,
                                   PlayGames::ResultHandler handler) {
  const bool ok = authenticated_ && board == leaderboard_;
  if (ok) {
    nlohmann::json all = File().Json(kScoresKey, nlohmann::json::object());
    // A board's first score finds null here, which push_back turns into an array. Each row is a
    // score and its time in seconds, the shape TopScores expects.
    all[std::string(board)].push_back({score, NowSeconds()});
    File().SetJson(kScoresKey, all);
  }
  Later([handler = std::move(handler), ok] {
    if (handler) handler(ok);
  });
}

void PlayGamesStandIn::Show(PlayGames::Screen s) {
  screen_ = s;
  shown_.push_back(s);
}

std::vector<PlayGames::AchievementEntry> PlayGamesStandIn::Achievements() {
  const nlohmann::json dates = File().Json(kAchievementsKey, nlohmann::json::object());
  std::vector<PlayGames::AchievementEntry> out;
  for (const std::string& id : achievements_) {
    // The list follows the catalogue's order, and an achievement without a stored date stays in it
    // as locked.
    PlayGames::AchievementEntry e{id, std::nullopt};
    if (dates.contains(id) && dates[id].is_number_integer())
      e.unlocked = Date::Seconds{std::chrono::seconds{dates[id].get<long long>()}};
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<PlayGames::ScoreEntry> PlayGamesStandIn::TopScores(std::string_view board,
                                                               std::size_t count) {
  const nlohmann::json all = File().Json(kScoresKey, nlohmann::json::object());
  std::vector<PlayGames::ScoreEntry> out;
  const std::string key(board);
  if (all.contains(key) && all[key].is_array())
    for (const auto& row : all[key])
      if (row.is_array() && row.size() == 2 && row[0].is_number_integer() &&
          row[1].is_number_integer())
        out.push_back({row[0].get<std::int64_t>(),
                       Date::Seconds{std::chrono::seconds{row[1].get<long long>()}}});
  // The stable sort keeps equal scores in the order they were reported: 50, 70, 50 becomes 70,
  // then the earlier 50, then the later one.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
  // Cuts only when there are too many rows; growing the list would add blank scores.
  if (out.size() > count) out.resize(count);
  return out;
}

void PlayGamesStandIn::BeginFrame() {
  std::vector<std::function<void()>> due;
  // Swapped out first, because a running call may queue another and growing later_ would break the
  // loop. Such a call waits for the next BeginFrame.
  due.swap(later_);
  for (auto& fn : due) fn();
}

}  // namespace engine

namespace PlayGames {

namespace {
engine::PlayGamesStandIn& Games() {
  return engine::Engine::Get().state<engine::PlayGamesStandIn>();
}
}  // namespace

void Activate() {
  Games().Activate();
}
void SetDefaultLeaderboard(std::string_view id) {
  Games().SetDefaultLeaderboard(id);
}
bool IsAuthenticated() {
  return Games().authenticated();
}
void Authenticate(bool silent, ResultHandler handler, bool by_player) {
  Games().Authenticate(silent, std::move(handler), by_player);
}
void ReportProgress(std::string_view id, double progress, ResultHandler handler) {
  Games().ReportProgress(id, progress, std::move(handler));
}
void ReportScore(std::int64_t score, std::string_view board, ResultHandler handler) {
  Games().ReportScore(score, board, std::move(handler));
}
// Opens without looking at authenticated_, so the caller decides whether sign-in comes first.
void ShowLeaderboardUI() {
  Games().Show(Screen::Leaderboard);
}
void ShowAchievementsUI() {
  Games().Show(Screen::Achievements);
}
Screen ShownScreen() {
  return Games().screen();
}
void CloseScreen() {
  Games().Close();
}
void AnswerSignIn(bool accept) {
  Games().AnswerSignIn(accept);
}
std::vector<AchievementEntry> Achievements() {
  return Games().Achievements();
}
std::vector<ScoreEntry> TopScores(std::string_view id, std::size_t count) {
  return Games().TopScores(id, count);
}

}  // namespace PlayGames
}  // namespace ts
