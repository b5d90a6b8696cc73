// SPDX-License-Identifier: MIT
#include "engine/services/push_standin.h"

#include <charconv>
#include <random>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/services/services_file.h"
#include "platform/log.h"

namespace ts {
namespace engine {

namespace {

// Plays the part of a push service on the device: a request is checked, numbered and stored as
// scheduled, then moved into the tray once its date has come. Post fills the scheduled list,
// Deliver moves the due entries, and Tray reads them back through the copy in tray_. BeginFrame
// first runs the calls queued by Later and then, once Init has set started_, delivers and tells
// the received handler. The ids, the token and both lists live in the services file, so Restart
// does not lose them.
constexpr const char* kPlayerIdKey = "push.player_id";
constexpr const char* kTokenKey = "push.token";
constexpr const char* kScheduledKey = "push.scheduled";
constexpr const char* kTrayKey = "push.tray";
constexpr const char* kNextIdKey = "push.next_id";

ServicesFile& File() {
  return Engine::Get().state<ServicesFile>();
}

// The due time is stored as seconds beside its text, so Deliver compares numbers and need not
// parse send_after again.
nlohmann::json ToJson(const PushNotification& n, Date::Seconds due) {
  return {{"id", n.id},
          {"body", n.body},
          {"send_after", n.sendAfter},
          {"data", n.additionalData},
          {"due", due.time_since_epoch().count()}};
}

// An entry kept in the file; one that is not what this service wrote is skipped.
bool FromJson(const nlohmann::json& j, PushNotification& n, Date::Seconds& due) {
  // Only id, body and due are required; a missing send_after becomes an empty text and a missing
  // data an empty map.
  if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || !j.contains("body") ||
      !j["body"].is_string() || !j.contains("due") || !j["due"].is_number_integer())
    return false;
  n.id = j["id"];
  n.body = j["body"];
  n.sendAfter = j.value("send_after", "");
  n.additionalData.clear();
  if (j.contains("data") && j["data"].is_object())
    for (auto& [k, v] : j["data"].items())
      if (v.is_string()) n.additionalData[k] = v.get<std::string>();
  due = Date::Seconds{std::chrono::seconds{j["due"].get<long long>()}};
  return true;
}

// 36 characters in the usual 8-4-4-4-12 grouping, from a generator of the run's own so the
// game's random draws are untouched.
std::string MakePlayerId(std::uint64_t seed) {
  std::mt19937_64 g(seed * 0x9E3779B97F4A7C15ull + 0x70757368ull);
  // Zero padding makes each draw exactly 16 digits, so the fixed positions cut below always exist.
  std::string hex = fmt::format("{:016x}{:016x}", g(), g());
  // 30 drawn digits, the fixed 4 and a, and four hyphens make 36 characters, the length playerId
  // checks for.
  return fmt::format("{}-{}-4{}-a{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 3),
                     hex.substr(15, 3), hex.substr(18, 12));
}

}  // namespace

std::string PushStandIn::playerId() {
  std::string id = File().Text(kPlayerIdKey);
  // A stored id of another length is replaced and saved, so later calls return the same one.
  if (id.size() != 36) {
    id = MakePlayerId(Engine::Get().random().seed());
    File().SetText(kPlayerIdKey, id);
  }
  return id;
}

bool PushStandIn::Init(std::string_view appId, PushService::Handler received,
                       PushService::Handler opened) {
  // A refused start changes nothing: handlers from an earlier Init stay in place.
  if (appId.size() != 36) {
    Log::Error("push service: application id '{}' is not 36 characters; not started", appId);
    return false;
  }
  started_ = true;
  received_handler_ = std::move(received);
  opened_handler_ = std::move(opened);
  // Called for its effect: the id is made and stored by the time the service has started.
  playerId();
  // Notifications already due go straight to the tray and are only logged. They have left the
  // scheduled list, so BeginFrame does not pass them to the received handler.
  std::vector<PushNotification> moved = Deliver(Date::Now());
  Log::Info("push service: started; {} notification(s) moved into the tray", moved.size());
  return true;
}

void PushStandIn::IdsAvailable(PushService::IdsHandler handler) {
  if (!handler) return;
  std::string token;
  // An unregistered device still gets its player id, with an empty token. Failing mode does get a
  // token, since only its posts fail.
  if (mode_ != PushMode::Unregistered) {
    token = File().Text(kTokenKey);
    if (token.empty()) {
      token = "token-" + playerId().substr(0, 8);
      File().SetText(kTokenKey, token);
    }
  }
  Later([handler = std::move(handler), id = playerId(), token] { handler(id, token); });
}

bool PushStandIn::Check(const std::string& request, PushNotification& out, std::string& why) {
  // With exceptions turned off, bad text gives a discarded value, which the next line turns into a
  // refusal.
  const nlohmann::json j = nlohmann::json::parse(request, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return why = "the request is not a JSON object", false;
  // Fields outside these four are refused by name, so a misspelt one is reported rather than
  // ignored.
  for (auto& [k, v] : j.items())
    if (k != "contents" && k != "include_player_ids" && k != "send_after" && k != "data")
      return why = fmt::format("unknown field \"{}\"", k), false;
  if (!j.contains("contents") || !j["contents"].is_object() || j["contents"].size() != 1 ||
      !j["contents"].contains("en") || !j["contents"]["en"].is_string())
    return why = "\"contents\" must hold one English text", false;
  // A missing field becomes null, which fails the array check and so needs no test of its own.
  const auto& ids = j.value("include_player_ids", nlohmann::json());
  if (!ids.is_array() || ids.size() != 1 || !ids[0].is_string() ||
      ids[0].get<std::string>() != playerId())
    return why = "\"include_player_ids\" must name this device's player only", false;
  if (!j.contains("send_after") || !j["send_after"].is_string() ||
      !Date::ParseUniversalFull(j["send_after"].get<std::string>()))
    return why = "\"send_after\" is not a universal date and time", false;
  // Starts from a blank notification, so nothing from an earlier use remains. The id stays empty
  // until Post assigns it.
  out = {};
  if (j.contains("data")) {
    if (!j["data"].is_object()) return why = "\"data\" must be an object of texts", false;
    for (auto& [k, v] : j["data"].items()) {
      if (!v.is_string()) return why = "\"data\" must be an object of texts", false;
      out.additionalData[k] = v.get<std::string>();
    }
  }
  out.body = j["contents"]["en"];
  out.sendAfter = j["send_after"];
  return true;
}

void PushStandIn::Post(std::string request, PushService::PostHandler handler) {
  PushNotification n;
  std::string why;
  bool ok = false;
  // The mode is tested before the request, so in these two modes even a malformed request gets the
  // mode's reason.
  if (mode_ == PushMode::Unregistered) {
    why = "this device is not registered";
  } else if (mode_ == PushMode::Failing) {
    why = "the service did not answer";
  } else if (Check(request, n, why)) {
    ok = true;
    // Stays 0 when the file holds no number, which makes the first id "n1"; a stored "7" leads to
    // "n8".
    long long last = 0;
    const std::string kept = File().Text(kNextIdKey);
    std::from_chars(kept.data(), kept.data() + kept.size(), last);
    const long long next = last + 1;
    File().SetText(kNextIdKey, std::to_string(next));
    n.id = fmt::format("n{}", next);
    nlohmann::json scheduled = File().Json(kScheduledKey, nlohmann::json::array());
    // Check has already parsed this text successfully, so the optional holds a date and may be
    // dereferenced.
    scheduled.push_back(ToJson(n, *Date::ParseUniversalFull(n.sendAfter)));
    File().SetJson(kScheduledKey, scheduled);
    // On success the same string carries the reply, such as {"id":"n8"}; the doubled braces are
    // fmt's escape for single ones.
    why = fmt::format("{{\"id\":\"{}\"}}", n.id);
  }
  posted_.push_back({request, ok});
  if (handler) Later([handler = std::move(handler), ok, why] { handler(ok, why); });
}

std::vector<PushNotification> PushStandIn::Deliver(Date::Seconds now) {
  nlohmann::json scheduled = File().Json(kScheduledKey, nlohmann::json::array());
  if (scheduled.empty()) return {};
  nlohmann::json tray = File().Json(kTrayKey, nlohmann::json::array());
  nlohmann::json keep = nlohmann::json::array();
  std::vector<PushNotification> moved;
  for (const auto& entry : scheduled) {
    PushNotification n;
    Date::Seconds due;
    // An unreadable entry joins neither list, so it disappears from the file the next time
    // something is moved.
    if (!FromJson(entry, n, due)) continue;
    if (due <= now) {
      tray.push_back(entry);
      moved.push_back(n);
    } else {
      keep.push_back(entry);
    }
  }
  // Most calls come from BeginFrame with nothing due, and leaving here spares both writes.
  if (moved.empty()) return moved;
  // The cached copy no longer matches, so the next Tray call must read the file again.
  tray_.reset();
  File().SetJson(kTrayKey, tray);
  File().SetJson(kScheduledKey, keep);
  return moved;
}

void PushStandIn::BeginFrame() {
  std::vector<std::function<void()>> due;
  due.swap(later_);
  // Queued calls run before the started_ check, so answers to Post and IdsAvailable arrive even
  // without Init.
  for (auto& fn : due) fn();
  if (!started_) return;
  // The loop runs over Deliver's own result, so a handler may post or clear the tray without
  // disturbing it.
  for (PushNotification& n : Deliver(Date::Now())) {
    received_.push_back(n);
    if (received_handler_) received_handler_(n);
  }
}

void PushStandIn::ClearTray() {
  tray_.reset();
  File().SetJson(kTrayKey, nlohmann::json::array());
}

std::vector<PushNotification> PushStandIn::Tray() {
  // An empty list still counts as cached; only a reset optional means the file must be read.
  if (tray_) return *tray_;
  std::vector<PushNotification> out;
  for (const auto& entry : File().Json(kTrayKey, nlohmann::json::array())) {
    PushNotification n;
    Date::Seconds due;
    if (FromJson(entry, n, due)) out.push_back(std::move(n));
  }
  tray_ = out;
  return out;
}

bool PushStandIn::OpenFromTray(std::size_t index) {
  // The index refers to the list as Tray returns it, with unreadable entries left out. Opening
  // does not remove the entry.
  std::vector<PushNotification> tray = Tray();
  if (!started_ || index >= tray.size()) return false;
  PushNotification n = tray[index];
  opened_.push_back(n);
  // The notification is captured by value, so clearing the tray before the next frame does not
  // affect the handler's copy.
  Later([this, n] {
    if (opened_handler_) opened_handler_(n);
  });
  return true;
}

}  // namespace engine

namespace PushService {

namespace {
engine::PushStandIn& Push() {
  return engine::Engine::Get().state<engine::PushStandIn>();
}
}  // namespace

bool Init(std::string_view appId, Handler received, Handler opened) {
  return Push().Init(appId, std::move(received), std::move(opened));
}
bool IsStarted() {
  return Push().started();
}
void IdsAvailable(IdsHandler handler) {
  Push().IdsAvailable(std::move(handler));
}
void PostNotification(std::string request, PostHandler handler) {
  Push().Post(std::move(request), std::move(handler));
}
// Empties the tray only; scheduled notifications remain and still arrive when due.
void ClearNotifications() {
  Push().ClearTray();
}
std::vector<PushNotification> Tray() {
  return Push().Tray();
}
bool OpenFromTray(std::size_t index) {
  return Push().OpenFromTray(index);
}

}  // namespace PushService
}  // namespace ts
