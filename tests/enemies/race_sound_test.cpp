// SPDX-License-Identifier: MIT
// A race as the mixer hears it: through the real pause page and results page, with enemies
// riding, and an enemy freed while it holds a beam's hum, into the mixer's own voices.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/freeobject.h"
#include "enemy_fixture.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mix_bus.h"
#include "platform/audio.h"
#include "weapons/shotsounds.h"

namespace ts::testing {
namespace {

// The real master bus behind the audio system, rendered by the test in place of a device.
class BusBackend : public engine::AudioBackend {
 public:
  explicit BusBackend(engine::MixBus& bus) : bus_(bus) {}
  void Apply(const std::vector<engine::DeviceVoice>& voices) override { bus_.Apply(voices); }
  bool hasDevice() const override { return true; }

 private:
  engine::MixBus& bus_;
};

class RaceSound : public EnemyTest {
 protected:
  RaceSound() {
    // The race's own audio system, heard through a mixer bus in place of a device.
    audio_ = ctx_.engine().GetSystem<engine::AudioSystem>();
    audio_->PlugBackend(std::make_unique<BusBackend>(bus_));
  }
  ~RaceSound() override { audio_->PlugBackend(nullptr); }  // the bus goes before the engine
  // The mixer's live voices after a device buffer has played what the last frame asked for.
  int Live() {
    std::vector<std::int16_t> out(2 * 1024);
    bus_.Render(out.data(), 1024);
    return bus_.liveChannels();
  }
  int Sounding(AudioBus bus) {
    int n = 0;
    for (const engine::DeviceVoice& v : audio_->voices()) n += v.bus == bus && !v.paused;
    return n;
  }

  engine::MixBus bus_{44100};
  engine::AudioSystem* audio_ = nullptr;
};

TEST_F(RaceSound, NothingOfTheRaceSoundsOnTheResultsPageWithEnemiesStillRiding) {
  Menupage::IsMultiplayer = true;
  Ride();
  Seconds(40);  // the spawner has sent riders in, engines and sirens running
  ASSERT_FALSE(live().empty());
  ASSERT_GT(Sounding(AudioBus::Effects), 0);
  ui().Showpauseset();
  Step(1);
  ui().Homeclicked();
  Step(1);
  ASSERT_TRUE(ui().Levelcompleteset->activeSelf());
  // The results music runs out after ten seconds; the spawner goes on sending riders in.
  int most_after_music = 0;
  for (int second = 0; second < 60; ++second) {
    Seconds(1);
    EXPECT_EQ(Sounding(AudioBus::Effects), 0) << second << " s into the results page";
    if (second >= 12) most_after_music = std::max(most_after_music, Live());
  }
  EXPECT_EQ(most_after_music, 0) << "the mixer holds no voice at all";
}

TEST_F(RaceSound, AHeldBeamsHumFallsSilentWhenTheRiderHoldingItIsFreed) {
  Menupage::IsMultiplayer = true;
  Ride();
  AIcontrol& rider = Rider(true, 30);
  AudioSource* hum = ShotSounds::instance->LoopSound(
      WeaponKind::PlasmaBeam, rider.transform().position(), &rider.transform());
  ASSERT_NE(hum, nullptr);
  const AudioClipPtr clip = hum->clip();
  auto humming = [&] {
    int n = 0;
    for (const engine::DeviceVoice& v : audio_->voices()) n += v.clip == clip;
    return n;
  };
  Step(2);
  ASSERT_EQ(humming(), 1);
  const int live = Live();
  FreeObject(rider.gameObject());
  Step(2);
  EXPECT_EQ(humming(), 0);
  EXPECT_LT(Live(), live) << "the mixer lets the hum and the rider's engine go";
  EXPECT_FALSE(hum->gameObject().activeSelf()) << "the source is back in its pool";
}

TEST_F(RaceSound, ThePausePageHoldsTheRaceAndTheNextRaceIsHeardAgain) {
  Menupage::IsMultiplayer = true;
  Ride();
  Seconds(20);
  ASSERT_GT(Sounding(AudioBus::Effects), 0);
  ui().Showpauseset();
  Step(2);
  EXPECT_EQ(Sounding(AudioBus::Effects), 0) << "every race voice is held";
  std::vector<std::int16_t> out(2 * 1024);
  for (int i = 0; i < 3; ++i) bus_.Render(out.data(), 1024);
  int loudest = 0;
  bus_.Render(out.data(), 1024);
  for (std::int16_t s : out) loudest = std::max(loudest, std::abs(int(s)));
  EXPECT_LT(loudest, 32767 / 10) << "only the music, turned down";
  ui().Hidepauseset();
  Step(2);
  EXPECT_GT(Sounding(AudioBus::Effects), 0);
  ui().Homeclicked();
  Step(1);
  ui().Nextbuttonclicked();
  NextRaceThroughMenu();
  Seconds(6);
  EXPECT_GT(Sounding(AudioBus::Effects), 0) << "the next race is heard: the end was one scene's";
}

}  // namespace
}  // namespace ts::testing
