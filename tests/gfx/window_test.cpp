// SPDX-License-Identifier: MIT
// The window around the renderer: overlays, events, resizing, the loop and its screenshot,
// and the showroom scene drawn far down the road.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "content/game_scenes.h"
#include "content/showroom.h"
#include "engine/gfx/gfx_scene.h"
#include "engine/gfx/gl.h"
#include "platform/playersettings.h"
#include "platform/scenes.h"
#include "render_fixture.h"

namespace ts::testing_gfx {
namespace {

// Paints the bottom-left corner, as the interface draws after the 3D scene; counts events.
class Corner : public engine::System {
 public:
  engine::Phase phase() const override { return engine::Phase::Interface; }
  const char* name() const override { return "corner"; }
  void DrawOverlay(int w, int h) override {
    seen_w = w;
    seen_h = h;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, w / 4, h / 4);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    if (sprite && renderer) {
      // The renderer's copy of a sprite, as an interface painter would sample it.
      GLint bound = 0;
      const unsigned name = renderer->TextureName(*sprite);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
      sprite_bound = name != 0 && static_cast<unsigned>(bound) == name;
    }
  }
  engine::RenderSystem* renderer = nullptr;
  TexturePtr sprite;
  bool sprite_bound = false;
  void HandleEvent(const SDL_Event& ev) override {
    if (ev.type == SDL_USEREVENT) ++user_events;
  }
  int seen_w = 0, seen_h = 0, user_events = 0;
};

TEST_F(RenderTest, OverlaysDrawOverTheSceneInFramebufferPixels) {
  auto corner = std::make_unique<Corner>();
  Corner* c = corner.get();
  c->renderer = gfx_;
  c->sprite = Texture::Solid(Color::Red());
  ctx_.engine().AddSystem(std::move(corner));
  AddCamera({0, 0, 0});
  Put(Mesh::Box({50, 50, 1}), Unlit(Color::Green()), {0, 0, 5});
  auto pic = Draw();
  EXPECT_TRUE(c->sprite_bound);
  EXPECT_EQ(c->seen_w, 320);
  EXPECT_EQ(c->seen_h, 180);
  EXPECT_TRUE(Near(At(*pic, 0.05, 0.95), Color(1, 0, 1), 0.01f));
  EXPECT_TRUE(Near(At(*pic, 0.5, 0.5), Color::Green(), 0.01f));
}

TEST_F(RenderTest, ResizingChangesTheDrawableAndScreenSize) {
  SDL_SetWindowSize(gfx_->window(), 200, 100);
  gfx_->RefreshSize();
  auto pic = Draw();
  EXPECT_EQ(pic->width(), 200);
  EXPECT_EQ(pic->height(), 100);
  EXPECT_EQ(Screen::width(), 200);
  EXPECT_EQ(Screen::height(), 100);
  EXPECT_EQ(ctx_.engine().input().window_width, 200);
}

TEST_F(RenderTest, LoopHandsEventsToSystemsAndWritesTheScreenshot) {
  auto corner = std::make_unique<Corner>();
  Corner* c = corner.get();
  ctx_.engine().AddSystem(std::move(corner));
  AddCamera({0, 0, 0});
  SDL_Event ev{};
  ev.type = SDL_USEREVENT;
  SDL_PushEvent(&ev);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("ts_gfx_loop_" + std::to_string(::getpid()) + ".png"))
                               .string();
  engine::LoopOptions loop;
  loop.frames = 3;
  loop.screenshot = path;
  loop.fixed_frame_dt = 1.0 / 60.0;
  const auto frames_before = ctx_.clock().frame;
  EXPECT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, loop), 0);
  EXPECT_EQ(ctx_.clock().frame - frames_before, 3);
  EXPECT_EQ(c->user_events, 1);
  auto shot = Texture::LoadPNG(path);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 320);
  EXPECT_TRUE(Near(At(*shot, 0.05, 0.95), Color(1, 0, 1), 0.01f));
  std::filesystem::remove(path);

  loop.screenshot = "/nonexistent-dir/shot.png";
  EXPECT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, loop), 1);

  // Closing the window ends an endless loop.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  engine::LoopOptions endless;
  EXPECT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, endless), 0);
}

// An overlay that counts the frames drawn; a user event changes what it draws, as a click
// changes a page.
class Page : public engine::System {
 public:
  engine::Phase phase() const override { return engine::Phase::Interface; }
  const char* name() const override { return "page"; }
  void DrawOverlay(int, int) override { ++drawn; }
  void HashPicture(StateHasher& h, int, int) override { h.Add(look); }
  void HandleEvent(const SDL_Event& ev) override {
    if (ev.type == SDL_USEREVENT) ++look;
  }
  int drawn = 0, look = 0;
};

TEST_F(RenderTest, AStillScreenIsDrawnOnceAndAgainOnlyWhenItChanges) {
  auto page = std::make_unique<Page>();
  Page* p = page.get();
  ctx_.engine().AddSystem(std::move(page));
  AddCamera({0, 0, 0});
  GameObject* box = Put(Mesh::Box({1, 1, 1}), Unlit(Color::Green()), {0, 0, 5});
  engine::LoopOptions player;  // a player's window: real frame times
  player.frames = 10;
  const double t0 = ctx_.clock().real_time;
  ASSERT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, player), 0);
  EXPECT_EQ(p->drawn, 1);
  // The frames that drew nothing waited for input rather than spinning.
  EXPECT_GE(ctx_.clock().real_time - t0, 8.0 / 30);

  SDL_Event ev{};
  ev.type = SDL_USEREVENT;
  SDL_PushEvent(&ev);
  ASSERT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, player), 0);
  EXPECT_EQ(p->drawn, 2);

  // Something moving in the 3D scene is drawn every frame.
  class Mover : public engine::System {
   public:
    engine::Phase phase() const override { return engine::Phase::Script; }
    const char* name() const override { return "mover"; }
    explicit Mover(GameObject* o) : obj(o) {}
    void BeginFrame() override { obj->transform().SetPosition({0, 0, 5 + 0.01 * ++n}); }
    GameObject* obj;
    int n = 0;
  };
  ctx_.engine().AddSystem(std::make_unique<Mover>(box));
  ASSERT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, player), 0);
  EXPECT_EQ(p->drawn, 12);
}

TEST_F(RenderTest, FramesOfFixedTimeAreAllDrawn) {
  auto page = std::make_unique<Page>();
  Page* p = page.get();
  ctx_.engine().AddSystem(std::move(page));
  AddCamera({0, 0, 0});
  engine::LoopOptions pictures;
  pictures.frames = 5;
  pictures.fixed_frame_dt = 1.0 / 60.0;
  ASSERT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, pictures), 0);
  EXPECT_EQ(p->drawn, 5);
}

TEST_F(RenderTest, FullScreenRequestsFromGameCodeReachTheWindow) {
  Screen::SetFullScreen(true);
  ctx_.StepFrames(1);
  EXPECT_FALSE(engine::GfxScene::Get().fullscreen_changed);
  EXPECT_TRUE(Screen::fullScreen());
  gfx_->ToggleFullScreen();
  EXPECT_FALSE(Screen::fullScreen());
}

// Counts the key presses that reach the systems.
class KeyCounter : public engine::System {
 public:
  engine::Phase phase() const override { return engine::Phase::Input; }
  const char* name() const override { return "key counter"; }
  void HandleEvent(const SDL_Event& ev) override {
    if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_RETURN) ++returns;
  }
  int returns = 0;
};

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.state = SDL_PRESSED;
  ev.key.keysym.sym = sym;
  ev.key.keysym.mod = mod;
  return ev;
}

TEST_F(RenderTest, AltEnterSwitchesFullScreenKeepsTheChoiceAndPressesNothing) {
  auto counter = std::make_unique<KeyCounter>();
  KeyCounter* c = counter.get();
  ctx_.engine().AddSystem(std::move(counter));
  ASSERT_FALSE(PlayerSettings::Get().fullscreen);
  engine::LoopOptions loop;
  loop.frames = 2;
  loop.fixed_frame_dt = 1.0 / 60.0;
  SDL_Event chord = KeyDown(SDLK_RETURN, KMOD_LALT);
  SDL_PushEvent(&chord);
  ASSERT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, loop), 0);
  EXPECT_EQ(c->returns, 0) << "the window's chord reached the interface";
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_TRUE(PlayerSettings::Get().fullscreen) << "the next start would not remember it";

  SDL_Event plain = KeyDown(SDLK_RETURN, KMOD_NONE);
  SDL_PushEvent(&plain);
  ASSERT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, loop), 0);
  EXPECT_EQ(c->returns, 1) << "a plain Return is the interface's";
  EXPECT_TRUE(Screen::fullScreen());

  SDL_Event f11 = KeyDown(SDLK_F11, KMOD_NONE);
  SDL_PushEvent(&f11);
  ASSERT_EQ(engine::RunWindowLoop(ctx_.engine(), *gfx_, loop), 0);
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_FALSE(PlayerSettings::Get().fullscreen);
}

// The showroom at 640x360: sky above, road below, and the same picture whether the road
// starts at z = 0 or a million units down it.
std::shared_ptr<Texture> Showroom(double road_z, std::string& error, bool night = false) {
  engine::TestContext ctx;
  engine::RenderSystem* gfx = OpenOffscreen(ctx.engine(), 640, 360, error);
  if (!gfx) return nullptr;
  content::RegisterAll();
  SceneManager::Register(99, "Showroom here", [road_z] { content::BuildShowroom(road_z); });
  SceneManager::LoadScene("Showroom here");
  if (night) content::SetShowroomNight(true);
  ctx.StepFrames(20);
  gfx->CaptureNextFrame();
  ctx.StepFrames(1);
  return gfx->capture();
}

TEST(WindowSize, AWindowLargerThanTheScreenShrinksToFitKeepingItsShape) {
  struct Case {
    int w, h, max_w, max_h, want_w, want_h;
  } cases[] = {
      {1280, 720, 800, 600, 800, 450},     // an old 4:3 screen
      {1280, 720, 1024, 768, 1024, 576},   // a little smaller
      {1280, 720, 1280, 680, 1208, 680},   // a panel takes the bottom of a 1280x720 screen
      {1280, 720, 1920, 1080, 1280, 720},  // fits: left alone, not grown
      {1280, 720, 0, 0, 1280, 720},        // no screen known
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    engine::FitWindow(w, h, c.max_w, c.max_h);
    EXPECT_EQ(w, c.want_w) << c.max_w << "x" << c.max_h;
    EXPECT_EQ(h, c.want_h) << c.max_w << "x" << c.max_h;
  }
}

TEST(Showroom, SkyAboveRoadBelow) {
  std::string error;
  auto pic = Showroom(content::kShowroomRoadZ, error);
  ASSERT_TRUE(pic) << "offscreen OpenGL 3.3 is not available: " << error;
  const auto day = SkyMaterial::Day();
  const Color top = At(*pic, 0.5, 0.01);
  // Between the day sky's horizon and zenith colours.
  auto between = [](float v, float a, float b) {
    return v >= std::min(a, b) - 0.02f && v <= std::max(a, b) + 0.02f;
  };
  EXPECT_TRUE(between(top.r, day->horizonColor.r, day->zenithColor.r)) << top.r;
  EXPECT_TRUE(between(top.g, day->horizonColor.g, day->zenithColor.g)) << top.g;
  EXPECT_TRUE(between(top.b, day->horizonColor.b, day->zenithColor.b)) << top.b;
  EXPECT_GT(top.b, top.r + 0.2f);
  // Asphalt: a mid-dark grey.
  const Color road = At(*pic, 0.45, 0.97);
  EXPECT_NEAR(road.r, road.g, 0.04f);
  EXPECT_NEAR(road.g, road.b, 0.04f);
  EXPECT_GT(road.r, 0.15f);
  EXPECT_LT(road.r, 0.5f);
}

TEST(Showroom, NightLookDarkensTheSkyAndKeepsTheLampsLit) {
  std::string error;
  auto pic = Showroom(content::kShowroomRoadZ, error, /*night=*/true);
  ASSERT_TRUE(pic) << "offscreen OpenGL 3.3 is not available: " << error;
  if (const char* dir = std::getenv("TS_GFX_PICTURES"))
    pic->SavePNG(std::string(dir) + "/night.png");
  // The top row is night sky with a star here and there: its median is dark.
  std::vector<float> top;
  for (int x = 0; x < pic->width(); ++x) {
    const Color c = pic->GetPixel(x, pic->height() - 1);
    top.push_back(std::max({c.r, c.g, c.b}));
  }
  std::nth_element(top.begin(), top.begin() + top.size() / 2, top.end());
  EXPECT_LT(top[top.size() / 2], 0.25f);  // the day sky there is above 0.8
  int red = 0, dark = 0;
  for (int y = 0; y < pic->height(); ++y)
    for (int x = 0; x < pic->width(); ++x) {
      const Color c = pic->GetPixel(x, y);
      red += c.r > 0.6f && c.g < 0.25f;
      dark += std::max({c.r, c.g, c.b}) < 0.2f;
    }
  EXPECT_GT(red, 40);  // brake lamps and their glow on the road
  EXPECT_GT(dark, pic->width() * pic->height() / 2);
}

TEST(Showroom, AMillionUnitsDownTheRoadLooksTheSame) {
  std::string error;
  // A fraction off the whole unit, as a moving race is at almost every frame.
  const double fraction = 0.03;
  auto near = Showroom(fraction, error);
  ASSERT_TRUE(near) << "offscreen OpenGL 3.3 is not available: " << error;
  auto far = Showroom(content::kShowroomRoadZ + fraction, error);
  ASSERT_TRUE(far);
  ASSERT_EQ(near->pixels().size(), far->pixels().size());
  std::size_t differ = 0;
  int worst = 0;
  for (std::size_t i = 0; i < near->pixels().size(); ++i) {
    const int d = std::abs(near->pixels()[i] - far->pixels()[i]);
    worst = std::max(worst, d);
    if (d > 2) ++differ;
  }
  // Positions near a million lose everything below 1/16 of a unit in single precision; any
  // of that reaching the GPU would move every edge in the picture.
  EXPECT_LT(differ, near->pixels().size() / 5000) << "worst channel difference " << worst;
}

}  // namespace
}  // namespace ts::testing_gfx
