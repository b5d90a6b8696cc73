// SPDX-License-Identifier: MIT
// Interface scenarios: a frame of 60 widgets drawn offscreen, and their layout and events alone.
#include <chrono>

#include "bench/bench.h"
#include "content/widget_panel.h"
#include "engine/headless/test_context.h"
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
  engine::ui::UiSystem& ui = engine::AddUiSystem(ctx.engine());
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

Result Events60() {
  engine::TestContext ctx;
  engine::AddUiSystem(ctx.engine());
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
  Register({"ui-events", "us",
            "60 widgets headless: one frame of layout and pointer events (no drawing)", Events60});
}

}  // namespace ts::bench
