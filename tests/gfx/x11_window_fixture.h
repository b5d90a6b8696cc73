// SPDX-License-Identifier: MIT
// A game window opened on a real X server (a bare Xvfb, no window manager), for the tests that
// ask X itself about it. They run only under xvfb-run with SDL_VIDEODRIVER=x11 (see
// tests/gfx/CMakeLists.txt); anywhere else they fail saying so rather than pass on another
// video driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/gfx/render_system.h"
#include "engine/testing/test_context.h"
#include "x11_server.h"

namespace ts::testing_gfx {

class OnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(driver && std::string(driver) == "x11" && std::getenv("DISPLAY"))
        << "runs under xvfb-run with SDL_VIDEODRIVER=x11 (see tests/gfx/CMakeLists.txt)";
    engine::WindowOptions o;
    o.vsync = false;
    std::string error;
    gfx_ = engine::AddRenderSystem(ctx_.engine(), o, &error);
    ASSERT_NE(gfx_, nullptr) << error;
  }

  engine::TestContext ctx_;
  engine::RenderSystem* gfx_ = nullptr;
};

}  // namespace ts::testing_gfx
