// SPDX-License-Identifier: MIT
// Pictures the menu draws from code: the riders' profile pictures and the menu backgrounds.
#pragma once

#include "platform/sprite.h"

namespace ts::content {

inline constexpr int kProfilePictureCount = 12;
// Profile picture `index` (0..11): a helmeted rider on a coloured disc, each its own colours.
Sprite ProfilePicture(int index);
// The menu's background: a night road running into a sunset.
Sprite MenuBackground();
// The same picture softened, behind the pages after the main menu.
Sprite MenuBackgroundBlurred();

}  // namespace ts::content
