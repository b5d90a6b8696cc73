// SPDX-License-Identifier: MIT
// The input system fed synthetic SDL events; the game's view is read from a component, the
// way game code reads it during a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/testing/test_context.h"
#include "input_events.h"
#include "platform/input.h"

namespace ts::engine {
namespace {

using namespace ts::testing;

// Records what the game sees in each frame's update.
class Probe : public Component {
 public:
  struct Frame {
    bool q_held, q_down, q_up, jump, jump_down, back, pointer_up;
    double horizontal, vertical;
    Vec3 accel;
    bool away;
    bool keyboard_j, keyboard_q;  // the keyboard's own J and Q went down
  };
  void Update() override {
    frames.push_back({Input::GetKey(Key::Q), Input::GetKeyDown(Key::Q), Input::GetKeyUp(Key::Q),
                      Input::GetButton("Jump"), Input::GetButtonDown("Jump"), Input::BackPressed(),
                      Input::GetPointerUp(), Input::GetAxis("Horizontal"),
                      Input::GetAxis("Vertical"), Input::acceleration(), Input::PlayerAway(),
                      Input::GetKeyboardKeyDown(Key::J), Input::GetKeyboardKeyDown(Key::Q)});
  }
  const Frame& last() const { return frames.back(); }
  std::vector<Frame> frames;
};

// The leading :: is needed: inside ts::engine a plain testing would find ts::testing first, not
// GoogleTest's namespace.
class InputTest : public ::testing::Test {
 protected:
  explicit InputTest(InputBindings b = InputBindings::Defaults()) : ctx_(1, nullptr, 0.02) {
    auto sys = std::make_unique<InputSystem>(ctx_.engine(), std::move(b), false);
    // Taken before the move, which leaves sys empty. The engine owns the system from then on, so
    // input_ is valid only as long as ctx_ lives.
    input_ = sys.get();
    ctx_.engine().AddSystem(std::move(sys));
    probe_ = CreateObject("probe")->AddComponent<Probe>();
    // One frame without input is spent here, so a test's first Step() is not also the frame in
    // which the probe was added.
    ctx_.StepFrames(1);
  }
  void Send(const SDL_Event& e) { input_->HandleEvent(e); }
  // Runs the frames and returns only the last one. The reference points into the probe's vector,
  // which a later frame may reallocate, so read it before stepping again or copy it, as the tests
  // that keep f across steps do.
  const Probe::Frame& Step(int frames = 1) {
    ctx_.StepFrames(frames);
    return probe_->last();
  }
  TestContext ctx_;
  InputSystem* input_;
  Probe* probe_;
};

struct KeyCase {
  SDL_Keycode sym;
  Key key;
};

class KeyMapping : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMapping, KeyDownHeldAndUp) {
  const KeyCase c = GetParam();
  Send(KeyEvent(c.sym, true));
  Step();
  EXPECT_TRUE(Input::GetKey(c.key));
  Send(KeyEvent(c.sym, false));
  // The release edge is visible as soon as the event is handled; the step that follows uses it up.
  EXPECT_TRUE(Input::GetKeyUp(c.key));
  Step();
  EXPECT_FALSE(Input::GetKey(c.key));
  EXPECT_FALSE(Input::GetKeyUp(c.key));  // an edge lasts one frame
}

// Keypad Enter is folded into Key::Return, so game code needs to ask for only one of them.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapping,
    ::testing::Values(KeyCase{SDLK_LCTRL, Key::LeftControl}, KeyCase{SDLK_q, Key::Q},
                      KeyCase{SDLK_e, Key::E}, KeyCase{SDLK_f, Key::F},
                      KeyCase{SDLK_LEFT, Key::LeftArrow}, KeyCase{SDLK_RIGHT, Key::RightArrow},
                      KeyCase{SDLK_UP, Key::UpArrow}, KeyCase{SDLK_SPACE, Key::Space},
                      KeyCase{SDLK_7, Key::Alpha7}, KeyCase{SDLK_RSHIFT, Key::RightShift},
                      KeyCase{SDLK_KP_ENTER, Key::Return}));

TEST_F(InputTest, KeyEdgesLastOneFrameAndRepeatsAreIgnored) {
  Send(KeyEvent(SDLK_q, true));
  EXPECT_TRUE(Step().q_down);
  // A held key makes the system send more key-downs marked as repeats. They must keep the key held
  // without producing a second down edge.
  Send(KeyEvent(SDLK_q, true, /*repeat=*/true));
  const auto& f = Step();
  EXPECT_TRUE(f.q_held);
  EXPECT_FALSE(f.q_down);
  // Down and up between two frames: the frame still sees both edges.
  Send(KeyEvent(SDLK_q, false));
  Send(KeyEvent(SDLK_q, true));
  Send(KeyEvent(SDLK_q, false));
  const auto& g = Step();
  EXPECT_TRUE(g.q_up);
  // Held follows the last of the three events, while the up edge stays set for the frame even
  // though a press came in between.
  EXPECT_FALSE(g.q_held);
}

TEST_F(InputTest, HorizontalRampsWithKeysAndReturns) {
  Send(KeyEvent(SDLK_RIGHT, true));
  EXPECT_NEAR(Step().horizontal, 0.06, 1e-9);  // 3 units/s x 0.02 s
  // Four more frames make five in all: 5 x 0.06 = 0.3.
  EXPECT_NEAR(Step(4).horizontal, 0.3, 1e-9);
  // Full travel takes 1 / 0.06, about 17 frames, so after 25 the value has been clamped at 1.
  EXPECT_NEAR(Step(20).horizontal, 1.0, 1e-9);
  // The opposite key snaps through the centre first.
  Send(KeyEvent(SDLK_a, true));
  Send(KeyEvent(SDLK_RIGHT, false));
  // The axis stood at 1. With the snap it drops to 0 and moves one step left within the same
  // frame, giving -0.06; plain ramping would have given 0.94.
  EXPECT_NEAR(Step().horizontal, -0.06, 1e-9);
  Send(KeyEvent(SDLK_a, false));
  // The way back to the centre stops at 0 and does not overshoot.
  EXPECT_NEAR(Step().horizontal, 0.0, 1e-9);
  // Both ways at once cancel.
  Send(KeyEvent(SDLK_d, true));
  Send(KeyEvent(SDLK_LEFT, true));
  // Opposite keys give a target of zero, so the value never leaves it and an exact comparison
  // holds.
  EXPECT_EQ(Step(5).horizontal, 0.0);
}

TEST_F(InputTest, SticksSetTheAxesThroughTheDeadZone) {
  // 32767 / 10 is about 0.1 of full travel, below the dead zone of 0.2.
  Send(PadAxisEvent(3, SDL_CONTROLLER_AXIS_LEFTX, 32767 / 10));  // inside the dead zone
  EXPECT_EQ(Step().horizontal, 0.0);
  Send(PadAxisEvent(3, SDL_CONTROLLER_AXIS_LEFTX, 32767 * 6 / 10));  // (0.6-0.2)/0.8
  // The raw value is cut to the integer 19660, slightly under 0.6, hence the wider tolerance.
  EXPECT_NEAR(Step().horizontal, 0.5, 1e-3);
  // SDL counts a stick's y axis as positive downwards, so the system has to flip the sign for up
  // to read as +1.
  Send(PadAxisEvent(3, SDL_CONTROLLER_AXIS_LEFTY, -32767));  // pushed up
  EXPECT_NEAR(Step().vertical, 1.0, 1e-9);
  // A key further out wins over the stick.
  Send(KeyEvent(SDLK_d, true));
  // The stick still rests at 0.6, which reads as 0.5. The key ramps past it to 1, and the value
  // further from the centre is the one reported.
  EXPECT_NEAR(Step(20).horizontal, 1.0, 1e-9);
  // The d-pad counts as keys.
  Send(KeyEvent(SDLK_d, false));
  Send(PadAxisEvent(3, SDL_CONTROLLER_AXIS_LEFTX, 0));
  Send(PadButtonEvent(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
  // The stick is centred first, so only the d-pad can move the axis. Even a full ramp from 1 to -1
  // without a snap takes 2 / 0.06, about 34 frames, so 40 are enough.
  EXPECT_NEAR(Step(40).horizontal, -1.0, 1e-9);
}

TEST_F(InputTest, JumpFromSpaceOrPadA) {
  Send(KeyEvent(SDLK_SPACE, true));
  auto f = Step();
  EXPECT_TRUE(f.jump);
  EXPECT_TRUE(f.jump_down);
  // A second source joins a button that is already down. The down edge belongs to the button as a
  // whole, not to each key or pad that feeds it.
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_A, true));
  f = Step();
  EXPECT_TRUE(f.jump);
  EXPECT_FALSE(f.jump_down);  // already held
  Send(KeyEvent(SDLK_SPACE, false));
  EXPECT_TRUE(Step().jump);  // the pad still holds it
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_A, false));
  EXPECT_FALSE(Step().jump);
}

// Held beams end on the pointer's release; on the desktop letting go of fire is that release.
TEST_F(InputTest, LettingGoOfTheFireKeyOrButtonReleasesThePointer) {
  Send(KeyEvent(SDLK_SPACE, true));
  EXPECT_FALSE(Step().pointer_up);
  Send(KeyEvent(SDLK_SPACE, false));
  EXPECT_TRUE(Step().pointer_up);
  // Like the key edges, the pointer release lasts a single frame.
  EXPECT_FALSE(Step().pointer_up);
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_FALSE(Step().pointer_up);
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_A, false));
  EXPECT_TRUE(Step().pointer_up);
  // Another key's release is no pointer release.
  Send(KeyEvent(SDLK_q, true));
  Step();
  Send(KeyEvent(SDLK_q, false));
  EXPECT_FALSE(Step().pointer_up);
}

TEST_F(InputTest, BackFromEscapeOrPadBack) {
  Send(KeyEvent(SDLK_ESCAPE, true));
  EXPECT_TRUE(Step().back);
  // Escape has not been released here: back reports the press itself, not the held state.
  EXPECT_FALSE(Step().back);
  Send(PadButtonEvent(1, SDL_CONTROLLER_BUTTON_BACK, true));
  EXPECT_TRUE(Step().back);
  EXPECT_FALSE(Step().back);
}

TEST_F(InputTest, UnpluggingAPadLetsGoOfWhatItHeld) {
  Send(PadButtonEvent(5, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));  // presses Q
  Send(PadButtonEvent(5, SDL_CONTROLLER_BUTTON_A, true));
  auto f = Step();
  EXPECT_TRUE(f.q_down);
  EXPECT_TRUE(f.jump);
  // No device-added event was sent, so the pad is counted from its first button event.
  EXPECT_EQ(input_->padCount(), 1u);
  // No button-up events come before the removal, so it alone must release what the pad held;
  // otherwise Q and Jump would stay down with nothing left to let them go.
  Send(PadRemoved(5));
  f = Step();
  EXPECT_TRUE(f.q_up);
  EXPECT_FALSE(f.q_held);
  EXPECT_FALSE(f.jump);
  EXPECT_EQ(input_->padCount(), 0u);
}

TEST_F(InputTest, AKeyHeldTwiceIsReleasedWhenBothLetGo) {
  Send(KeyEvent(SDLK_q, true));
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));
  Step();
  Send(KeyEvent(SDLK_q, false));
  // The shoulder button is bound to Q too, so the keyboard's release takes away only one of two
  // holds.
  EXPECT_TRUE(Step().q_held);
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false));
  EXPECT_FALSE(Step().q_held);
}

TEST_F(InputTest, MouseReleaseIsThePointerUp) {
  Send(MouseMove(100, 50));
  Step();
  EXPECT_DOUBLE_EQ(ctx_.engine().input().pointer.x, 100);
  Send(MouseButton(true, 200, 300));
  EXPECT_FALSE(Step().pointer_up);
  EXPECT_TRUE(ctx_.engine().input().pointer_held);
  Send(MouseButton(false, 210, 300));
  EXPECT_TRUE(Step().pointer_up);
  EXPECT_FALSE(Step().pointer_up);
  // No move was sent after the press, so 210 comes from the release event's own position.
  EXPECT_DOUBLE_EQ(ctx_.engine().input().pointer.x, 210);
}

TEST_F(InputTest, TheFirstFingerIsThePointer) {
  InputState& s = ctx_.engine().input();
  // No window reports its size here, so the test sets it. Touch fractions are scaled by it: 0.5 x
  // 1280 = 640 and 0.25 x 720 = 180.
  s.window_width = 1280;
  s.window_height = 720;
  Send(Finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f));
  Send(Finger(SDL_FINGERDOWN, 12, 0.9f, 0.9f));  // a second finger is not the pointer
  Step();
  EXPECT_DOUBLE_EQ(s.pointer.x, 640);
  EXPECT_DOUBLE_EQ(s.pointer.y, 180);
  // The mouse events SDL makes up from touches are not counted twice.
  Send(MouseButton(false, 5, 5, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(Step().pointer_up);
  // Lifting the second finger must not end the pointer's hold, which belongs to finger 11 until
  // that one lifts.
  Send(Finger(SDL_FINGERUP, 12, 0.9f, 0.9f));
  EXPECT_FALSE(Step().pointer_up);
  Send(Finger(SDL_FINGERUP, 11, 0.25f, 0.5f));
  EXPECT_TRUE(Step().pointer_up);
  // The lift carries a position as well: 0.25 x 1280 = 320.
  EXPECT_DOUBLE_EQ(s.pointer.x, 320);
}

TEST_F(InputTest, TiltFromKeysLeansAtItsSpeed) {
  // Defaults: D leans right, 1.5 g/s up to 0.25 g.
  Send(KeyEvent(SDLK_d, true));
  Vec3 a = Step().accel;
  // One frame of lean is 1.5 g/s x 0.02 s = 0.03 g.
  EXPECT_NEAR(a.x, 0.03, 1e-9);
  // The reading keeps the length of gravity: leaning turns the vector and adds no sideways force
  // on top.
  EXPECT_NEAR(a.Length(), 1.0, 1e-9);
  // Full steering lock (6 x tilt = 1) after 1/6 g: 0.111 s, six frames.
  EXPECT_LT(Step(4).accel.x, 1.0 / 6);
  // Five frames of lean give 0.15 and the sixth gives 0.18, either side of 1/6 = 0.167.
  EXPECT_GE(Step(1).accel.x, 1.0 / 6);
  EXPECT_NEAR(Step(10).accel.x, 0.25, 1e-9);
  Send(KeyEvent(SDLK_d, false));
  // Returning from 0.25 at 0.03 a frame takes nine frames, and the lean then stays at zero.
  EXPECT_NEAR(Step(20).accel.x, 0.0, 1e-9);
}

class TiltSources : public InputTest {
 protected:
  static InputBindings With(TiltSource s) {
    InputBindings b = InputBindings::Defaults();
    b.tilt.source = s;
    // 1000 g/s allows 20 g in one frame, far more than the 0.5 g between full left and full right,
    // so a single Step() reaches the target.
    b.tilt.speed = 1000;  // follow at once, to read the target
    return b;
  }
};

class StickTilt : public TiltSources {
 protected:
  // The base constructor has already built the system with the defaults and run a frame, so this
  // swaps bindings on a live system.
  StickTilt() : TiltSources() { input_->SetBindings(With(TiltSource::Stick)); }
};

TEST_F(StickTilt, FollowsTheLeftStick) {
  Send(PadAxisEvent(0, SDL_CONTROLLER_AXIS_LEFTX, -32767));
  EXPECT_NEAR(Step().accel.x, -0.25, 1e-9);
  Send(PadAxisEvent(0, SDL_CONTROLLER_AXIS_LEFTX, 0));
  EXPECT_NEAR(Step().accel.x, 0.0, 1e-9);
}

class MouseTilt : public TiltSources {
 protected:
  MouseTilt() : TiltSources() { input_->SetBindings(With(TiltSource::Mouse)); }
};

TEST_F(MouseTilt, FollowsThePointerAcrossTheWindow) {
  // The middle of the window is level and its edges are full lean: x = 1000 gives 0.25, while x =
  // 250 is halfway to the left edge and gives -0.125.
  ctx_.engine().input().window_width = 1000;
  Send(MouseMove(1000, 10));
  EXPECT_NEAR(Step().accel.x, 0.25, 1e-9);
  Send(MouseMove(250, 10));
  EXPECT_NEAR(Step().accel.x, -0.125, 1e-9);
}

class NoTilt : public TiltSources {
 protected:
  NoTilt() : TiltSources() { input_->SetBindings(With(TiltSource::None)); }
};

TEST_F(NoTilt, LeavesTheReadingToOthers) {
  // 0.4 lies beyond the 0.25 g limit of the tilt, so finding it unchanged with D held shows that
  // the system did not write the reading.
  ctx_.engine().input().acceleration.x = 0.4;  // as a script would set it
  Send(KeyEvent(SDLK_d, true));
  EXPECT_EQ(Step().accel.x, 0.4);
}

class Remapped : public InputTest {
 protected:
  // Static because its result is an argument to the base constructor, which runs before the
  // fixture's own part exists.
  static InputBindings Bindings() {
    InputBindings b = InputBindings::Defaults();
    std::string error;
    const bool ok = ParseBindings(R"({
      "key_aliases": {"Z": "Q"},
      "buttons": {"Jump": {"keys": ["Return"], "gamepad": ["b"]}},
      "gamepad_keys": {"x": "Q"}
    })",
                                  b, error);
    // GoogleTest's ASSERT macros need a function that returns void, so a parse failure is reported
    // with EXPECT here.
    EXPECT_TRUE(ok) << error;
    return b;
  }
  Remapped() : InputTest(Bindings()) {}
};

TEST_F(Remapped, AnAliasPressesTheGameKey) {
  Send(KeyEvent(SDLK_z, true));
  EXPECT_TRUE(Step().q_down);
  EXPECT_TRUE(Input::GetKey(Key::Z));
  Send(KeyEvent(SDLK_z, false));
  EXPECT_TRUE(Step().q_up);
  Send(PadButtonEvent(2, SDL_CONTROLLER_BUTTON_X, true));
  EXPECT_TRUE(Step().q_held);
  Send(PadButtonEvent(2, SDL_CONTROLLER_BUTTON_X, false));
  EXPECT_FALSE(Step().q_held);
}

// A race action moved to other keys and buttons: they press its game key, and the old key
// presses nothing of its own any more.
class ReboundAction : public InputTest {
 protected:
  static InputBindings Bindings() {
    InputBindings b = InputBindings::Defaults();
    std::string error;
    EXPECT_TRUE(ParseBindings(R"({"actions": {
      "Drift left": {"keys": ["J"], "gamepad": ["y"]},
      "Steer right": {"keys": ["L"], "gamepad": []}
    }})",
                              b, error))
        << error;
    return b;
  }
  ReboundAction() : InputTest(Bindings()) {}
};

TEST_F(ReboundAction, ItsNewKeyAndButtonPressTheGameKeyAndTheOldKeyIsFree) {
  Send(KeyEvent(SDLK_j, true));
  EXPECT_TRUE(Step().q_down);
  // The keyboard itself had J go down, not Q: what a page binding a key reads.
  EXPECT_TRUE(probe_->last().keyboard_j);
  EXPECT_FALSE(probe_->last().keyboard_q);
  Send(KeyEvent(SDLK_j, false));
  EXPECT_TRUE(Step().q_up);
  Send(KeyEvent(SDLK_q, true));
  EXPECT_FALSE(Step().q_held);
  EXPECT_TRUE(probe_->last().keyboard_q);
  Send(KeyEvent(SDLK_q, false));
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_Y, true));
  EXPECT_TRUE(Step().q_held);
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_Y, false));
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));
  EXPECT_FALSE(Step().q_held);
  // Steering: L holds D and leans the device; D itself does neither.
  Send(KeyEvent(SDLK_d, true));
  Step(3);
  EXPECT_FALSE(Input::GetKey(Key::D));
  EXPECT_EQ(probe_->last().accel.x, 0);
  Send(KeyEvent(SDLK_d, false));
  Send(KeyEvent(SDLK_l, true));
  Step(3);
  EXPECT_TRUE(Input::GetKey(Key::D));
  EXPECT_GT(probe_->last().accel.x, 0);
}

TEST_F(InputTest, TheDPadSteersAndAnyPadsAPressesTheFocusedButton) {
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
  Step(3);
  EXPECT_TRUE(Input::GetKey(Key::A));
  EXPECT_LT(probe_->last().accel.x, 0);
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_A, true));
  Step();
  EXPECT_TRUE(ctx_.engine().input().accept);
}

// The analogue triggers count as buttons once pulled past halfway (the rider view sits on the
// left one), and let go only below a third, so a trigger held near halfway does not flicker.
TEST_F(InputTest, ATriggerPulledPastHalfwayIsAButton) {
  struct Pull {
    Sint16 value;
    bool held;
  } pulls[] = {{8000, false}, {17000, true}, {12000, true}, {9000, false}, {32767, true}, {0, false}};
  for (const Pull& p : pulls) {
    Send(PadAxisEvent(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, p.value));
    Step();
    EXPECT_EQ(Input::GetKey(Key::V), p.held) << p.value;
  }
  // The right trigger is free for the player to bind; it presses nothing by default.
  Send(PadAxisEvent(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  Step();
  for (const RaceAction& a : RaceActions()) EXPECT_FALSE(Input::GetKey(a.game)) << a.name;
}

TEST_F(InputTest, LosingTheFocusOrUnpluggingThePadInUseIsAway) {
  auto away = [&] { return Step().away; };
  EXPECT_FALSE(away());
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(e);
  EXPECT_TRUE(away());
  EXPECT_FALSE(away()) << "one frame";
  // Two pads; the one last pressed is the one in use.
  Send(PadButtonEvent(1, SDL_CONTROLLER_BUTTON_B, true));
  Send(PadButtonEvent(1, SDL_CONTROLLER_BUTTON_B, false));
  Send(PadButtonEvent(2, SDL_CONTROLLER_BUTTON_B, true));
  Send(PadButtonEvent(2, SDL_CONTROLLER_BUTTON_B, false));
  Send(PadRemoved(1));
  EXPECT_FALSE(away());
  Send(PadRemoved(2));
  EXPECT_TRUE(away());
}

TEST_F(Remapped, JumpMovesToItsNewKeys) {
  Send(KeyEvent(SDLK_SPACE, true));
  // The new list replaces the default keys, so Space no longer jumps.
  EXPECT_FALSE(Step().jump);
  Send(KeyEvent(SDLK_RETURN, true));
  EXPECT_TRUE(Step().jump_down);
  Send(KeyEvent(SDLK_RETURN, false));
  // Return is released before the same frame, so only the pad's B can be holding the jump.
  Send(PadButtonEvent(0, SDL_CONTROLLER_BUTTON_B, true));
  EXPECT_TRUE(Step().jump);
}

}  // namespace
}  // namespace ts::engine

namespace ts::engine {
namespace {

// With a real (offscreen) window the pointer is in the window's pixels.
TEST(InputWindow, PointerAndSizeFollowTheWindow) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // SDL picks its video driver during this call, so the environment variable has to be set before
  // it.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* w = SDL_CreateWindow("input", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
  ASSERT_NE(w, nullptr) << SDL_GetError();
  {
    // The inner scope destroys the input system and its context before the window and SDL's video
    // go away.
    TestContext ctx;
    InputSystem sys(ctx.engine(), InputBindings::Defaults(), false);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = SDL_GetWindowID(w);
    // The test puts no size into the event, so 640 x 360 has to come from the window looked up by
    // its id.
    sys.HandleEvent(e);
    EXPECT_EQ(ctx.engine().input().window_width, 640);
    EXPECT_EQ(ctx.engine().input().window_height, 360);
    SDL_Event f = testing::Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
    f.tfinger.windowID = SDL_GetWindowID(w);
    sys.HandleEvent(f);
    // Fractions scale by the window's size: 0.25 x 640 = 160 and 0.5 x 360 = 180.
    EXPECT_DOUBLE_EQ(ctx.engine().input().pointer.x, 160);
    EXPECT_DOUBLE_EQ(ctx.engine().input().pointer.y, 180);
  }
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace ts::engine
