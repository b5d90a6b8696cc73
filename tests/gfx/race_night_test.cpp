// SPDX-License-Identifier: MIT
// The race as the window draws it: at night the bike's headlight lights the road in front of
// it and the street lamps glow; at the start the fly-in, filming the road from beside it, sees
// the kerbs' sides. Cheaper ways of drawing must keep all of it.
#include <algorithm>
#include <cmath>

#include "content/game_scenes.h"
#include "content/road.h"
#include "engine/gfx/gfx_scene.h"
#include "game/game.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "race/gamecontrol.h"
#include "race/loopcontrol.h"
#include "render_fixture.h"

namespace ts::testing_gfx {
namespace {

double Brightness(const Color& c) {
  return (c.r + c.g + c.b) / 3.0;
}

// The brightest of the 3 x 3 pixels around a viewport point (x, y from the bottom, 0 to 1).
Color Around(const Texture& pic, const Vec3& viewport) {
  const int cx = static_cast<int>(viewport.x * pic.width()),
            cy = static_cast<int>(viewport.y * pic.height());
  Color best = Color::Black();
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x)
      if (x >= 0 && y >= 0 && x < pic.width() && y < pic.height() &&
          Brightness(pic.GetPixel(x, y)) > Brightness(best))
        best = pic.GetPixel(x, y);
  return best;
}

// A race without traffic or riders (only the bike's own lamp on the road), drawn offscreen.
class DrawnRace : public ::testing::Test {
 protected:
  void Open(bool night, int w, int h, double seconds) {
    game::GameOptions o;
    o.mode = game::GameMode::Bench;
    o.window.width = w;
    o.window.height = h;
    game::Game g = game::BuildGame(o);
    gfx_ = g.renderer;
    ASSERT_NE(gfx_, nullptr) << "offscreen OpenGL 3.3 is not available: " << g.error;
    ctx_ = std::make_unique<engine::TestContext>(std::move(g.engine), 1.0 / 60.0);
    Upgradepage::Initializedata();
    content::SetRaceTraffic(false);
    content::SetRaceEnemies(false);
    Menupage::Nightmode = night;
    PlayerPrefs::SetInt("IsHelpShown", 1);
    SceneManager::LoadScene(content::kRaceSceneName);
    ctx_->StepSeconds(seconds);
  }
  void TearDown() override {
    Menupage::Nightmode = false;
    content::SetRaceTraffic(true);
    content::SetRaceEnemies(true);
  }
  std::shared_ptr<Texture> Draw() {
    gfx_->CaptureNextFrame();
    ctx_->StepFrames(1);
    return gfx_->capture();
  }

  std::unique_ptr<engine::TestContext> ctx_;
  engine::RenderSystem* gfx_ = nullptr;
};

class RaceNight : public DrawnRace {
 protected:
  void SetUp() override { Open(true, 640, 360, 7); }  // past the countdown, riding
};

class RaceStart : public DrawnRace {
 protected:
  void SetUp() override { Open(false, 1280, 720, 0.5); }  // the camera flying in from the right
};

TEST_F(RaceNight, TheHeadlightLightsTheRoadAheadAndTheStreetLampsGlow) {
  ASSERT_TRUE(Gamecontrol::Obj);
  Light* headlight = Gamecontrol::Obj->Sportlightobj.Get();
  ASSERT_TRUE(headlight && headlight->isActiveAndEnabled());
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);

  auto lit = Draw();
  const double intensity = headlight->intensity;
  headlight->intensity = 0;
  auto dark = Draw();
  headlight->intensity = intensity;
  // The road 5 and 12 units in front of the bike, either side of the rider (who hides the
  // middle): the pool of the headlight, twice as bright as the night road or more.
  const Vec3 bike = Gamecontrol::Obj->transform().position();
  for (double ahead : {5.0, 12.0})
    for (double side : {-1.5, 1.5}) {
      SCOPED_TRACE(testing::Message() << ahead << " ahead, " << side << " aside");
      const Vec3 p = cam->WorldToViewportPoint({bike.x + side, 0, bike.z + ahead});
      ASSERT_GT(p.z, 0);
      const double on = Brightness(Around(*lit, p)), off = Brightness(Around(*dark, p));
      EXPECT_GT(on, off * 1.5) << "without the headlight " << off;
      EXPECT_GT(on, off + 0.04) << "without the headlight " << off;
    }

  // Every street lamp head between 15 and 28 units ahead (short of the night fog) shows its
  // warm glow, lamp or no lamp.
  int lamps = 0;
  for (MeshRenderer* r : engine::GfxScene::Get().meshes) {
    if (r->gameObject().name() != "Lamps") continue;
    const auto& verts = r->mesh()->vertices();
    for (std::size_t i = 0; i + 24 <= verts.size(); i += 24) {  // a box head is 24 vertices
      Vec3 centre;
      for (std::size_t k = i; k < i + 24; ++k)
        centre = centre + Vec3{verts[k].position[0], verts[k].position[1], verts[k].position[2]};
      centre = r->gameObject().transform().TransformPoint(centre * (1.0 / 24));
      const double dz = centre.z - cam->transform().position().z;
      if (dz < 15 || dz > 28) continue;
      const Vec3 p = cam->WorldToViewportPoint(centre);
      if (p.x < 0.02 || p.x > 0.98 || p.y < 0.02 || p.y > 0.98) continue;
      for (const auto* pic : {lit.get(), dark.get()}) {
        const Color c = Around(*pic, p);
        EXPECT_GT(c.r, 0.85f) << "lamp at z " << centre.z;
        EXPECT_GT(c.g, 0.7f) << "lamp at z " << centre.z;
      }
      ++lamps;
    }
  }
  EXPECT_GE(lamps, 1);
}


TEST_F(RaceStart, TheFlyInSeesTheSideOfTheRightKerbs) {
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  auto pic = Draw();
  const Vec3 eye = cam->transform().position();
  ASSERT_GT(eye.x, 15) << "the fly-in no longer starts beside the road";
  // Kerbs are 2 units long every 4 from a piece's start, red and white in turn, their outer
  // side 6 units right of the middle of the road: the middle of that side on every red kerb
  // within 55 units of the camera shows kerb red, not the grass or the ground behind it.
  int seen = 0;
  for (Trackpiece* track : FindObjectsOfType<Trackpiece>()) {
    GameObject* piece = &track->gameObject();
    if (!piece->activeInHierarchy()) continue;
    for (double z = -content::kPieceBehind; z < content::kPieceLength - content::kPieceBehind;
         z += 4) {
      if (static_cast<int>(z / 4) % 2 == 0) continue;  // a white one
      const Vec3 mid = piece->transform().TransformPoint({6.0, 0.09, z + 1});
      if ((mid - eye).Length() > 55) continue;
      const Vec3 p = cam->WorldToViewportPoint(mid);
      if (p.z <= 0 || p.x < 0.02 || p.x > 0.98 || p.y < 0.02 || p.y > 0.98) continue;
      const Color c = pic->GetPixel(static_cast<int>(p.x * pic->width()),
                                    static_cast<int>(p.y * pic->height()));
      EXPECT_GT(c.r, 2 * c.g) << "kerb side at z " << mid.z << ": " << c.r << ", " << c.g;
      ++seen;
    }
  }
  EXPECT_GE(seen, 3);
}

}  // namespace
}  // namespace ts::testing_gfx
