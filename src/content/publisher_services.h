// SPDX-License-Identifier: MIT
// Builders of the publisher layer's services and panels: the notification manager, the
// play-games wrapper and the web-view bridge (made once, kept across scene loads), the social
// follow and cross-promotion panels of the menu and results pages, and the menu's quit popup.
#pragma once

#include <functional>
#include <string>

#include "platform/object.h"
#include "publisher/admanager.h"
#include "publisher/adsettings.h"
#include "publisher/notificationcontroller.h"
#include "publisher/panels.h"
#include "publisher/playservicescontroller.h"
#include "publisher/webviewcontroller.h"

namespace ts::content {

struct PublisherServices {
  NotificationController* notifications = nullptr;
  PlayServicesController* playGames = nullptr;
  WebViewController* web = nullptr;
};

// The three services with the tables' values, the overlay that shows the stand-ins with the
// social follow and cross-promotion panels, and the first-start full-screen switch, all plugged
// into `manager` (whose object they live beside, across scene loads). The ones that exist
// already are kept.
PublisherServices BuildPublisherServices(AdManager& manager);

// The social follow panel on `parent`, in its top-right corner; `follow` is the coordinator's
// follow action for a service index with its coins.
SocialBtnsController* BuildSocialPanel(Transform* parent,
                                       std::function<void(int service, int coins)> follow);
// A promoted game's picture on the cross-promotion panel, in reference units.
inline constexpr Vec2 kPromotedPicture{280, 150};
// The cross-promotion panel on `parent`: one promoted game's picture at a time.
LCMoreGames* BuildPromotedPanel(Transform* parent, AdSettings* ads, Vec2 position, Vec2 anchor);
// The menu's back-key handling with its quit popup, on a canvas of its own in the scene.
ExitPopUp* BuildExitPopUp(AdSettings* ads);

// The developer page of the ad adapter (`play --dev-page ads`), a scene of its own with the
// publisher layer behind it; its back button opens the menu.
inline constexpr int kAdsCheckScene = 7;
inline constexpr const char* kAdsCheckSceneName = "AdsCheck";
void BuildAdsCheckScene();

}  // namespace ts::content
