// SPDX-License-Identifier: MIT
// The publisher layer left out of the build (-DTS_PUBLISHER=OFF): the game starts at the menu,
// and the builders of the loader's coordinator, its services and its panels build nothing, so
// no advert, prompt, panel, notification or play-games stand-in ever appears. The race and the
// menus reach the coordinator only through its handle, which stays empty.
#include "content/publisher_layer.h"
#include "content/publisher_services.h"

namespace ts::content {

bool PublisherLayerBuilt() {
  return false;
}

void SetAdViewer(AdViewer, bool) {}

AdManager* BuildPublisherLayer() {
  return nullptr;
}

PublisherServices BuildPublisherServices(AdManager&) {
  return {};
}

SocialBtnsController* BuildSocialPanel(Transform*, std::function<void(int, int)>) {
  return nullptr;
}

LCMoreGames* BuildPromotedPanel(Transform*, AdSettings*, Vec2, Vec2) {
  return nullptr;
}

void BuildAdsCheckScene() {}

}  // namespace ts::content
