// SPDX-License-Identifier: MIT
// Traffic, obstacle and pickup content: the named resources "Prefabs/Vehicle1".."10",
// "PlayerHealth", "Coinset", "Booster", "Coinobj" and "ObstacleType1".."8", built from the
// vehicle and obstacle tables in data/ (content/design_tables.h), and the race scene's traffic
// objects (spawner, coin pool, blast effects).
#pragma once

namespace ts {
class GameObject;
}

namespace ts::content {

void RegisterTrafficResources();
// Creates the spawner, the flying-coin pool and the registry with its blast effects in the
// scene being built. Returns the spawner's object.
GameObject* BuildTrafficObjects();

}  // namespace ts::content
