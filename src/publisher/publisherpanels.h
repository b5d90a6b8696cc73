// SPDX-License-Identifier: MIT
// The coordinator's door to the panels and the web-view bridge: it opens and closes the social
// follow and cross-promotion panels, builds the promoted list once its pictures are in, and
// hands the more-games page, the preloads and the share calls to the bridge.
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/object.h"
#include "publisher/panels.h"
#include "publisher/services.h"
#include "publisher/webviewcontroller.h"

namespace ts {

class PublisherPanels : public Component, public PanelsLink {
 public:
  // Scene settings, set by the builder ---------------------------------------------------
  Handle<WebViewController> Web;
  Handle<SocialBtnsController> Social;
  Handle<LCMoreGames> MoreGames;

  // A scene load takes both panels away; the page that wants one opens it again.
  void Awake() override;
  void OnDestroy() override;

  void ShowMoreGames() override;
  void ShowSocialBtns() override;
  void HideSocialBtns() override;
  void ShowLCMoreGames() override;
  void HideLCMoreGames() override;
  void LoadDummyUrls() override;
  bool IsMGListCreated() const override;
  void CreateMGList(int count) override;
  void ShareLink(const std::string& url) override;
  void ShareIT(int TypeofDesc) override;

 private:
  int scene_loaded_token_ = 0;
};

}  // namespace ts
