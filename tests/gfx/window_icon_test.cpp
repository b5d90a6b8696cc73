// SPDX-License-Identifier: MIT
// The window carries the game's own icon, for a task bar or switcher that does not match it to
// the installed desktop entry (a game run from its build tree): the picture the installed icons
// are, asked of the X server.
#include <gtest/gtest.h>

#include "engine/gfx/app_icon.h"
#include "x11_window_fixture.h"

namespace ts::testing_gfx {
namespace {

using WindowIcon = OnX11;

TEST_F(WindowIcon, TheWindowShowsTheGamesIcon) {
  const std::vector<std::uint32_t> icon = IconOnServer(gfx_->window());
  ASSERT_GE(icon.size(), 2u) << "the window has no icon";
  const std::uint32_t w = icon[0], h = icon[1];
  ASSERT_EQ(icon.size(), 2 + std::size_t{w} * h);
  const std::vector<std::uint8_t> drawn = engine::DrawAppIcon(static_cast<int>(w));
  ASSERT_EQ(w, h);
  int differing = 0;
  for (std::size_t i = 0; i < std::size_t{w} * h; ++i) {
    const std::uint8_t* px = &drawn[i * 4];
    const std::uint32_t argb = (std::uint32_t{px[3]} << 24) | (std::uint32_t{px[0]} << 16) |
                               (std::uint32_t{px[1]} << 8) | px[2];
    if (icon[2 + i] != argb) ++differing;
  }
  EXPECT_EQ(differing, 0) << "of " << w * h << " pixels";
}

}  // namespace
}  // namespace ts::testing_gfx
