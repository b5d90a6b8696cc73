// SPDX-License-Identifier: MIT
// What the coordinator hands on to the rest of the publisher layer: the play-games service, the
// social, cross-promotion and exit panels with the native web-view bridge, and the notification
// manager. Each plugs itself into the coordinator when it is made; until one has, or after its
// object is gone, the coordinator logs the call and skips it.
#pragma once

#include <string>

#include "platform/handle.h"

namespace ts {

class PlayGamesLink {
 public:
  virtual ~PlayGamesLink() = default;
  // Signs in unless that was tried already in this process.
  virtual void SignInOnce() = 0;
  virtual void ShowLeaderBoards() = 0;
  virtual void ShowAchievements() = 0;
  virtual void SubmitScore(int score) = 0;
  virtual void UnlockAchievements(int LvlNo) = 0;
};

class PanelsLink {
 public:
  virtual ~PanelsLink() = default;
  virtual void ShowMoreGames() = 0;
  virtual void ShowSocialBtns() = 0;
  virtual void HideSocialBtns() = 0;
  virtual void ShowLCMoreGames() = 0;
  virtual void HideLCMoreGames() = 0;
  // The web-view bridge preloads the exit and more-games pages.
  virtual void LoadDummyUrls() = 0;
  virtual bool IsMGListCreated() const = 0;
  virtual void CreateMGList(int count) = 0;
  // The bridge's share of a link, and its general share sheet.
  virtual void ShareLink(const std::string& url) = 0;
  virtual void ShareIT(int TypeofDesc) = 0;
};

class NotificationsLink {
 public:
  virtual ~NotificationsLink() = default;
  virtual void SetPushIdentifiers(const std::string& appId, const std::string& senderId) = 0;
  virtual void initPushServiceLocally() = 0;
};

// One plugged service: the interface and the life of the object that implements it.
template <class I>
class ServiceLink {
 public:
  // `service` is a component (or any Lifetime) implementing I.
  template <class C>
  void Plug(C* service) {
    iface_ = service;
    life_ = service ? service->Token() : std::weak_ptr<char>();
  }
  I* Get() const { return iface_ && !life_.expired() ? iface_ : nullptr; }

 private:
  I* iface_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace ts
