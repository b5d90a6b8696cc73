// SPDX-License-Identifier: MIT
// The head-to-head race's finish: "MultiplayerCheckpoint", a gate across the road.
#pragma once

namespace ts::content {

// Registers the resource. Its trigger, tagged "Multiplayercheckpoint", spans the rideable band
// (x from -5 to 5) and a little beyond, so a rider at either edge crosses it.
void RegisterCheckpoint();

}  // namespace ts::content
