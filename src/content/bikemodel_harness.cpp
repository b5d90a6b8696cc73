// SPDX-License-Identifier: MIT
#include "content/bikemodel_harness.h"

#include <fmt/format.h>

#include "bikemodel/bikemodel.h"
#include "content/build_util.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace ts::content {

// Puts a camera, touch buttons and a status line around one bike model so that it can be driven
// and watched by hand. The builder creates the objects and wires them to the model through
// handles; after that the buttons write the model's input fields from their listeners, while the
// two LateUpdate methods only read the bike. Nothing here moves the bike itself: a pressed button
// takes effect when the model next reads its fields.
void BikemodelCamera::LateUpdate() {
  GameObject* b = bike.Get();
  if (!b) return;
  const Vec3 p = b->transform().presentedPosition();
  Vec3 fwd = b->transform().presentedRotation() * Vec3::Forward();
  fwd.y = 0;
  // A bike standing on end has almost no level heading left, and normalizing that would give a
  // useless direction, so the world's forward steps in.
  fwd = fwd.SqrLength() > 1e-9 ? fwd.Normalized() : Vec3::Forward();
  // From behind and a little to the right, so a wheelie and the lean show.
  const Vec3 right = Cross(Vec3::Up(), fwd);
  const Vec3 want = p - fwd * distance + right * side + Vec3{0, height, 0};
  // The first frame jumps straight to the spot instead of gliding in from wherever the camera was
  // made. Later frames cover 6 * deltaTime of the gap, a tenth of it at 60 frames per second.
  const Vec3 at = placed_ ? Lerp(transform().position(), want, 6 * Time::deltaTime()) : want;
  placed_ = true;
  transform().SetPosition(at);
  transform().SetRotation(Quat::LookRotation(p + Vec3{0, 1, 0} - at));
}

void BikemodelReadout::LateUpdate() {
  const AIControl* m = model.Get();
  Text* t = text.Get();
  if (!m || !t) return;
  const char* gear_names[] = {"R", "1", "2", "3", "4", "5"};
  // currentGear indexes the six names directly, so it must stay within 0 to 5; 0 is reverse.
  // Neutral is a separate flag and hides the gear.
  const std::string gear = m->NeutralGear ? "N" : gear_names[m->currentGear];
  t->text = fmt::format("{}  gear {}  {:.0f} rpm  speed {:.0f}  boost {:.0f}{}",
                        m->controlMode == ControlMode::touch ? "TOUCH" : "KEYS", gear, m->motorRPM,
                        m->speed, m->powerShift, m->crash ? "  CRASHED" : "");
}

namespace {

Button* PadButton(Transform* parent, const char* name, Vec2 pos, Vec2 size, const char* label,
                  Color c, Vec2 anchor) {
  return UI::CreateButton(name, parent, pos, size, label, c, anchor);
}

}  // namespace

void BuildBikemodelHarness(AIControl& model) {
  GameObject* cam = CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 55;
  camera->farClipPlane = 800;
  cam->AddComponent<AudioListener>();
  auto* follow = cam->AddComponent<BikemodelCamera>();
  follow->bike = &model.gameObject();

  Canvas* canvas = UI::CreateCanvas("Bikemodelpad");
  Transform* c = &canvas->transform();
  const Color grey(0.55f, 0.58f, 0.62f, 0.85f), green(0.3f, 0.78f, 0.4f, 0.9f),
      red(0.9f, 0.3f, 0.25f, 0.9f), blue(0.3f, 0.65f, 0.95f, 0.9f);
  Handle<AIControl> m(&model);
  // The touch pad: held buttons write the model's touch inputs.
  auto hold = [&](const char* name, Vec2 pos, const char* label, Color col, Vec2 anchor, auto down,
                  auto up) {
    Button* b = PadButton(c, name, pos, {140, 90}, label, col, anchor);
    // The listeners outlive this function, so they copy the handle and the action; a reference to
    // a local would dangle. The handle is looked up at each press, and a missing model is skipped.
    b->onPress.AddListener([m, down] {
      if (AIControl* a = m.Get()) down(*a);
    });
    b->onRelease.AddListener([m, up] {
      if (AIControl* a = m.Get()) up(*a);
    });
  };
  hold(
      "Left", {30, 30}, "<", grey, UI::kBottomLeft, [](AIControl& a) { a.steerAmount = -1; },
      [](AIControl& a) { a.steerAmount = 0; });
  hold(
      "Right", {190, 30}, ">", grey, UI::kBottomLeft, [](AIControl& a) { a.steerAmount = 1; },
      [](AIControl& a) { a.steerAmount = 0; });
  hold(
      "Gas", {-30, 30}, "GAS", green, UI::kBottomRight, [](AIControl& a) { a.accelFwd = 1; },
      [](AIControl& a) { a.accelFwd = 0; });
  // Gas and Back write separate fields, so letting go of one leaves the other held.
  hold(
      "Back", {-190, 30}, "BACK", grey, UI::kBottomRight, [](AIControl& a) { a.accelBack = -1; },
      [](AIControl& a) { a.accelBack = 0; });
  hold(
      "Brake", {-350, 30}, "BRAKE", red, UI::kBottomRight, [](AIControl& a) { a.brake = true; },
      [](AIControl& a) { a.brake = false; });
  hold(
      "Boost", {-30, 140}, "NOS", blue, UI::kBottomRight, [](AIControl& a) { a.shift = true; },
      [](AIControl& a) { a.shift = false; });

  Button* mode = PadButton(c, "Mode", {-20, -20}, {200, 56}, "KEYS / TOUCH", grey, UI::kTopRight);
  mode->onClick.AddListener([m] {
    if (AIControl* a = m.Get())
      a->controlMode =
          a->controlMode == ControlMode::simple ? ControlMode::touch : ControlMode::simple;
  });
  Button* crash = PadButton(c, "Crash", {-240, -20}, {140, 56}, "CRASH", red, UI::kTopRight);
  // A second press ends the crash: the next FixedUpdate freezes the roll again and StepWheel swaps
  // the colliders back.
  crash->onClick.AddListener([m] {
    if (AIControl* a = m.Get()) a->crash = !a->crash;
  });

  Text* text = UI::CreateText("Readout", c, {20, -20}, {760, 44}, "", 24, TextAnchor::MiddleLeft,
                              Color::White(), UI::kTopLeft);
  auto* readout = canvas->gameObject().AddComponent<BikemodelReadout>();
  readout->model = &model;
  readout->text = text;
}

}  // namespace ts::content
