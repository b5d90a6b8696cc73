// SPDX-License-Identifier: MIT
#include "game/services_report.h"

#include "engine/services/playgames_standin.h"
#include "engine/services/push_standin.h"
#include "platform/date.h"
#include "platform/playgames.h"
#include "platform/push.h"
#include "platform/webview.h"
#include "publisher/panels.h"
#include "publisher/playservicescontroller.h"
#include "publisher/webviewcontroller.h"

namespace ts::game {

namespace {

// Builds three JSON objects, one from the push service's state, one from the play-games account
// and one from the panels, and stores them in the caller's report. Each is filled as a local and
// assigned to its key once complete, replacing whatever that key held. The two services come from
// the engine's state, while the panels are reached through static instance handles that can be
// empty, so each pointer is tested before use.
nlohmann::ordered_json Entry(const PushNotification& n) {
  nlohmann::ordered_json j;
  j["body"] = n.body;
  j["send_after"] = n.sendAfter;
  j["data"] = n.additionalData;
  return j;
}

// Indexed by what ShownService() returns, so the order here must follow its numbering.
constexpr const char* kServiceNames[] = {"Facebook", "YouTube", "Twitter", "Instagram"};

}  // namespace

void AddServicesReport(engine::Engine& game, nlohmann::ordered_json& publisher) {
  auto& push = game.state<engine::PushStandIn>();
  nlohmann::ordered_json n;
  n["started"] = push.started();
  n["posted"] = nlohmann::ordered_json::array();
  for (const auto& p : push.posted()) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw. The
    // raw text is then reported as a JSON string, so a bad request still appears beside its "ok"
    // flag.
    nlohmann::ordered_json r = nlohmann::ordered_json::parse(p.request, nullptr, false);
    if (r.is_discarded()) r = p.request;
    n["posted"].push_back({{"request", r}, {"ok", p.ok}});
  }
  n["tray"] = nlohmann::ordered_json::array();
  for (const PushNotification& t : push.Tray()) n["tray"].push_back(Entry(t));
  n["received"] = nlohmann::ordered_json::array();
  for (const PushNotification& t : push.received()) n["received"].push_back(Entry(t));
  n["opened"] = nlohmann::ordered_json::array();
  for (const PushNotification& t : push.opened()) n["opened"].push_back(Entry(t));
  publisher["notifications"] = n;

  auto& games = game.state<engine::PlayGamesStandIn>();
  nlohmann::ordered_json g;
  g["signed_in"] = games.authenticated();
  g["sign_in_dialogs"] = games.signInDialogs();
  g["achievements"] = nlohmann::ordered_json::array();
  // Locked achievements are left out, and the same test guards the dereference of the optional
  // unlock time.
  for (const auto& a : games.Achievements())
    if (a.unlocked)
      g["achievements"].push_back({{"id", a.id}, {"unlocked", Date::LocalIso(*a.unlocked)}});
  // One entry is enough for the best score. An empty board gives null, which keeps "no score"
  // distinct from a score of 0.
  const auto top = games.TopScores(games.defaultBoard(), 1);
  g["best_score"] = top.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(top[0].score);
  publisher["playgames"] = g;

  nlohmann::ordered_json panels;
  const SocialBtnsController* social = SocialBtnsController::instance.Get();
  // A panel that is missing or inactive in the hierarchy counts as -1, and any negative index is
  // reported as null.
  const int shown =
      social && social->gameObject().activeInHierarchy() ? social->ShownService() : -1;
  panels["social_button"] =
      shown >= 0 ? nlohmann::ordered_json(kServiceNames[shown]) : nlohmann::ordered_json();
  const LCMoreGames* more = LCMoreGames::instance.Get();
  const int promoted = more && more->gameObject().activeInHierarchy() ? more->ShownIndex() : -1;
  panels["promoted_index"] =
      promoted >= 0 ? nlohmann::ordered_json(promoted) : nlohmann::ordered_json();
  const ExitPopUp* exit = ExitPopUp::instance.Get();
  panels["quit_popup"] = exit && exit->isNativeExtiOpened;
  // Indexed by the numeric value of ShownPage(), so a new page kind needs an entry here. Entry 0
  // has no name and is reported as null.
  static constexpr const char* kPages[] = {nullptr, "Exit", "MoreGames", "Share"};
  const char* page = kPages[static_cast<int>(WebView::ShownPage())];
  panels["web_page"] = page ? nlohmann::ordered_json(page) : nlohmann::ordered_json();
  panels["toasts"] = WebView::Toasts();
  publisher["panels"] = panels;
}

}  // namespace ts::game
