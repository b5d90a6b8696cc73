// SPDX-License-Identifier: MIT
// A headless game with the interface system, and synthetic pointer and key input.
#pragma once

#include <gtest/gtest.h>

#include "engine/testing/test_context.h"
#include "engine/ui/ui_system.h"
#include "platform/ui.h"

namespace ts::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : ui(engine::AddUiSystem(ctx.engine())) {}

  engine::InputState& in() { return ctx.engine().input(); }
  void SetWindow(int w, int h) {
    in().window_width = w;
    in().window_height = h;
  }
  // Each runs one frame with the event, as a window backend would deliver it.
  void PointerDown(Vec2 px) {
    in().pointer = px;
    in().pointer_down = true;
    in().pointer_held = true;
    ctx.StepFrames(1);
  }
  void PointerMove(Vec2 px) {
    in().pointer = px;
    ctx.StepFrames(1);
  }
  void PointerUp(Vec2 px) {
    in().pointer = px;
    in().pointer_up = true;
    in().pointer_held = false;
    ctx.StepFrames(1);
  }
  void Tap(Vec2 px) {
    PointerDown(px);
    PointerUp(px);
  }
  void KeyDown(Key k) {
    in().Press(k);
    ctx.StepFrames(1);
  }
  void KeyUp(Key k) {
    in().Release(k);
    ctx.StepFrames(1);
  }
  // Pushes the Horizontal/Vertical axes for one frame, then lets go for one.
  void Push(Vec2 axes) {
    in().horizontal = axes.x;
    in().vertical = axes.y;
    ctx.StepFrames(1);
    in().horizontal = in().vertical = 0;
    ctx.StepFrames(1);
  }
  void KeyTap(Key k) {
    KeyDown(k);
    KeyUp(k);
  }

  engine::TestContext ctx;
  engine::ui::UiSystem& ui;
};

// Counts what a button reports.
struct Counts {
  int press = 0, release = 0, click = 0;
  void Attach(Button* b) {
    b->onPress.AddListener([this] { ++press; });
    b->onRelease.AddListener([this] { ++release; });
    b->onClick.AddListener([this] { ++click; });
  }
};

}  // namespace ts::test
