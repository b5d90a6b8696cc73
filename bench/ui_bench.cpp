// SPDX-License-Identifier: MIT
// Interface scenarios: a frame of 60 widgets drawn offscreen, and their layout and events alone.
#include <chrono>

#include "bench/bench.h"
#include "content/widget_panel.h"
#include "engine/testing/test_context.h"
#include "engine/ui/gl_renderer.h"
#include "engine/ui/offscreen_gl.h"
#include "engine/ui/ui_system.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The widgets a race screen has at most: 60 of them, as `bench render` puts over its scene.
constexpr int kWidgets = 60;

Result Overlay60() {
  Result r;
  engine::ui::OffscreenGl gl(1280, 720);
  if (!gl.ok()) {
    Log::Error("ui-overlay: no offscreen OpenGL 3.3 context ({})", gl.error());
    r.extra["skipped"] = gl.error();
    return r;
  }
  engine::TestContext ctx;
  engine::ui::UiSystem& ui =
      engine::AddUiSystem(ctx.engine(), std::make_unique<engine::ui::GlRenderer>());
  Canvas* canvas = UI::CreateCanvas();
  content::BuildWidgetGrid(&canvas->transform(), kWidgets);
  // Warm-up draws make the textures and the glyphs.
  for (int i = 0; i < 5; ++i) {
    ctx.StepFrames(1);
    gl.Clear(0.2f, 0.3f, 0.4f);
    ui.DrawOverlay(gl.width(), gl.height());
  }
  gl.ReadPixels();
  for (int i = 0; i < 200; ++i) {
    auto t0 = Clock::now();
    ctx.StepFrames(1);
    gl.Clear(0.2f, 0.3f, 0.4f);
    ui.DrawOverlay(gl.width(), gl.height());
    gl.Finish();
    r.samples.push_back(Ms(Clock::now() - t0));
  }
  // The same frames without the overlay: what is left is the interface's own cost.
  std::vector<double> bare;
  for (int i = 0; i < 200; ++i) {
    auto t0 = Clock::now();
    ctx.StepFrames(1);
    gl.Clear(0.2f, 0.3f, 0.4f);
    gl.Finish();
    bare.push_back(Ms(Clock::now() - t0));
  }
  r.extra["bare_frame_median_ms"] = Median(bare);
  r.extra["overlay_median_ms"] = Median(r.samples) - Median(bare);
  r.extra["widgets"] = kWidgets;
  r.extra["draw_calls"] = ui.lastDrawStats().draw_calls;
  r.extra["vertices"] = ui.lastDrawStats().vertices;
  return r;
}

// A prompt's body text from a remote document at its worst: 200 KB (under the document cap) in
// the rate prompt's 600 x 70 box. `frame_median_ms` is the frame as the game draws it (the box
// keeps what fits, ending in an ellipsis, and the text is laid out once); `relaid_median_ms`
// the frame when the whole text is laid out and drawn anew every frame, as it once was.
Result PromptText() {
  Result r;
  engine::ui::OffscreenGl gl(1280, 720);
  if (!gl.ok()) {
    Log::Error("prompt-text: no offscreen OpenGL 3.3 context ({})", gl.error());
    r.extra["skipped"] = gl.error();
    return r;
  }
  engine::TestContext ctx;
  engine::ui::UiSystem& ui =
      engine::AddUiSystem(ctx.engine(), std::make_unique<engine::ui::GlRenderer>());
  Canvas* canvas = UI::CreateCanvas();
  std::string huge;
  while (huge.size() < 200000) huge += "Enjoying the ride? Give Throttlestorm a rating. ";
  Text* desc = UI::CreateText("Desc", &canvas->transform(), {0, 80}, {600, 70}, huge, 22,
                              TextAnchor::MiddleCenter, Color::White());
  auto frames = [&](int n, bool fresh) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
      if (fresh) desc->text[0] = i % 2 ? 'E' : 'e';  // a changed text is laid out again
      auto t0 = Clock::now();
      ctx.StepFrames(1);
      gl.Clear(0.2f, 0.3f, 0.4f);
      ui.DrawOverlay(gl.width(), gl.height());
      gl.Finish();
      out.push_back(Ms(Clock::now() - t0));
    }
    return out;
  };
  desc->ellipsis = true;
  frames(5, false);
  r.samples = frames(200, false);
  r.extra["frame_median_ms"] = Median(r.samples);
  r.extra["vertices"] = ui.lastDrawStats().vertices;
  desc->ellipsis = false;
  r.extra["relaid_median_ms"] = Median(frames(20, true));
  r.extra["relaid_vertices"] = ui.lastDrawStats().vertices;
  return r;
}

Result Events60() {
  engine::TestContext ctx;
  engine::AddUiSystem(ctx.engine(), std::make_unique<engine::ui::GlRenderer>());
  Canvas* canvas = UI::CreateCanvas();
  content::BuildWidgetGrid(&canvas->transform(), kWidgets);
  auto& in = ctx.engine().input();
  in.window_width = 1920;
  in.window_height = 1080;
  ctx.StepFrames(2);
  Result r;
  for (int i = 0; i < 500; ++i) {
    // A press and release every other frame, sweeping over the grid.
    in.pointer = {static_cast<double>((i * 37) % 1920), static_cast<double>((i * 53) % 1080)};
    in.pointer_down = i % 2 == 0;
    in.pointer_up = i % 2 == 1;
    in.pointer_held = i % 2 == 0;
    auto t0 = Clock::now();
    ctx.StepFrames(1);
    r.samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  r.extra["widgets"] = kWidgets;
  return r;
}

}  // namespace

void RegisterUiScenarios() {
  Register({"ui-overlay", "ms",
            "60 widgets (images, gauges, texts, buttons): a frame's events, layout and offscreen "
            "1280x720 drawing",
            Overlay60});
  Register({"prompt-text", "ms",
            "a 200 KB remote text in the rate prompt's box, drawn offscreen 1280x720: the frame "
            "as the game draws it, and laid out anew every frame",
            PromptText});
  Register({"ui-events", "us",
            "60 widgets headless: one frame of layout and pointer events (no drawing)", Events60});
}

}  // namespace ts::bench
