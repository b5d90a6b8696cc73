// SPDX-License-Identifier: MIT
// The push service's stand-in behind platform/push.h. It keeps what the real service would keep
// (this device's player id, made once at random; the push token; scheduled notifications; the
// tray) in the services file, checks every create-notification request as the service would,
// and shows the tray as an in-game panel. How the device is registered is the run's choice.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/date.h"
#include "platform/push.h"

namespace ts::engine {

enum class PushMode {
  Registered,    // a token; requests are checked and scheduled
  Unregistered,  // no token
  Failing,       // a token, but every post fails
};

class PushStandIn : public GameState {
 public:
  void SetMode(PushMode m) { mode_ = m; }
  // As a new process sees it: not started, no handlers, nothing waiting; the file stays.
  void Restart() {
    started_ = false;
    received_handler_ = opened_handler_ = nullptr;
    later_.clear();
    tray_.reset();
  }
  PushMode mode() const { return mode_; }

  bool Init(std::string_view appId, PushService::Handler received, PushService::Handler opened);
  bool started() const { return started_; }
  void IdsAvailable(PushService::IdsHandler handler);
  void Post(std::string request, PushService::PostHandler handler);
  void ClearTray();
  std::vector<PushNotification> Tray();
  bool OpenFromTray(std::size_t index);

  // Checks a create-notification request: "contents" {"en": text}, "include_player_ids" [this
  // device's id], "send_after" in the long universal form, optional "data" {key: text}, nothing
  // else. Fills `out` or says why not.
  bool Check(const std::string& request, PushNotification& out, std::string& why);

  // What this run posted (every request, accepted or not), delivered and opened.
  struct Posted {
    std::string request;
    bool ok = false;
  };
  const std::vector<Posted>& posted() const { return posted_; }
  const std::vector<PushNotification>& opened() const { return opened_; }
  const std::vector<PushNotification>& received() const { return received_; }
  std::string playerId();

  void BeginFrame() override;

 private:
  // Moves every scheduled notification due by `now` into the tray; gives the ones moved.
  std::vector<PushNotification> Deliver(Date::Seconds now);
  void Later(std::function<void()> fn) { later_.push_back(std::move(fn)); }

  PushMode mode_ = PushMode::Registered;
  bool started_ = false;
  PushService::Handler received_handler_, opened_handler_;
  std::vector<std::function<void()>> later_;
  std::vector<Posted> posted_;
  std::vector<PushNotification> opened_, received_;
  // The tray as last read from the file, so the panel asking every frame reads no file.
  std::optional<std::vector<PushNotification>> tray_;
};

}  // namespace ts::engine
