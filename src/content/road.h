// SPDX-License-Identifier: MIT
// The road pieces of the endless track: 2000 units of lanes, markings, verges and roadside
// scenery, each with its "Attachtrack" marker.
#pragma once

namespace ts {
class GameObject;
class Transform;
}  // namespace ts

namespace ts::content {

inline constexpr double kPieceLength = 2000;
// A piece covers local z from -kPieceBehind to kPieceLength - kPieceBehind, so the start line
// (z = 0) has road behind it for the camera and consecutive pieces meet edge to edge.
inline constexpr double kPieceBehind = 100;
// Where the marker stands on its piece: the next piece is laid as soon as the bike is on this
// one, far ahead of its end.
inline constexpr double kMarkerZ = 300;

// Piece `variant` (0, 1, 2 differ in scenery) under `parent`, inactive until laid.
GameObject* BuildRoadPiece(Transform* parent, int variant);

}  // namespace ts::content
