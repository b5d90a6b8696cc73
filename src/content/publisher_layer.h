// SPDX-License-Identifier: MIT
// The publisher layer of the loader scene: the coordinator with the configuration reader, the ad
// adapter and its advert screen, the reward callbacks, and the overlay of popups and toasts. It
// is made once per process and lives across scene loads.
#pragma once

#include "publisher/adcontroller.h"
#include "publisher/admanager.h"

namespace ts::content {

// Whether this build has the publisher layer (-DTS_PUBLISHER, on unless turned off). Without
// it the game starts at the menu and the builders below build nothing.
bool PublisherLayerBuilt();

// Who sits in front of the adverts and whether the networks ever fill (`sim --ads`); a window
// run keeps the player.
void SetAdViewer(AdViewer viewer, bool unfilled);

// Builds the layer into the running scene (kept across loads) unless a live coordinator exists;
// returns the coordinator.
AdManager* BuildPublisherLayer();

}  // namespace ts::content
