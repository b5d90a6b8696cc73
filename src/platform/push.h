// SPDX-License-Identifier: MIT
// The push-notification service as the game sees it: started with an application id, it tells
// this device's player id and push token, takes scheduled notifications as the service's
// create-notification request (JSON text), and reports notifications that arrive and ones the
// player opens from the tray. Every answer comes on a later frame, never inside the call.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

struct PushNotification {
  std::string id;
  std::string body;       // the English text
  std::string sendAfter;  // as the request gave it
  // The payload's additional data: text keys to texts.
  std::map<std::string, std::string> additionalData;
};

namespace PushService {

using Handler = std::function<void(const PushNotification&)>;
// The push token is empty when the device is not registered.
using IdsHandler = std::function<void(const std::string& playerId, const std::string& pushToken)>;
// On failure `response` says why in one line.
using PostHandler = std::function<void(bool ok, const std::string& response)>;

// Starts the service. An application id that is not 36 characters starts nothing (logged) and
// gives false. Once started, every notification due by now moves into the tray.
bool Init(std::string_view appId, Handler received, Handler opened);
bool IsStarted();
void IdsAvailable(IdsHandler handler);
void PostNotification(std::string request, PostHandler handler);
// Removes this app's notifications from the tray.
void ClearNotifications();

// The tray as the player sees it, oldest first, and opening one of its entries.
std::vector<PushNotification> Tray();
bool OpenFromTray(std::size_t index);

}  // namespace PushService
}  // namespace ts
