// SPDX-License-Identifier: MIT
// Full screen on a real X server with no window manager (a bare Xvfb): the window must cover
// the screen exactly on the way in and come back whole and on screen on the way out. SDL's own
// idea of the window's place is not enough here, since it records what it asked for; X is asked
// where the window really is.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/gfx/render_system.h"
#include "engine/testing/test_context.h"
#include "window_placement_x11.h"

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

TEST(WindowPlacement, FullScreenCoversTheScreenAndLeavesAWholeWindowOnIt) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(driver && std::string(driver) == "x11" && std::getenv("DISPLAY"))
      << "runs under xvfb-run with SDL_VIDEODRIVER=x11 (see tests/gfx/CMakeLists.txt)";
  engine::TestContext ctx;
  engine::WindowOptions o;
  o.vsync = false;
  std::string error;
  engine::RenderSystem* gfx = engine::AddRenderSystem(ctx.engine(), o, &error);
  ASSERT_NE(gfx, nullptr) << error;
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  Settle(ctx);
  const Place windowed = OnServer(gfx->window());
  ASSERT_GT(windowed.w, 0);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    gfx->SetFullScreen(true);
    Settle(ctx);
    const Place full = OnServer(gfx->window());
    EXPECT_EQ(full.x, screen.x);
    EXPECT_EQ(full.y, screen.y);
    EXPECT_EQ(full.w, screen.w);
    EXPECT_EQ(full.h, screen.h);
    EXPECT_EQ(gfx->drawableWidth(), screen.w);

    gfx->SetFullScreen(false);
    Settle(ctx);
    const Place back = OnServer(gfx->window());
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
