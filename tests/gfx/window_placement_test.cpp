// SPDX-License-Identifier: MIT
// Full screen on a real X server with no window manager (a bare Xvfb): the window must cover
// the screen exactly on the way in and come back whole and on screen on the way out. SDL's own
// idea of the window's place is not enough here, since it records what it asked for; X is asked
// where the window really is.
#include <SDL.h>
#include <gtest/gtest.h>

#include "x11_window_fixture.h"

namespace ts::testing_gfx {
namespace {

// Lets the server and SDL settle, as a few frames of the game would.
void Settle(engine::TestContext& ctx) {
  for (int i = 0; i < 10; ++i) {
    SDL_PumpEvents();
    SDL_Delay(20);
    ctx.StepFrames(1);
  }
}

using WindowPlacement = OnX11;

TEST_F(WindowPlacement, FullScreenCoversTheScreenAndLeavesAWholeWindowOnIt) {
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  Settle(ctx_);
  const Place windowed = OnServer(gfx_->window());
  ASSERT_GT(windowed.w, 0);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    gfx_->SetFullScreen(true);
    Settle(ctx_);
    const Place full = OnServer(gfx_->window());
    EXPECT_EQ(full.x, screen.x);
    EXPECT_EQ(full.y, screen.y);
    EXPECT_EQ(full.w, screen.w);
    EXPECT_EQ(full.h, screen.h);
    EXPECT_EQ(gfx_->drawableWidth(), screen.w);

    gfx_->SetFullScreen(false);
    Settle(ctx_);
    const Place back = OnServer(gfx_->window());
    EXPECT_EQ(back.w, windowed.w);
    EXPECT_EQ(back.h, windowed.h);
    EXPECT_GE(back.x, screen.x);
    EXPECT_GE(back.y, screen.y);
    EXPECT_LE(back.x + back.w, screen.x + screen.w);
    EXPECT_LE(back.y + back.h, screen.y + screen.h);
  }
}

}  // namespace
}  // namespace ts::testing_gfx
