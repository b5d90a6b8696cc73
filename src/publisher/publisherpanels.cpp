// SPDX-License-Identifier: MIT
#include "publisher/publisherpanels.h"

#include "platform/log.h"
#include "platform/scenes.h"

namespace ts {

// Passes the coordinator's panel and web-view calls to whichever of three components is set, and
// does nothing when that handle is empty. Awake also subscribes to scene loads so that both panels
// close on each one, and keeps the token that OnDestroy needs to unsubscribe.
void PublisherPanels::Awake() {
  scene_loaded_token_ = SceneManager::AddSceneLoaded([this](const std::string&, int) {
    HideSocialBtns();
    HideLCMoreGames();
  });
}

void PublisherPanels::OnDestroy() {
  // The subscribed lambda captures this, so it must be removed before the component goes away.
  SceneManager::RemoveSceneLoaded(scene_loaded_token_);
}

void PublisherPanels::ShowMoreGames() {
  if (WebViewController* w = Web.Get()) w->ShowMoreGames();
}

void PublisherPanels::ShowSocialBtns() {
  if (SocialBtnsController* s = Social.Get()) {
    // Opening the panel runs Open; an open one offers its button again.
    if (s->gameObject().activeSelf())
      s->Open();
    else
      s->gameObject().SetActive(true);
  }
}

void PublisherPanels::HideSocialBtns() {
  if (SocialBtnsController* s = Social.Get()) s->Close();
}

void PublisherPanels::ShowLCMoreGames() {
  if (LCMoreGames* m = MoreGames.Get()) m->Open();
}

void PublisherPanels::HideLCMoreGames() {
  if (LCMoreGames* m = MoreGames.Get()) m->Close();
}

void PublisherPanels::LoadDummyUrls() {
  if (WebViewController* w = Web.Get()) w->LoadDummyUrls();
}

// Also false when there is no list component, in which case CreateMGList does nothing either.
bool PublisherPanels::IsMGListCreated() const {
  const LCMoreGames* m = MoreGames.Get();
  return m && m->IsCreatedMGList;
}

void PublisherPanels::CreateMGList(int count) {
  if (LCMoreGames* m = MoreGames.Get()) m->CreateMGList(count);
}

void PublisherPanels::ShareLink(const std::string& url) {
  if (WebViewController* w = Web.Get()) w->FacebookShare(url);
}

void PublisherPanels::ShareIT(int TypeofDesc) {
  // The native share sheet is handed the reward description's name.
  static constexpr const char* kNames[] = {"WelcomeGift", "WatchVideo",   "Sharing",
                                           "Rating",      "Notification", "Other"};
  // TypeofDesc is the index into the names, so their order matters: 3 gives Rating, while -1 or 6
  // falls back to Other.
  const char* name = TypeofDesc >= 0 && TypeofDesc < 6 ? kNames[TypeofDesc] : "Other";
  if (WebViewController* w = Web.Get()) w->ShareIt(name);
}

}  // namespace ts
