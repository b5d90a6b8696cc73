// SPDX-License-Identifier: MIT
// The chase camera: intro look, views, the centre-line follow, booster pull-back, the crash
// hold, and the road-extension ray that lays the endless track.
#include "race_fixture.h"

#include "platform/render.h"

namespace ts::testing {
namespace {

class Camera : public RaceTest {
 protected:
  explicit Camera(double frame_dt = 0.02) : RaceTest(frame_dt) {}
  Transform& rig() { return cam().transform(); }
  double FieldOfView() { return cam()._Camobj->GetComponent<ts::Camera>()->fieldOfView; }
  static double AngleBetween(const Vec3& a, const Vec3& b) {
    const double c = Dot(a.Normalized(), b.Normalized());
    return std::acos(std::clamp(c, -1.0, 1.0)) * kRad2Deg;
  }
};

TEST_F(Camera, TheIntroLooksAtTheBikeThenDownTheRoad) {
  Load();
  const Vec3 road = Quat::Euler(12, 0, 0) * Vec3::Forward();
  auto to_look = [&] { return cam().Lookobj->transform().position() - rig().position(); };
  // The rig flies its path (it is not at its start any more) turning towards the bike.
  Seconds(2);
  EXPECT_GT((rig().position() - Vec3{28, 18, 70}).Length(), 10);
  EXPECT_LT(AngleBetween(rig().forward(), to_look()), 25);
  EXPECT_GT(AngleBetween(rig().forward(), road), 30);
  Seconds(1.9);
  EXPECT_FALSE(cam().Lookcarnowvar);
  Seconds(0.2);
  EXPECT_TRUE(cam().Lookcarnowvar);
  Seconds(0.85);  // still in the intro: swung round to look 12 degrees down the road
  ASSERT_TRUE(Gamecontrol::Intronow);
  EXPECT_LT(AngleBetween(rig().forward(), road), 8);
  EXPECT_NEAR(rig().position().x, 0, 0.5);  // the path ends behind the start line
}

TEST_F(Camera, FollowsOnTheCentreLineWhateverTheLane) {
  Ride();
  ctx_.engine().input().acceleration.x = -1;
  Seconds(2);
  ASSERT_DOUBLE_EQ(BikePos().x, -5);
  EXPECT_DOUBLE_EQ(rig().position().x, 0);
  EXPECT_NEAR(rig().position().z, BikePos().z - 12, 1);  // drawn after the frame's step
  EXPECT_NEAR(rig().position().y, BikePos().y + 6, 1e-6);
}

// At 60 frames a second with 50 physics steps, one frame in six holds no step. The camera must
// still move every frame, with the bike where the picture draws it at a fixed distance.
class CameraAtSixtyFps : public Camera {
 protected:
  CameraAtSixtyFps() : Camera(1.0 / 60.0) {}
  Vec3 DrawnBike() {
    Vec3 p;
    Quat q;
    const double alpha = ctx_.engine().presentAlpha();
    for (auto& s : ctx_.engine().systems())
      if (s->InterpolatedPose(bike().gameObject(), alpha, p, q)) return p;
    ADD_FAILURE() << "the bike is not drawn between physics steps";
    return BikePos();
  }
};

TEST_F(CameraAtSixtyFps, TheOffsetToTheDrawnBikeIsSteadyFrameToFrame) {
  Ride();
  Seconds(2);
  double last_z = rig().position().z;
  for (int frame = 0; frame < 60; ++frame) {
    Step(1);
    const Vec3 offset = rig().position() - DrawnBike();
    EXPECT_NEAR(offset.z, -12, 1e-9) << "frame " << frame;
    EXPECT_NEAR(offset.y, 6, 1e-9) << "frame " << frame;
    const double moved = rig().position().z - last_z;
    last_z = rig().position().z;
    // About 40 units a second: two thirds of a unit each frame, never a stall.
    EXPECT_GT(moved, 0.4) << "frame " << frame;
    EXPECT_LT(moved, 1.0) << "frame " << frame;
  }
  // Simulation keeps to the stepped pose: the drawn one only blends the last two steps.
  EXPECT_NE(BikePos().z, DrawnBike().z);
}

TEST_F(Camera, TheButtonAlternatesViewsOneAndTwo) {
  Ride();
  struct View {
    int value;
    float height, distance, tilt;
    double fov;
  } expect[] = {{2, 7, 14, 22, 40}, {1, 6, 12, 12, 45}, {2, 7, 14, 22, 40}};
  for (const View& v : expect) {
    cam().Checkcamveiew();
    EXPECT_EQ(cam().Camviewvalue, v.value);
    EXPECT_FLOAT_EQ(cam().Height, v.height);
    EXPECT_FLOAT_EQ(cam().Distance, v.distance);
    EXPECT_FLOAT_EQ(cam().xrot, v.tilt);
    EXPECT_DOUBLE_EQ(FieldOfView(), v.fov);
    EXPECT_NEAR(rig().eulerAngles().x, v.tilt, 1e-6);
    EXPECT_FALSE(bike().Handsobj->activeSelf());
  }
  // View 2 leans the bike harder.
  ctx_.engine().input().acceleration.x = 1;
  Step(2);
  EXPECT_EQ(bike().Rotatinvalue, 5);
}

TEST_F(Camera, TheFirstPersonViewRidesOnTheBikeWithHands) {
  Ride();
  cam().Camview3();
  EXPECT_EQ(rig().parent(), &bike().Fpsviewobj->transform());
  EXPECT_EQ(rig().localPosition(), Vec3::Zero());
  EXPECT_TRUE(bike().Handsobj->activeSelf());
  EXPECT_DOUBLE_EQ(FieldOfView(), 40);
  // It stays there while the bike rides on, and the button leads back to the chase views.
  Seconds(1);
  EXPECT_EQ(cam().Camviewvalue, 3);
  EXPECT_LT(Distance(rig().position(), bike().Fpsviewobj->transform().position()), 1e-9);
  cam().Checkcamveiew();
  EXPECT_EQ(cam().Camviewvalue, 1);
  EXPECT_EQ(rig().parent(), nullptr);
  cam().Camview3();
  cam().Camview1();
  EXPECT_EQ(rig().parent(), nullptr);
  EXPECT_FALSE(bike().Handsobj->activeSelf());
}

TEST_F(Camera, TheHintHidesOnTheFirstSwitchAndIsRememberedOnce) {
  Ride();
  ASSERT_TRUE(ui().Camerahelpobj->activeSelf());
  cam().Checkcamveiew();
  EXPECT_FALSE(ui().Camerahelpobj->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetString("Camhelp"), "true");
  PlayerPrefs::SetString("Camhelp", "kept");
  ui().Camerahelpobj->SetActive(true);
  cam().Camview3();
  EXPECT_FALSE(ui().Camerahelpobj->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetString("Camhelp"), "kept");  // written only when absent
}

TEST_F(Camera, TheBoosterPullBackEasesIn) {
  Ride();
  Transform& camera = cam()._Camobj->transform();
  bike().AddBooster(100);
  ui().BoosterClicked();
  Seconds(0.2);
  const double early = camera.localPosition().z;
  EXPECT_LT(early, 0);
  EXPECT_GT(early, -5);
  Seconds(3);
  EXPECT_NEAR(camera.localPosition().z, -5, 0.05);
  ui().Disablebooster();
  Seconds(3);
  EXPECT_NEAR(camera.localPosition().z, 0, 0.05);
}

TEST_F(Camera, HoldsStillDuringACrash) {
  Ride();
  bike().DecreasePlayerHealth(100);
  const Vec3 at = rig().position();
  Seconds(1.5);
  EXPECT_EQ(rig().position(), at);
}

TEST_F(Camera, TheRayLaysTheNextPieceOncePerMarker) {
  Ride();
  Loopcontrol& track = *Loopcontrol::Obj.Get();
  EXPECT_EQ(track.Currenttracknumber, 0);  // the first race ever starts on piece 0
  GameObject* first_marker = track.Alltracks[0]->GetComponent<Trackpiece>()->Triggerobj.Get();
  // Ride until the rig is within reach of the first marker.
  const double marker_z = first_marker->transform().position().z;
  while (rig().position().z + 50 < marker_z - 3) Step(1);
  EXPECT_EQ(track.Currenttracknumber, 0);
  Step(8);
  EXPECT_EQ(track.Currenttracknumber, 1);
  EXPECT_FALSE(first_marker->activeSelf());
  EXPECT_DOUBLE_EQ(track.Alltracks[1]->transform().position().z, 2000);
  EXPECT_TRUE(track.Alltracks[1]->activeSelf());
  Seconds(2);
  EXPECT_EQ(track.Currenttracknumber, 1);  // the hidden marker is not met again
  // Riding on lays piece 2 at 4000, then piece 0 again at 6000 with its marker back.
  bike().Boostercount = 0;
  for (int i = 0; i < 60 * 200 && track.Currenttracknumber != 0; ++i) Step(1);
  EXPECT_EQ(track.Currenttracknumber, 0);
  EXPECT_DOUBLE_EQ(track.Alltracks[2]->transform().position().z, 4000);
  EXPECT_DOUBLE_EQ(track.Alltracks[0]->transform().position().z, 6000);
  EXPECT_TRUE(first_marker->activeSelf());
  EXPECT_GT(BikePos().z, 4000);
  EXPECT_NEAR(BikePos().y, 0, 0.05);  // still on the road after two seams
}

}  // namespace
}  // namespace ts::testing
