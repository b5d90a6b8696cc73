// SPDX-License-Identifier: MIT
// The player's settings: their file beside the input bindings, a damaged one, the volume under
// the sound switch, the graphics quality by device memory, and key bindings with conflicts.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/scratch_dir.h"
#include "engine/audio/audio_system.h"
#include "engine/input/player_settings.h"
#include "engine/ui/ui_system.h"
#include "menu/qualitysettingsingame.h"
#include "menu_fixture.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/playersettings.h"

namespace ts::testing {
namespace {

namespace fs = std::filesystem;

// Checks the player's settings from their files through to what they control: mixer gain, quality
// level, key bindings and tilt source. A test calls Use() to attach the scratch directory's two
// files to the context, then Load() where it needs the menu, and opens the settings page before
// working on Settingspage::Obj. Changes made on the page are compared with PlayerSettings, the
// page's own texts and, in places, the files read back. SettingsPointer takes the same route with
// simulated pointer clicks instead of direct calls.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Settings : public MenuTest {
 protected:
  explicit Settings(game::GameOptions options = {})
      : MenuTest(1, std::move(options)), dir_("settings") {}
  void Use() { engine::UsePlayerSettings(ctx_.engine(), settings_.string(), bindings_.string()); }
  ScratchDir dir_;
  fs::path settings_ = dir_.path() / "settings.json";
  fs::path bindings_ = dir_.path() / "input.json";
};

TEST_F(Settings, ADamagedFileGivesTheDefaultsOneWarningNamingItAndIsKeptAside) {
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "{\"volume\": 0.4,"},
      {"out of range", "{\"volume\": 7}"},
      {"unknown field", "{\"volume\": 0.4, \"colour\": \"red\"}"},
      {"no such quality", "{\"quality\": \"ultra\"}"},
      {"scale out of range", "{\"interface_scale\": 300}"},
      {"window not a size", "{\"window\": [1280]}"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    std::ofstream(settings_) << text;
    engine::LogCapture capture;
    Use();
    EXPECT_EQ(PlayerSettings::Get(), PlayerSettings::Values{});
    int warnings = 0;
    for (const auto& l : capture.lines)
      if (l.level == LogLevel::Warning && l.text.find(settings_.string()) != std::string::npos)
        ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(fs::exists(settings_));
    EXPECT_EQ(Slurp(settings_.string() + ".damaged"), text);
  }
}

TEST_F(Settings, ADamagedBindingsFileIsKeptAsideBeforeTheFirstRebindingWritesANewOne) {
  ExpectError("using the default input bindings");
  // The player's own bindings, cut short by a crash of whatever wrote them.
  const std::string text = "{\"tilt\": {\"left\": [\"A\"], \"right\": [\"D\"";
  std::ofstream(bindings_) << text;
  Use();
  EXPECT_EQ(PlayerSettings::KeyOf("Fire"), "Space") << "the defaults serve";
  EXPECT_TRUE(log_.Contains(LogLevel::Error, bindings_.string() + ".damaged"))
      << "the error names where the file went";
  PlayerSettings::BindKey("Fire", Key::J);
  EXPECT_EQ(Slurp(bindings_.string() + ".damaged"), text) << "not overwritten";
  EXPECT_EQ(engine::LoadBindings(bindings_.string()).jump.keys, std::vector<Key>{Key::J});
  // A second damaged file does not take the first one's place.
  std::ofstream(bindings_) << "[]";
  Use();
  EXPECT_EQ(Slurp(bindings_.string() + ".damaged"), text);
  EXPECT_EQ(Slurp(bindings_.string() + ".damaged-2"), "[]");
}

TEST_F(Settings, ADirectoryOrPipeInPlaceOfEitherFileIsLeftAloneAndTheDefaultsServe) {
  ExpectError("input.json: is a directory, not a file; using the default input bindings");
  ExpectError("input.json: is a pipe, not a file; using the default input bindings");
  const struct {
    const char* what;
    void (*make)(const fs::path&);
    fs::file_type type;
    const char* said;
  } kinds[] = {
      {"a directory", [](const fs::path& p) { fs::create_directories(p / "inside"); },
       fs::file_type::directory, "is a directory, not a file"},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       fs::file_type::fifo, "is a pipe, not a file"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    k.make(settings_);
    k.make(bindings_);
    const std::size_t from = log_.lines.size();
    Use();  // a pipe with no writer: read without waiting, or this never returns
    EXPECT_EQ(PlayerSettings::Get(), PlayerSettings::Values{});
    EXPECT_EQ(PlayerSettings::KeyOf("Fire"), "Space");
    PlayerSettings::Values louder;
    louder.volume = 0.3;
    PlayerSettings::Set(louder);
    PlayerSettings::BindKey("Fire", Key::J);
    EXPECT_EQ(PlayerSettings::Get().volume, 0.3) << "the change holds for the run";
    EXPECT_EQ(PlayerSettings::KeyOf("Fire"), "J");
    for (const fs::path& f : {settings_, bindings_}) {
      int lines = 0;
      for (std::size_t i = from; i < log_.lines.size(); ++i)
        lines += log_.lines[i].text.find(f.string() + ":") != std::string::npos &&
                 log_.lines[i].text.find(k.said) != std::string::npos;
      EXPECT_EQ(lines, 2) << f << ": one line on reading, one on the change not kept";
      EXPECT_FALSE(fs::exists(f.string() + ".damaged")) << "not ours to move";
    }
    EXPECT_EQ(fs::status(settings_).type(), k.type) << "left as it was";
    EXPECT_EQ(fs::status(bindings_).type(), k.type);
  }
}

// Every field survives a save and a fresh run's read, each changed alone from the defaults.
TEST_F(Settings, EveryChoiceSurvivesASaveAndAFreshStart) {
  using V = PlayerSettings::Values;
  using Q = PlayerSettings::Quality;
  const std::pair<const char*, void (*)(V&)> cases[] = {
      {"volume", [](V& v) { v.volume = 0.3; }},
      {"music", [](V& v) { v.music = 0.2; }},
      {"effects", [](V& v) { v.effects = 0.7; }},
      {"interface", [](V& v) { v.interface = 0; }},
      {"mute", [](V& v) { v.mute = true; }},
      {"fullscreen", [](V& v) { v.fullscreen = true; }},
      {"window", [](V& v) { v.window_width = 1000, v.window_height = 1000; }},
      {"display", [](V& v) { v.display = 1; }},
      {"quality low", [](V& v) { v.quality = Q::Low; }},
      {"quality medium", [](V& v) { v.quality = Q::Medium; }},
      {"quality high", [](V& v) { v.quality = Q::High; }},
      {"interface scale", [](V& v) { v.interface_scale = 150; }},
      {"steering", [](V& v) { v.steering = PlayerSettings::Steering::Mouse; }},
      {"autopause", [](V& v) { v.autopause = false; }},
      {"touch buttons", [](V& v) { v.touch_buttons = true; }},
      {"vsync off", [](V& v) { v.vsync = false; }},
      {"frame cap 30", [](V& v) { v.frame_cap = 30; }},
      {"no frame cap", [](V& v) { v.frame_cap = 0; }},
      {"all at once",
       [](V& v) {
         v.volume = 0.5, v.music = 0.4, v.effects = 0.6, v.interface = 0.1, v.mute = true;
         v.window_width = 1600, v.window_height = 900, v.quality = Q::Medium;
         v.interface_scale = 75, v.autopause = false;
       }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(dir_.path());
    Use();
    V v;
    change(v);
    ASSERT_NE(v, V{}) << "the case changes nothing";
    PlayerSettings::Set(v);
    V read;
    ASSERT_TRUE(engine::LoadSettingsFile(settings_.string(), read));
    EXPECT_EQ(read, v);
    EXPECT_TRUE(ctx_.engine().store().Entries().empty()) << "settings never go in the store";
    // A fresh run reads them back.
    PlayerSettings::Set({});
    std::ofstream(settings_) << engine::SettingsToJson(v);
    Use();
    EXPECT_EQ(PlayerSettings::Get(), v);
  }
}

TEST_F(Settings, AFileFromBeforeTheNamedQualitiesStillReads) {
  const std::pair<int, PlayerSettings::Quality> cases[] = {{0, PlayerSettings::Quality::Low},
                                                           {1, PlayerSettings::Quality::Medium},
                                                           {2, PlayerSettings::Quality::High},
                                                           {5, PlayerSettings::Quality::High}};
  for (const auto& [level, quality] : cases) {
    SCOPED_TRACE(level);
    std::ofstream(settings_) << "{\"volume\": 0.8, \"quality\": " << level << "}";
    PlayerSettings::Values read;
    ASSERT_TRUE(engine::LoadSettingsFile(settings_.string(), read));
    EXPECT_EQ(read.quality, quality);
    EXPECT_NEAR(read.volume, 0.8, 1e-9);
  }
}

// Each volume's track fills up to its handle, so the level reads at a glance.
TEST_F(Settings, EachVolumeBarFillsUpToItsHandle) {
  Use();
  Load();
  Menupage::Obj->ShowSettingsnow();
  Seconds(0.6);
  Settingspage& page = *Settingspage::Obj.Get();
  ASSERT_EQ(page.Volumes.size(), 4u);
  auto fill = [&](int row) {
    Transform* f = page.Volumes[static_cast<std::size_t>(row)].Bar->transform().Find("Fill");
    return f ? f->gameObject().GetComponent<Image>()->fillAmount : -1.0;
  };
  EXPECT_NEAR(fill(1), 0.94, 1e-9);  // full: up to the handle's middle at the right end
  page.Groupvolumestep(1, -5);
  EXPECT_NEAR(fill(1), 0.06 + 0.88 * 0.5, 1e-9);
  EXPECT_NEAR(fill(0), 0.94, 1e-9) << "the other bars stay";
}

TEST_F(Settings, EachGroupsVolumeIsAGainUnderTheMasterAndMuteIsKept) {
  Use();
  Load();
  Menupage::Obj->ShowSettingsnow();
  Seconds(0.6);
  Settingspage& page = *Settingspage::Obj.Get();
  ASSERT_EQ(page.Volumes.size(), 4u);
  page.Groupvolumestep(1, -3);      // music
  page.Groupvolumechanged(3, 0.3);  // interface
  const auto& gain = ctx_.engine().device().bus_gain;
  EXPECT_NEAR(gain[static_cast<int>(AudioBus::Music)], 0.7, 1e-9);
  EXPECT_NEAR(gain[static_cast<int>(AudioBus::Interface)], 0.3, 1e-9);
  EXPECT_NEAR(gain[static_cast<int>(AudioBus::Effects)], 1, 1e-9);
  EXPECT_EQ(page.Volumes[1].Valuetext->text, "70 %");
  page.Soundofffunc();
  PlayerSettings::Values saved;
  ASSERT_TRUE(engine::LoadSettingsFile(settings_.string(), saved));
  EXPECT_TRUE(saved.mute);
  EXPECT_NEAR(saved.music, 0.7, 1e-9);
  // The next start comes up muted, its switch showing so.
  AudioListener::SetVolume(1);
  Settingspage::IsMute = false;
  Use();
  EXPECT_EQ(AudioListener::volume(), 0);
  Load();
  EXPECT_TRUE(Settingspage::IsMute);
  Settingspage::Obj->Soundonfunc();
  ASSERT_TRUE(engine::LoadSettingsFile(settings_.string(), saved));
  EXPECT_FALSE(saved.mute);
}

TEST_F(Settings, TheVolumeIsAGainUnderTheSoundSwitch) {
  Use();
  Load();
  Menupage::Obj->ShowSettingsnow();
  Seconds(0.6);
  Settingspage& page = *Settingspage::Obj.Get();
  page.Volumedown();
  page.Volumedown();
  EXPECT_NEAR(PlayerSettings::Get().volume, 0.8, 1e-9);
  EXPECT_NEAR(ctx_.engine().device().mixer_gain, 0.8, 1e-9);
  EXPECT_EQ(page.Volumetext->text, "80 %");
  EXPECT_NEAR(page.Volumebar->value(), 0.8, 1e-9);
  // The switch moves AudioListener's volume between 0 and 1, while the player's volume lives in
  // the mixer gain. Keeping them apart is what lets 0.8 survive switching off and on.
  page.Soundofffunc();
  EXPECT_EQ(AudioListener::volume(), 0);
  page.Soundonfunc();
  EXPECT_EQ(AudioListener::volume(), 1);
  EXPECT_NEAR(PlayerSettings::Get().volume, 0.8, 1e-9) << "the switch leaves the player's volume";
  page.Volumebar->SetValue(0.5);
  EXPECT_NEAR(PlayerSettings::Get().volume, 0.5, 1e-9);
}

TEST_F(Settings, TwoThousandAndFortyEightMegabytesGetLevelZeroAndOneMoreGetsTwo) {
  const std::pair<int, int> cases[] = {{1024, 0}, {2048, 0}, {2049, 2}, {8192, 2}};
  for (const auto& [memory, level] : cases) {
    SCOPED_TRACE(memory);
    EXPECT_EQ(QualitySettingsInGame::Automaticlevel(memory), level);
    ctx_.engine().device().memory_mb = memory;
    Device::SetQualityLevel(5, false);
    Load();
    EXPECT_EQ(Device::qualityLevel(), level);
  }
  // A level the player fixed stands whatever the memory, from the next scene load on.
  Use();
  Load();
  Menupage::Obj->ShowSettingsnow();
  Seconds(0.6);
  // Named levels apply at once (the renderer reads the level every frame), and stand.
  Settingspage::Obj->Qualityclicked();
  EXPECT_EQ(PlayerSettings::Get().quality, PlayerSettings::Quality::Low);
  EXPECT_EQ(Settingspage::Obj->Qualitytext->text, "LOW");
  EXPECT_EQ(Device::qualityLevel(), 0);
  Settingspage::Obj->Qualityclicked();
  EXPECT_EQ(Settingspage::Obj->Qualitytext->text, "MEDIUM");
  EXPECT_EQ(Device::qualityLevel(), 1);
  Load();
  EXPECT_EQ(Device::qualityLevel(), 1);
  Settingspage::Obj->Qualityclicked();
  EXPECT_EQ(Settingspage::Obj->Qualitytext->text, "HIGH");
  EXPECT_EQ(Device::qualityLevel(), 2);
  // Automatic goes back to the memory's rule at once (8192 MB from the table above).
  Settingspage::Obj->Qualityclicked();
  EXPECT_EQ(Settingspage::Obj->Qualitytext->text, "AUTOMATIC");
  ctx_.engine().device().memory_mb = 1024;
  Settingspage::Obj->Qualityclicked();
  Settingspage::Obj->Qualityclicked();
  Settingspage::Obj->Qualityclicked();
  Settingspage::Obj->Qualityclicked();
  EXPECT_EQ(Device::qualityLevel(), 0);
}

TEST_F(Settings, AKeyBoundTwiceWarnsNamingTheOtherActionAndIsKeptInTheBindingsFile) {
  Use();
  Load();
  Menupage::Obj->ShowSettingsnow();
  Seconds(0.6);
  Settingspage& page = *Settingspage::Obj.Get();
  ASSERT_EQ(page.Bindingrows.size(), PlayerSettings::Actions().size());
  ASSERT_EQ(page.Bindingrows[3].action, "Brake");
  const std::string brake = PlayerSettings::KeyOf("Brake");
  Key brake_key;
  ASSERT_TRUE(ParseKeyName(brake, brake_key));
  page.Remapkey(0);
  EXPECT_EQ(page.waitingrow(), 0);
  EXPECT_EQ(page.Bindingrows[0].Keytext->text, "PRESS A KEY");
  page.Keypressed(brake_key);
  EXPECT_EQ(page.waitingrow(), -1);
  EXPECT_EQ(PlayerSettings::KeyOf("Steer left"), brake);
  EXPECT_TRUE(page.Warningtext->gameObject().activeSelf());
  EXPECT_EQ(page.Warningtext->text, brake + " is also Brake");
  const engine::InputBindings saved = engine::LoadBindings(bindings_.string());
  EXPECT_EQ(saved.Action("Steer left")->keys, std::vector<Key>{brake_key});
  // A key no other action has: no warning. Escape gives up without binding.
  page.Remapkey(0);
  page.Keypressed(Key::J);
  EXPECT_EQ(PlayerSettings::KeyOf("Steer left"), "J");
  EXPECT_FALSE(page.Warningtext->gameObject().activeSelf());
  page.Remapkey(0);
  page.Keypressed(Key::Escape);
  EXPECT_EQ(PlayerSettings::KeyOf("Steer left"), "J");
  // Gamepad buttons step on, named as a player reads them.
  ASSERT_EQ(page.Bindingrows[5].action, "Fire");
  EXPECT_EQ(PlayerSettings::PadOf("Fire"), "A");
  EXPECT_EQ(PlayerSettings::PadOf("Steer left"), "D-pad left");
  page.Remappad(5);
  EXPECT_EQ(PlayerSettings::PadOf("Fire"), "B");
  EXPECT_EQ(page.Warningtext->text, "B is also Brake");
  // A waiting row takes a gamepad button too.
  page.Remapkey(5);
  page.Padpressed("rightshoulder");
  EXPECT_EQ(PlayerSettings::PadOf("Fire"), "Right shoulder");
  EXPECT_EQ(page.Warningtext->text, "Right shoulder is also Drift right");
  // Reset puts every action back.
  page.Resetbindingsclicked();
  EXPECT_EQ(PlayerSettings::KeyOf("Steer left"), "A");
  EXPECT_EQ(PlayerSettings::PadOf("Fire"), "A");
  EXPECT_EQ(engine::LoadBindings(bindings_.string()), engine::InputBindings::Defaults());
}

TEST_F(Settings, TheSteeringChoiceMovesTheTiltsSource) {
  Use();
  Load();
  Menupage::Obj->ShowSettingsnow();
  Seconds(0.6);
  Settingspage::Obj->Steeringclicked();
  EXPECT_EQ(PlayerSettings::Get().steering, PlayerSettings::Steering::Stick);
  EXPECT_EQ(Settingspage::Obj->Steeringtext->text, "STICK");
  EXPECT_EQ(ctx_.engine().state<engine::SettingsState>().bindings->tilt.source,
            engine::TiltSource::Stick);
}

// The page as a mouse player meets it: opened from the main menu, its buttons clicked where
// they are drawn.
class SettingsPointer : public Settings {
 protected:
  SettingsPointer() : Settings(WithInterface()) {
    ui_ = ctx_.engine().GetSystem<engine::ui::UiSystem>();
    audio_ = ctx_.engine().GetSystem<engine::AudioSystem>();
    audio_->PlugBackend(std::make_unique<HeardClicks>(clicks_));
  }
  ~SettingsPointer() override { audio_->PlugBackend(nullptr); }  // the clicks go first
  // The interface's clicks a device would play: each new voice on the interface bus.
  class HeardClicks : public engine::AudioBackend {
   public:
    explicit HeardClicks(std::vector<std::string>& heard) : heard_(heard) {}
    void Apply(const std::vector<engine::DeviceVoice>& voices) override {
      for (const engine::DeviceVoice& v : voices)
        if (v.bus == AudioBus::Interface && v.serial > last_) {
          last_ = v.serial;
          heard_.push_back(v.clip->name());
        }
    }
    bool hasDevice() const override { return true; }

   private:
    std::vector<std::string>& heard_;
    std::uint64_t last_ = 0;
  };
  // The screen centre of the first object of this name shown on the menu's canvases.
  Vec2 Centre(const std::string& name) {
    for (const engine::ui::CanvasLayout& l : ui_->Layout(0, 0))
      for (const engine::ui::Node& n : l.nodes)
        if (n.object->name() == name && n.object->activeInHierarchy())
          return l.CanvasToScreen(n.toCanvas.Apply(n.rect.center()));
    ADD_FAILURE() << "no " << name << " showing";
    return {};
  }
  void Click(const std::string& name) {
    engine::InputState& in = ctx_.engine().input();
    in.pointer = Centre(name);
    in.pointer_down = in.pointer_held = true;
    Step();
    in.pointer_held = false;
    in.pointer_up = true;
    Step();
  }
  // The menu, then the settings page by a click on its button.
  void OpenSettings() {
    Use();
    Load();
    Seconds(0.5);
    Click("ShowSettingsnow");
    Seconds(1.5);
  }
  engine::ui::UiSystem* ui_ = nullptr;
  engine::AudioSystem* audio_ = nullptr;
  std::vector<std::string> clicks_;
};

TEST_F(SettingsPointer, ClicksOnThePageChangeTheWindowModeAndTheQuality) {
  OpenSettings();
  ASSERT_TRUE(Shown(Settingspage::Obj.Get()));
  const PlayerSettings::Values before = PlayerSettings::Get();
  Click("Displaytabbutton");
  Click("Windowmodeclicked");
  Click("Qualityclicked");
  EXPECT_EQ(PlayerSettings::Get().fullscreen, !before.fullscreen);
  EXPECT_NE(PlayerSettings::Get().quality, before.quality);
  PlayerSettings::Values saved;
  ASSERT_TRUE(engine::LoadSettingsFile(settings_.string(), saved));
  EXPECT_EQ(saved, PlayerSettings::Get());
}

TEST_F(SettingsPointer, VsyncAndTheFrameCapAreClickedThroughSavedAndHandedToTheWindow) {
  OpenSettings();
  ASSERT_TRUE(Shown(Settingspage::Obj.Get()));
  Click("Displaytabbutton");
  EXPECT_TRUE(ctx_.engine().device().vsync);
  EXPECT_EQ(ctx_.engine().device().frame_cap, 144);
  Click("Vsyncclicked");
  EXPECT_FALSE(PlayerSettings::Get().vsync);
  EXPECT_FALSE(ctx_.engine().device().vsync);
  EXPECT_EQ(Settingspage::Obj->Vsynctext->text, "VSYNC OFF");
  // 144, then none, then round again from 30.
  const std::pair<int, const char*> steps[] = {{0, "NO CAP"}, {30, "CAP 30"}, {60, "CAP 60"}};
  for (const auto& [cap, shown] : steps) {
    Click("Framecapclicked");
    EXPECT_EQ(PlayerSettings::Get().frame_cap, cap);
    EXPECT_EQ(ctx_.engine().device().frame_cap, cap);
    EXPECT_EQ(Settingspage::Obj->Framecaptext->text, shown);
  }
  PlayerSettings::Values saved;
  ASSERT_TRUE(engine::LoadSettingsFile(settings_.string(), saved));
  EXPECT_EQ(saved, PlayerSettings::Get());
  // "none" is how the file says no cap; a cap the page does not offer is a damaged file.
  saved.frame_cap = 0;
  EXPECT_NE(engine::SettingsToJson(saved).find("\"frame_cap\": \"none\""), std::string::npos);
  std::ofstream(settings_) << "{\"frame_cap\": 75}";
  engine::LogCapture capture;
  Use();
  EXPECT_EQ(PlayerSettings::Get(), PlayerSettings::Values{});
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "frame_cap"));
}

// The whole rebinding flow as a player meets it: the controls tab clicked, an action's key
// cell clicked, a key pressed; then the same with the keyboard alone (Tab to the cell, Return,
// the key), and Escape giving up.
TEST_F(SettingsPointer, ARaceActionIsReboundByClickingItsCellAndPressingAKey) {
  OpenSettings();
  Settingspage& page = *Settingspage::Obj.Get();
  clicks_.clear();
  Click("Controlstabbutton");
  EXPECT_EQ(page.shownTab(), Settingspage::Controlstab);
  EXPECT_EQ(clicks_, std::vector<std::string>{"ui_click"});
  engine::InputState& in = ctx_.engine().input();
  // The first Remapkey showing is the first action's.
  ASSERT_EQ(page.Bindingrows[0].action, "Steer left");
  Click("Remapkey");
  EXPECT_EQ(page.waitingrow(), 0);
  EXPECT_EQ(page.Bindingrows[0].Keytext->text, "PRESS A KEY");
  in.Press(Key::J);
  Step();
  in.Release(Key::J);
  Step();
  EXPECT_EQ(page.waitingrow(), -1);
  EXPECT_EQ(page.Bindingrows[0].Keytext->text, "J");
  EXPECT_EQ(engine::LoadBindings(bindings_.string()).Action("Steer left")->keys,
            std::vector<Key>{Key::J});
  // A key another action has: bound, with the warning on the page.
  Click("Remapkey");
  in.Press(Key::Q);
  Step();
  in.Release(Key::Q);
  Step();
  EXPECT_EQ(PlayerSettings::KeyOf("Steer left"), "Q");
  EXPECT_EQ(page.Warningtext->text, "Q is also Drift left");
  EXPECT_TRUE(page.Warningtext->gameObject().activeInHierarchy());
  // Escape gives up and leaves the page open.
  Click("Remapkey");
  in.Press(Key::Escape);
  Step();
  in.Release(Key::Escape);
  Seconds(1);
  EXPECT_EQ(PlayerSettings::KeyOf("Steer left"), "Q");
  EXPECT_TRUE(Shown(Settingspage::Obj.Get()));
  // The reset button, clicked, puts the default back.
  Click("Resetbindingsclicked");
  EXPECT_EQ(PlayerSettings::KeyOf("Steer left"), "A");
  EXPECT_FALSE(page.Warningtext->gameObject().activeInHierarchy());
}

// The same with a gamepad alone: the focus on an action's key cell, A presses it, and the next
// button pressed is the action's (A itself presses the focused button wherever fire is bound).
TEST_F(SettingsPointer, APadPlayerRebindsWithTheFocusAndTheNextButton) {
  Use();
  Load();
  Seconds(0.5);
  Click("ShowSettingsnow");
  Seconds(1.5);
  Settingspage& page = *Settingspage::Obj.Get();
  Click("Controlstabbutton");
  engine::InputState& in = ctx_.engine().input();
  auto pad = [&](std::string_view name) {
    in.pad_button_down = name;
    if (name == "a") in.accept = in.accept_down = true;
    Step();
    in.accept = false;
    Step();
  };
  // Camera is the ninth action, the second column's second row.
  ASSERT_EQ(page.Bindingrows[8].action, "Camera");
  std::vector<Button*> cells;
  for (const engine::ui::CanvasLayout& l : ui_->Layout(0, 0))
    for (const engine::ui::Node& n : l.nodes)
      if (n.object->name() == "Remapkey" && n.object->activeInHierarchy())
        cells.push_back(n.object->GetComponent<Button>());
  ASSERT_EQ(cells.size(), page.Bindingrows.size());
  ui_->SetSelected(cells[8]);
  pad("a");
  EXPECT_EQ(page.waitingrow(), 8);
  pad("leftshoulder");
  EXPECT_EQ(page.waitingrow(), -1);
  EXPECT_EQ(PlayerSettings::PadOf("Camera"), "Left shoulder");
  EXPECT_EQ(page.Warningtext->text, "Left shoulder is also Drift left");
  EXPECT_EQ(engine::LoadBindings(bindings_.string()).Action("Camera")->buttons,
            std::vector<engine::PadButton>{engine::PadButton::LeftShoulder});
}

}  // namespace
}  // namespace ts::testing
