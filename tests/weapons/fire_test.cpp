// SPDX-License-Identifier: MIT
// Fire controllers: cadence, sockets, spread and offset, casing and sound order, held beams,
// weapon cycling and the enemy's refusal to shoot a crashed player.
#include <cmath>

#include "engine/input_state.h"
#include "weapons_fixture.h"

namespace ts::testing {
namespace {

// Drives the fire controllers frame by frame and reads the outcome from the pool's copies in use,
// the shared counters in ShotPool::stats, the controller's socket and timer, and the objects in
// the scene. The constructor sets up the pool; a test then mounts a gun with Turret, steps a frame
// and calls Fire, which shoots at once and, for repeating kinds, leaves a timer running until
// Stop. Held beams have no timer and end when the pointer is released. Three frames last 0.05 s,
// so 60 make a second.
class FireTest : public WeaponsTest {
 protected:
  FireTest() { Pool(); }
  // Shot copies in use of a kind's shot template.
  int InUse(WeaponKind k) { return pool_->InUse(Row(k).shot); }
  // Keeps the controller's order, so a value of curSocket indexes this list directly.
  std::vector<GameObject*> Sockets() {
    std::vector<GameObject*> out;
    for (auto& h : fire_->TurretSocket) out.push_back(h.Get());
    return out;
  }
  // Live beams, lightning or flames attached to `socket`.
  static int BeamsOn(GameObject* socket) {
    // Looks at direct children only and skips inactive ones, so a beam that has been switched off
    // does not count.
    int n = 0;
    for (int i = 0; i < socket->transform().childCount(); ++i) {
      GameObject& c = socket->transform().GetChild(i)->gameObject();
      n += c.activeSelf() && (c.GetComponent<ShotBeam>() || c.GetComponent<ShotLightning>() ||
                              c.GetComponent<ShotFlameThrower>());
    }
    return n;
  }
  // Takes two frames, one with the key down and one after its release, so that pressing the same
  // key twice counts as two presses. A running burst can go on shooting meanwhile.
  void Press(Key k) {
    ctx_.engine().input().Press(k);
    Step();
    ctx_.engine().input().Release(k);
    Step();
  }
};

TEST_F(FireTest, HeldVulcanShootsAtOnceThenEveryThirdFrameCyclingTheSockets) {
  Turret(WeaponKind::Vulcan);
  Step();
  fire_->Fire();
  EXPECT_EQ(Shots(WeaponKind::Vulcan), 1) << "the first shot leaves without delay";
  EXPECT_EQ(fire_->curSocket, 1);
  std::vector<int> sockets;
  for (int f = 1; f <= 60; ++f) {
    // Counted afresh each frame to find the frames in which a shot left. The socket is read after
    // the shot, so the list holds the next socket to be used.
    const int before = Shots(WeaponKind::Vulcan);
    Step();
    if (Shots(WeaponKind::Vulcan) > before) {
      EXPECT_EQ(f % 3, 0) << "frame " << f;
      sockets.push_back(fire_->curSocket);
    }
  }
  // Frames 3, 6 and so on up to 60 give 20 shots, plus the immediate one.
  EXPECT_EQ(Shots(WeaponKind::Vulcan), 21) << "20 a second after the first";
  ASSERT_GE(sockets.size(), 4u);
  // The first shot moved the socket from 0 to 1, so the three that follow leave it at 2, 0 and 1.
  EXPECT_EQ(sockets[0], 2);
  EXPECT_EQ(sockets[1], 0);
  EXPECT_EQ(sockets[2], 1);
  fire_->Stop();
  EXPECT_EQ(fire_->timerID, FxTimer::kNone);
  // Twelve frames would have held four more shots had the timer survived.
  Step(12);
  EXPECT_EQ(Shots(WeaponKind::Vulcan), 21);
}

TEST_F(FireTest, TheEnemysVulcanShootsEveryPointOneFiveSeconds) {
  Turret(WeaponKind::Vulcan);
  Step();
  ai_fire_->Fire();
  Step(60);
  // Shots fall on frames 9, 18, 27, 36, 45 and 54; the next would come on frame 63.
  EXPECT_EQ(Shots(WeaponKind::Vulcan), 1 + 6) << "every ninth frame";
}

TEST_F(FireTest, AVulcanShotLeavesOneUnitAheadOfItsSocketWithinADegreeOfItsAim) {
  Turret(WeaponKind::Vulcan);
  Step();
  GameObject* socket = Sockets()[0];
  fire_->Vulcan();
  GameObject* shot = nullptr;
  for (auto* p : FindObjectsOfType<ShotProjectile>())
    if (p->gameObject().activeSelf()) shot = &p->gameObject();
  ASSERT_TRUE(shot);
  // The forward vector has length one, so adding it gives the point one unit ahead. The tight
  // tolerance shows that the spread turns the shot without shifting where it starts.
  const Vec3 expect = socket->transform().position() + socket->transform().forward();
  EXPECT_LT(Distance(shot->transform().position(), expect), 1e-9);
  const double off = Angle(shot->transform().forward(), socket->transform().forward());
  // Turning by one degree about each of three axes gives about 1.73 degrees together, the square
  // root of three, which stays inside the bound.
  EXPECT_LE(off, 1.8) << "three angles whose squares add to one turn less than 1.8 degrees";
  // Kinds other than Vulcan and SoloGun leave from the socket itself.
  fire_->DefaultFXType = WeaponKind::PlasmaGun;
  fire_->PlasmaGun();
  for (auto* p : FindObjectsOfType<ShotProjectile>())
    if (p->gameObject().activeSelf() && p->fxType == WeaponKind::PlasmaGun) {
      // The Vulcan shot before it moved the gun on to socket 1. The check on fxType keeps that
      // earlier shot, still active, out of this comparison.
      EXPECT_LT(Distance(p->transform().position(), Sockets()[1]->transform().position()), 1e-9);
    }
}

TEST_F(FireTest, AnExhaustedPoolStillPlaysTheSoundEjectsTheCasingAndAdvancesTheSocket) {
  Turret(WeaponKind::Vulcan);
  Step();
  const int copies = Tables().templates[0].count;  // vulcanProjectile
  // No frame passes between these shots, so none can fly its course and return to the pool before
  // the last copy is taken.
  for (int i = 0; i < copies; ++i) fire_->Vulcan();
  ASSERT_EQ(InUse(WeaponKind::Vulcan), copies);
  const int misses = ShotPool::stats.pool_misses;
  const int socket = fire_->curSocket;
  // Fetched before the shot, because the shot moves curSocket on and the casing belongs to the
  // socket it left from.
  ParticleSystem* shells = fire_->ShellParticles[static_cast<std::size_t>(socket)].Get();
  const int casings = shells->particleCount();
  // Without this wait the sound would be skipped for coming too soon after the last one, and the
  // count below would not rise.
  Step(3);  // past the sound interval
  const int played = ShotPool::stats.sounds_played;
  fire_->Vulcan();
  EXPECT_GT(ShotPool::stats.pool_misses, misses);
  EXPECT_EQ(shells->particleCount(), casings + 1);
  EXPECT_EQ(ShotPool::stats.sounds_played, played + 1);
  EXPECT_EQ(fire_->curSocket, (socket + 1) % 3);
}

// Records, at each shot sound, whether that shot's casing was already out.
class OrderProbe : public ShotSounds {
 public:
  FireController* gun = nullptr;
  std::vector<bool> casingFirst;
  int before = 0;
  void ShotSound(WeaponKind, const Vec3&, int) override {
    // Relies on the controller moving to its next socket only after the sound; otherwise this
    // would look at the wrong shell emitter.
    ParticleSystem* ps = gun->ShellParticles[static_cast<std::size_t>(gun->curSocket)].Get();
    casingFirst.push_back(ps->particleCount() > before);
  }
};

TEST_F(FireTest, CasingAndSoundComeInEachKindsOwnOrder) {
  Turret(WeaponKind::Vulcan);
  auto* probe = CreateObject("Probe")->AddComponent<OrderProbe>();
  Step();
  // Takes the place of the real sounds, so the controller's shot sounds arrive at the probe.
  ShotSounds::instance = probe;
  probe->gun = fire_;
  struct Case {
    WeaponKind kind;
    // A false casingFirst covers both a casing that follows the sound and no casing at all; the
    // casing flag tells the two apart.
    bool casing, casingFirst;
  };
  for (const Case& c :
       {Case{WeaponKind::Vulcan, true, true}, Case{WeaponKind::SoloGun, false, false},
        Case{WeaponKind::Sniper, true, false}, Case{WeaponKind::ShotGun, true, false},
        Case{WeaponKind::Seeker, false, false}, Case{WeaponKind::RailGun, true, false},
        Case{WeaponKind::PlasmaGun, false, false}, Case{WeaponKind::LaserImpulse, false, false}}) {
    ParticleSystem* ps = fire_->ShellParticles[static_cast<std::size_t>(fire_->curSocket)].Get();
    // Eight kinds share three emitters, so casings left by an earlier kind would spoil both the
    // order and the count.
    ps->Clear();
    probe->before = 0;
    probe->casingFirst.clear();
    fire_->DefaultFXType = c.kind;
    // The first shot leaves inside Fire, so stopping straight away yields exactly one shot and one
    // sound.
    fire_->Fire();
    fire_->Stop();
    ASSERT_EQ(probe->casingFirst.size(), 1u) << WeaponKindName(c.kind);
    EXPECT_EQ(probe->casingFirst[0], c.casingFirst) << WeaponKindName(c.kind);
    // The socket has moved on; the casing came out at the one the shot left from.
    const int used = (fire_->curSocket + 2) % 3;
    EXPECT_EQ(fire_->ShellParticles[static_cast<std::size_t>(used)]->particleCount(),
              c.casing ? 1 : 0)
        << WeaponKindName(c.kind);
  }
}

TEST_F(FireTest, HeldBeamsLeaveFromSocketsZeroAndTwoFollowTheTurretAndOutliveStop) {
  for (WeaponKind k : {WeaponKind::PlasmaBeam, WeaponKind::PlasmaBeamHeavy,
                       WeaponKind::LightningGun, WeaponKind::FlameRed}) {
    Turret(k);
    Step();
    fire_->Fire();
    EXPECT_EQ(fire_->timerID, FxTimer::kNone) << WeaponKindName(k);
    EXPECT_EQ(fire_->curSocket, 0) << "beams do not advance the socket";
    auto s = Sockets();
    EXPECT_EQ(BeamsOn(s[0]), 1) << WeaponKindName(k);
    EXPECT_EQ(BeamsOn(s[1]), 0) << WeaponKindName(k);
    EXPECT_EQ(BeamsOn(s[2]), 1) << WeaponKindName(k);
    fire_->Stop();
    // Half a second after Stop both copies, one on each outer socket, must still be in use.
    Step(30);
    EXPECT_EQ(InUse(k), 2) << WeaponKindName(k) << " ended without a release";
    // Releasing the pointer ends them (the flame a second later).
    ctx_.engine().input().pointer_up = true;
    Step();
    // The flame needs 60 frames to burn out; 70 leaves some to spare.
    Step(70);
    EXPECT_EQ(InUse(k), 0) << WeaponKindName(k);
  }
}

TEST_F(FireTest, ArrowKeysCycleTheKindsWithinTheirEndsAndStopTheBurst) {
  Turret(WeaponKind::FlameRed);
  Step();
  Press(Key::RightArrow);
  EXPECT_EQ(fire_->DefaultFXType, WeaponKind::LaserImpulse);
  Press(Key::RightArrow);
  EXPECT_EQ(fire_->DefaultFXType, WeaponKind::LaserImpulse) << "no kind after the last";
  fire_->Fire();
  // Makes sure that a burst is running, or the later check that it stopped would prove nothing.
  ASSERT_NE(fire_->timerID, FxTimer::kNone);
  Press(Key::LeftArrow);
  EXPECT_EQ(fire_->DefaultFXType, WeaponKind::FlameRed);
  EXPECT_EQ(fire_->timerID, FxTimer::kNone) << "a change of weapon stops the burst";
  // Read after the key press, since the burst may have shot before the change of weapon took hold.
  const int shots = Shots(WeaponKind::LaserImpulse);
  Step(30);
  EXPECT_EQ(Shots(WeaponKind::LaserImpulse), shots) << "firing resumes only on a new request";
  fire_->DefaultFXType = WeaponKind::Vulcan;
  Press(Key::LeftArrow);
  EXPECT_EQ(fire_->DefaultFXType, WeaponKind::Vulcan) << "no kind before the first";
  EXPECT_EQ(fire_->fxTypeName[static_cast<std::size_t>(WeaponKind::PlasmaBeamHeavy)],
            "Heavy plasma beam");
}

TEST_F(FireTest, AnEnemyRefusesToFireAtACrashedPlayerAndThePlayersGunDoesNot) {
  Turret(WeaponKind::Vulcan);
  Gamecontrol* gc = PlayerBike(-30);
  gc->IsCrashed = true;
  Step();
  ai_fire_->Fire();
  // At one shot every nine frames a willing enemy would have fired four times by now, at once and
  // on frames 9, 18 and 27.
  Step(30);
  EXPECT_EQ(ai_fire_->timerID, FxTimer::kNone);
  EXPECT_EQ(Shots(WeaponKind::Vulcan), 0);
  fire_->Fire();
  EXPECT_EQ(Shots(WeaponKind::Vulcan), 1);
  fire_->Stop();
}

TEST_F(FireTest, TheGaragesGunShootsWithItsTemplatesOwnMask) {
  Turret(WeaponKind::Vulcan);
  auto* garage = turret_->AddComponent<UpgradeFireController>();
  // The garage's gun borrows the sockets, shell emitters and weapons of the player's gun, so what
  // differs comes from the controller itself.
  garage->TurretSocket = fire_->TurretSocket;
  garage->ShellParticles = fire_->ShellParticles;
  garage->weapons = fire_->weapons;
  gm_->AILayerMask = Layers::Mask(3);  // would show if the garage's shot took the race's mask
  Step();
  garage->Fire();
  Step(60);
  garage->Stop();
  // Seven shots in 60 frames is the nine-frame cadence, not the three-frame one of the player's
  // gun.
  EXPECT_EQ(Shots(WeaponKind::Vulcan), 1 + 6);
  for (auto* p : FindObjectsOfType<ShotProjectile>())
    if (p->gameObject().activeSelf()) {
      EXPECT_EQ(p->layerMask, Layers::Mask(Layers::Vehiclebody));
    }
}

}  // namespace
}  // namespace ts::testing

namespace ts::testing {
namespace {

TEST_F(FireTest, ShotSoundsShareOneClockHitsAnotherAndEachKindKeepsItsInterval) {
  Step();
  const Vec3 at{0, 1, 0};
  auto played = [] { return ShotPool::stats.sounds_played; };
  sounds_->ShotSound(WeaponKind::SoloGun, at);  // interval 0.1 s
  EXPECT_EQ(played(), 1);
  Step(3);  // 0.05 s later: a Vulcan (0.05 s) may sound, a SoloGun (0.1 s) may not
  // A refused sound must not restart the clock: if it did, the Vulcan request in this same frame
  // would be refused too.
  sounds_->ShotSound(WeaponKind::SoloGun, at);
  EXPECT_EQ(played(), 1);
  sounds_->ShotSound(WeaponKind::Vulcan, at);
  EXPECT_EQ(played(), 2) << "one clock for every gun's shots, each kind its own interval";
  sounds_->HitSound(WeaponKind::Vulcan, at);
  EXPECT_EQ(played(), 3) << "hits keep a clock of their own";
  sounds_->HitSound(WeaponKind::Vulcan, at);
  EXPECT_EQ(played(), 3);
  // The two refusals are the second SoloGun shot and the second hit.
  EXPECT_EQ(ShotPool::stats.sounds_skipped, 2);
  // Pitch and volume are drawn per sound within their ranges.
  int checked = 0;
  for (AudioSource* s : FindObjectsOfType<AudioSource>()) {
    if (!s->gameObject().activeSelf() || !s->isPlaying()) continue;
    EXPECT_GE(s->pitch(), 0.95);
    EXPECT_LE(s->pitch(), 1.0);
    EXPECT_GE(s->volume(), 0.6);
    ++checked;
  }
  // Matches the three sounds played, so each of them must still be sounding on a source of its
  // own.
  EXPECT_EQ(checked, 3);
}

}  // namespace
}  // namespace ts::testing

namespace ts::testing {
namespace {

// A loop sound hangs on its bolt; returned with the bolt it cannot be left taken, switched off
// under a free copy where no release reaches it, until the sources run out.
TEST_F(FireTest, HeldKindsGiveTheirLoopSoundsBackEveryTime) {
  for (WeaponKind k : {WeaponKind::LightningGun, WeaponKind::PlasmaBeam, WeaponKind::FlameRed}) {
    Turret(k);
    Step();
    const std::string loop = Row(k).loopSound;
    // Counts active sources that hold this kind's loop clip. The clip is tested for null first
    // because a source may have none.
    auto taken = [&] {
      int n = 0;
      for (AudioSource* s : FindObjectsOfType<AudioSource>())
        n += s->gameObject().activeSelf() && s->clip() && s->clip()->name() == loop;
      return n;
    };
    // Repeats often enough for a source lost in each round to show up, either in the count of
    // taken ones or as a missing sound in a later round.
    for (int round = 0; round < 20; ++round) {
      const int played = ShotPool::stats.sounds_played;
      fire_->Fire();
      // One sound for each of the two beams, on sockets 0 and 2.
      EXPECT_EQ(ShotPool::stats.sounds_played, played + 2) << WeaponKindName(k) << round;
      Step(5);
      // Stop is not called here, as the release of the pointer alone has to end the beams and free
      // their loops.
      ctx_.engine().input().pointer_up = true;
      Step(70);  // the flame burns down for a second
      EXPECT_EQ(taken(), 0) << WeaponKindName(k) << " round " << round;
    }
  }
}

}  // namespace
}  // namespace ts::testing
