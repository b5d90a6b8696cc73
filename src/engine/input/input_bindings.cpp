// SPDX-License-Identifier: MIT
#include "engine/input/input_bindings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"

namespace ts::engine {

namespace {

using Json = nlohmann::json;

// Indexed by PadButton, so the order must follow the enum. These are also the names written to and
// read from the input file: changing one makes ParseBindings refuse files that hold the old name.
constexpr std::string_view kButtonNames[] = {"a",
                                             "b",
                                             "x",
                                             "y",
                                             "back",
                                             "guide",
                                             "start",
                                             "leftstick",
                                             "rightstick",
                                             "leftshoulder",
                                             "rightshoulder",
                                             "dpup",
                                             "dpdown",
                                             "dpleft",
                                             "dpright",
                                             "lefttrigger",
                                             "righttrigger"};
// Catches a missing or extra name when the enum changes, but not two names in the wrong order.
static_assert(std::size(kButtonNames) == static_cast<std::size_t>(PadButton::Count));

// What a player reads on the settings page.
constexpr std::string_view kButtonLabels[] = {"A",
                                              "B",
                                              "X",
                                              "Y",
                                              "Back",
                                              "Guide",
                                              "Start",
                                              "Left stick",
                                              "Right stick",
                                              "Left shoulder",
                                              "Right shoulder",
                                              "D-pad up",
                                              "D-pad down",
                                              "D-pad left",
                                              "D-pad right",
                                              "Left trigger",
                                              "Right trigger"};
static_assert(std::size(kButtonLabels) == static_cast<std::size_t>(PadButton::Count));

// Indexed by PadAxis. The two trigger names also stand in kButtonNames, so the field they appear
// in decides the meaning: "stick" takes an axis, "gamepad" takes a button.
constexpr std::string_view kAxisNames[] = {"leftx",  "lefty",       "rightx",
                                           "righty", "lefttrigger", "righttrigger"};
static_assert(std::size(kAxisNames) == static_cast<std::size_t>(PadAxis::Count));

// Indexed by TiltSource, in the enum's order. Reader::Tilt repeats these words in its error
// message, so a new source must be added there as well.
constexpr std::string_view kTiltNames[] = {"none", "keys", "stick", "mouse"};

// The position in the table becomes the enum value, so "x" in kButtonNames gives value 2. The
// match is exact, including case, and out is left alone when nothing matches.
template <class E, std::size_t N>
bool ParseName(const std::string_view (&names)[N], std::string_view name, E& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

// Reading a document: every helper returns false after setting `error` to where and what.
class Reader {
 public:
  // Holds one message, the latest failure. Callers stop at the first false, so that is the first
  // problem in the document.
  std::string error;

  // Returns false so that a check can record its message and give up in one return statement.
  bool Fail(const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
  }

  // Refuses fields outside the allowed list, so a misspelled name is reported and not silently
  // dropped: "deadzone" under axes.Horizontal gives "axes.Horizontal: unknown field 'deadzone'".
  // Absent fields pass; callers test for them with contains.
  bool Object(const Json& j, const std::string& where,
              std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) return Fail(where, "must be an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (std::string_view a : allowed) ok = ok || it.key() == a;
      if (!ok) return Fail(where, "unknown field '" + it.key() + "'");
    }
    return true;
  }

  // Key::None is refused even if its name parses, so a file cannot bind or alias the empty key.
  bool KeyName(const Json& j, const std::string& where, Key& out) {
    if (!j.is_string() || !ParseKeyName(j.get<std::string>(), out) || out == Key::None)
      return Fail(where, "not a key name: " + j.dump());
    return true;
  }

  // The list in the file replaces the old one and is not added to it, so [] unbinds every key. A
  // bad entry leaves out partly filled, which stays within the working copy that ParseBindings
  // makes.
  bool Keys(const Json& j, const std::string& where, std::vector<Key>& out) {
    if (!j.is_array()) return Fail(where, "must be a list of key names");
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
      Key k{};
      if (!KeyName(j[i], where, k)) return false;
      out.push_back(k);
    }
    return true;
  }

  bool ButtonName(const Json& j, const std::string& where, PadButton& out) {
    if (!j.is_string() || !ParsePadButton(j.get<std::string>(), out))
      return Fail(where,
                  "not a gamepad button (a, b, x, y, back, start, leftshoulder, dpleft, "
                  "...): " +
                      j.dump());
    return true;
  }

  // Works as Keys does: the new list replaces the old, and an empty one unbinds.
  bool Buttons(const Json& j, const std::string& where, std::vector<PadButton>& out) {
    if (!j.is_array()) return Fail(where, "must be a list of gamepad buttons");
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
      PadButton b{};
      if (!ButtonName(j[i], where, b)) return false;
      out.push_back(b);
    }
    return true;
  }

  // Both bounds are allowed, and whole numbers are accepted as well as decimals. A dead zone of 1
  // fails with "must be from 0 to 0.95, not 1". The out value changes only after the check passes.
  bool Number(const Json& j, const std::string& where, double lo, double hi, double& out) {
    if (!j.is_number()) return Fail(where, "must be a number");
    const double v = j.get<double>();
    // Negating the whole range test makes NaN fail too, since every comparison with it is false.
    if (!(v >= lo && v <= hi))
      return Fail(where, "must be from " + Fmt(lo) + " to " + Fmt(hi) + ", not " + Fmt(v));
    out = v;
    return true;
  }

  // Takes only JSON's true and false; 0, 1 and quoted words are refused.
  bool Bool(const Json& j, const std::string& where, bool& out) {
    if (!j.is_boolean()) return Fail(where, "must be true or false");
    out = j.get<bool>();
    return true;
  }

  // Changes only the fields that are present, so an axis that gives just a dead zone keeps its
  // current keys, buttons and stick.
  bool Axis(const Json& j, const std::string& where, AxisBinding& a) {
    if (!Object(j, where,
                {"negative", "positive", "negative_buttons", "positive_buttons", "stick", "invert",
                 "dead_zone", "sensitivity", "gravity", "snap"}))
      return false;
    if (j.contains("negative") && !Keys(j["negative"], where + ".negative", a.negative))
      return false;
    if (j.contains("positive") && !Keys(j["positive"], where + ".positive", a.positive))
      return false;
    if (j.contains("negative_buttons") &&
        !Buttons(j["negative_buttons"], where + ".negative_buttons", a.negative_buttons))
      return false;
    if (j.contains("positive_buttons") &&
        !Buttons(j["positive_buttons"], where + ".positive_buttons", a.positive_buttons))
      return false;
    if (j.contains("stick")) {
      const Json& s = j["stick"];
      PadAxis axis;
      // Null and "none" both remove the stick, while a missing field keeps the current one.
      // AxisJson writes "none" for an axis without a stick, so this case is needed to read such a
      // file back.
      if (s.is_null() || s == "none") {
        a.stick.reset();
      } else if (s.is_string() && ParsePadAxis(s.get<std::string>(), axis)) {
        a.stick = axis;
      } else {
        return Fail(where + ".stick",
                    "not a gamepad axis (leftx, lefty, rightx, righty, "
                    "lefttrigger, righttrigger or none): " +
                        s.dump());
      }
    }
    if (j.contains("invert") && !Bool(j["invert"], where + ".invert", a.invert)) return false;
    if (j.contains("snap") && !Bool(j["snap"], where + ".snap", a.snap)) return false;
    if (j.contains("dead_zone") &&
        !Number(j["dead_zone"], where + ".dead_zone", 0, 0.95, a.dead_zone))
      return false;
    if (j.contains("sensitivity") &&
        !Number(j["sensitivity"], where + ".sensitivity", 0.01, 1000, a.sensitivity))
      return false;
    if (j.contains("gravity") && !Number(j["gravity"], where + ".gravity", 0.01, 1000, a.gravity))
      return false;
    return true;
  }

  // Keys and gamepad buttons are independent: giving one leaves the other as it was.
  bool Button(const Json& j, const std::string& where, ButtonBinding& b) {
    if (!Object(j, where, {"keys", "gamepad"})) return false;
    if (j.contains("keys") && !Keys(j["keys"], where + ".keys", b.keys)) return false;
    if (j.contains("gamepad") && !Buttons(j["gamepad"], where + ".gamepad", b.buttons))
      return false;
    return true;
  }

  // "left" and "right" are the steer actions' keys, as files from before the actions hold them.
  bool Tilt(const Json& j, const std::string& where, TiltBinding& t, InputBindings& b) {
    if (!Object(j, where, {"source", "left", "right", "range", "speed"})) return false;
    if (j.contains("source")) {
      const Json& s = j["source"];
      if (!s.is_string() || !ParseTiltSource(s.get<std::string>(), t.source))
        return Fail(where + ".source", "must be none, keys, stick or mouse, not " + s.dump());
    }
    // The subscript creates the action if the bindings passed in lack it, so the keys have
    // somewhere to go.
    if (j.contains("left") && !Keys(j["left"], where + ".left", b.actions["Steer left"].keys))
      return false;
    if (j.contains("right") && !Keys(j["right"], where + ".right", b.actions["Steer right"].keys))
      return false;
    if (j.contains("range") && !Number(j["range"], where + ".range", 0.01, 1, t.range))
      return false;
    if (j.contains("speed") && !Number(j["speed"], where + ".speed", 0.01, 1000, t.speed))
      return false;
    return true;
  }

 private:
  // Stream formatting keeps the messages short: 0.95 prints as "0.95", where std::to_string would
  // print "0.950000".
  static std::string Fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
};

// Starts from an explicit array so that no keys gives []. A default Json would stay null, which
// Reader::Keys refuses.
Json KeyList(const std::vector<Key>& keys) {
  Json a = Json::array();
  for (Key k : keys) a.push_back(std::string(KeyName(k)));
  return a;
}

Json ButtonList(const std::vector<PadButton>& buttons) {
  Json a = Json::array();
  for (PadButton b : buttons) a.push_back(std::string(PadButtonName(b)));
  return a;
}

// Writes every field, even empty lists and a missing stick. ParseBindings keeps the current value
// of an absent field, so leaving out an emptied list would bring the default keys back at the next
// load.
Json AxisJson(const AxisBinding& a) {
  return Json{{"negative", KeyList(a.negative)},
              {"positive", KeyList(a.positive)},
              {"negative_buttons", ButtonList(a.negative_buttons)},
              {"positive_buttons", ButtonList(a.positive_buttons)},
              {"stick", a.stick ? Json(std::string(PadAxisName(*a.stick))) : Json("none")},
              {"invert", a.invert},
              {"dead_zone", a.dead_zone},
              {"sensitivity", a.sensitivity},
              {"gravity", a.gravity},
              {"snap", a.snap}};
}

// Tries XDG_CONFIG_HOME, then .config under HOME, then the current directory. A variable that is
// set but empty counts as unset. With only HOME=/home/player, the result is
// /home/player/.config/throttlestorm.
std::string ConfigDir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::string(xdg) + "/throttlestorm";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/throttlestorm";
  return ".";
}

}  // namespace

bool ParsePadButton(std::string_view name, PadButton& out) {
  return ParseName(kButtonNames, name, out);
}
// Values past the table, such as PadButton::Count, give "?", which ParsePadButton does not accept
// back.
std::string_view PadButtonName(PadButton b) {
  const auto i = static_cast<std::size_t>(b);
  return i < std::size(kButtonNames) ? kButtonNames[i] : "?";
}
// Labels are only shown, never parsed here, so their wording can change without affecting saved
// files, unlike kButtonNames.
std::string_view PadButtonLabel(PadButton b) {
  const auto i = static_cast<std::size_t>(b);
  return i < std::size(kButtonLabels) ? kButtonLabels[i] : "?";
}

// Built on the first call and then shared, so references to the list and its entries stay valid.
// The names are the keys of InputBindings::actions and of "actions" in the file, so renaming one
// breaks saved files. Fire is listed here although its binding is stored in jump.
const std::vector<RaceAction>& RaceActions() {
  static const std::vector<RaceAction> actions = {
      {"Steer left", Key::A},
      {"Steer right", Key::D},
      {"Gas", Key::W},
      {"Brake", Key::S},
      {"Boost", Key::LeftShift},
      {kFireAction, Key::Space},
      {"Weapon next", Key::RightArrow},
      {"Weapon previous", Key::LeftArrow},
      {"Camera", Key::C},
      {"Rider view", Key::V},
      {"Drift left", Key::Q},
      {"Drift right", Key::E},
      {"Magnet", Key::F},
      {"Pause", Key::P},
  };
  return actions;
}

// Fire shares the Jump binding, so rebinding either one changes both. Other names are looked up
// without being created, and null means the action has no entry. The pointer refers into this
// object, so it must not outlive it.
ButtonBinding* InputBindings::Action(std::string_view name) {
  if (name == kFireAction) return &jump;
  auto it = actions.find(name);
  return it == actions.end() ? nullptr : &it->second;
}

// Casting const away relies on the other overload only looking things up. Using the map's
// subscript there would let a const object be modified.
const ButtonBinding* InputBindings::Action(std::string_view name) const {
  return const_cast<InputBindings*>(this)->Action(name);
}
bool ParsePadAxis(std::string_view name, PadAxis& out) {
  return ParseName(kAxisNames, name, out);
}
std::string_view PadAxisName(PadAxis a) {
  const auto i = static_cast<std::size_t>(a);
  return i < std::size(kAxisNames) ? kAxisNames[i] : "?";
}
bool ParseTiltSource(std::string_view name, TiltSource& out) {
  return ParseName(kTiltNames, name, out);
}
std::string_view TiltSourceName(TiltSource s) {
  return kTiltNames[static_cast<std::size_t>(s)];
}

// The full starting set, on which LoadBindings lays the player's file. Fire has no row in the
// table below, since jump already holds its key and button.
InputBindings InputBindings::Defaults() {
  InputBindings b;
  b.horizontal.negative = {Key::LeftArrow, Key::A};
  b.horizontal.positive = {Key::RightArrow, Key::D};
  b.horizontal.negative_buttons = {PadButton::DPadLeft};
  b.horizontal.positive_buttons = {PadButton::DPadRight};
  b.horizontal.stick = PadAxis::LeftX;
  b.vertical.negative = {Key::DownArrow, Key::S};
  b.vertical.positive = {Key::UpArrow, Key::W};
  b.vertical.negative_buttons = {PadButton::DPadDown};
  b.vertical.positive_buttons = {PadButton::DPadUp};
  b.vertical.stick = PadAxis::LeftY;
  b.vertical.invert = true;  // a stick pushed up reads negative
  b.jump = {{Key::Space}, {PadButton::A}};
  b.back = {{Key::Escape}, {PadButton::Back}};
  // Each race action starts on its own desktop key; on a gamepad B brakes, X boosts, Y switches
  // the camera, the left trigger the rider view, the shoulders drift, Start pauses, A fires (as
  // Jump) and the D-pad steers. The right trigger is left for the player.
  using P = PadButton;
  // Gives only the gamepad side; the desktop key comes from RaceActions. Each name must match an
  // entry there exactly, because the loop below uses the search result directly.
  const std::pair<const char*, std::vector<PadButton>> pads[] = {
      {"Steer left", {P::DPadLeft}},
      {"Steer right", {P::DPadRight}},
      {"Gas", {P::DPadUp}},
      {"Brake", {P::B}},
      {"Boost", {P::X}},
      {"Weapon next", {P::RightStick}},
      {"Weapon previous", {P::LeftStick}},
      {"Camera", {P::Y}},
      {"Rider view", {P::LeftTrigger}},
      {"Drift left", {P::LeftShoulder}},
      {"Drift right", {P::RightShoulder}},
      {"Magnet", {P::DPadDown}},
      {"Pause", {P::Start}},
  };
  for (const auto& [name, buttons] : pads) {
    const auto a =
        std::find_if(RaceActions().begin(), RaceActions().end(),
                     [&](const RaceAction& r) { return std::string_view(r.name) == name; });
    // Joins the two tables: "Boost" becomes the key LeftShift with the button X.
    b.actions[name] = {{a->game}, buttons};
  }
  return b;
}

// Lays the document over the bindings already in out, so whatever it does not mention keeps its
// value. It is all or nothing: on failure out is untouched and error says where and why.
bool ParseBindings(std::string_view json_text, InputBindings& out, std::string& error) {
  // With exceptions off, a syntax error comes back as a discarded value. Comments are accepted for
  // files edited by hand, but BindingsToJson writes from the bindings alone, so they are lost when
  // the file is rewritten.
  const Json doc = Json::parse(json_text, nullptr, /*allow_exceptions=*/false, /*comments=*/true);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  Reader r;
  // All changes go to this copy, so an error late in the document cannot leave the caller with
  // half of the new bindings.
  InputBindings b = out;
  auto fail = [&] {
    error = r.error;
    return false;
  };
  if (!r.Object(doc, "input settings",
                {"axes", "buttons", "actions", "key_aliases", "gamepad_keys", "tilt"}))
    return fail();
  if (doc.contains("axes")) {
    const Json& axes = doc["axes"];
    if (!r.Object(axes, "axes", {"Horizontal", "Vertical"})) return fail();
    if (axes.contains("Horizontal") && !r.Axis(axes["Horizontal"], "axes.Horizontal", b.horizontal))
      return fail();
    if (axes.contains("Vertical") && !r.Axis(axes["Vertical"], "axes.Vertical", b.vertical))
      return fail();
  }
  if (doc.contains("buttons")) {
    const Json& buttons = doc["buttons"];
    if (!r.Object(buttons, "buttons", {"Jump", "Back"})) return fail();
    if (buttons.contains("Jump") && !r.Button(buttons["Jump"], "buttons.Jump", b.jump))
      return fail();
    if (buttons.contains("Back") && !r.Button(buttons["Back"], "buttons.Back", b.back))
      return fail();
  }
  if (doc.contains("key_aliases")) {
    const Json& m = doc["key_aliases"];
    if (!m.is_object()) {
      r.Fail("key_aliases", "must map key names to key names");
      return fail();
    }
    // Replaced as a whole, unlike the axes and actions, which merge field by field. An empty
    // object therefore removes all aliases, while leaving out the field keeps them.
    b.key_aliases.clear();
    for (auto it = m.begin(); it != m.end(); ++it) {
      Key from{}, to{};
      // The object's key is wrapped as a JSON string so that KeyName can check it like any other
      // value.
      if (!r.KeyName(Json(it.key()), "key_aliases", from) ||
          !r.KeyName(it.value(), "key_aliases." + it.key(), to))
        return fail();
      b.key_aliases[from] = to;
    }
  }
  if (doc.contains("gamepad_keys")) {
    const Json& m = doc["gamepad_keys"];
    if (!m.is_object()) {
      r.Fail("gamepad_keys", "must map gamepad buttons to key names");
      return fail();
    }
    // Also replaced as a whole: a button that the file does not list loses its key.
    b.pad_keys.clear();
    for (auto it = m.begin(); it != m.end(); ++it) {
      PadButton from{};
      Key to{};
      if (!r.ButtonName(Json(it.key()), "gamepad_keys", from) ||
          !r.KeyName(it.value(), "gamepad_keys." + it.key(), to))
        return fail();
      b.pad_keys[from] = to;
    }
  }
  // Read before "actions" on purpose: both can set the steering keys, and the later block wins. If
  // tilt.left says A and the action "Steer left" says Q, the result is Q.
  if (doc.contains("tilt") && !r.Tilt(doc["tilt"], "tilt", b.tilt, b)) return fail();
  if (doc.contains("actions")) {
    const Json& m = doc["actions"];
    if (!m.is_object()) {
      r.Fail("actions", "must map race actions to their keys and gamepad buttons");
      return fail();
    }
    for (auto it = m.begin(); it != m.end(); ++it) {
      const auto& all = RaceActions();
      // Fire is in RaceActions but is refused here, because Action reads it from jump; an entry
      // stored under its name would never be used. The message points the player to buttons.Jump.
      const bool known = it.key() != kFireAction &&
                         std::any_of(all.begin(), all.end(),
                                     [&](const RaceAction& a) { return it.key() == a.name; });
      if (!known) {
        r.Fail("actions", "no race action named '" + it.key() + "' (Fire is buttons.Jump)");
        return fail();
      }
      // Starts from the action's current binding, or an empty one if it has none, so a file that
      // gives only "keys" keeps the gamepad buttons.
      if (!r.Button(it.value(), "actions." + it.key(), b.actions[it.key()])) return fail();
    }
  }
  // The only place where out changes, reached once every part has been accepted.
  out = std::move(b);
  return true;
}

// Writes the complete bindings in the form ParseBindings reads. The steering keys appear under
// "actions" only, not also as tilt.left and tilt.right, so each is stored once.
std::string BindingsToJson(const InputBindings& b) {
  // Explicit objects, so an empty map is written as {}. Null would be refused when the file is
  // read back.
  Json aliases = Json::object(), pad_keys = Json::object(), actions = Json::object();
  // Names go out as they stand, and ParseBindings refuses the whole file for a name that is not a
  // race action or for Fire, so the map must not hold such entries.
  for (auto& [name, a] : b.actions)
    actions[name] = {{"keys", KeyList(a.keys)}, {"gamepad", ButtonList(a.buttons)}};
  for (auto& [from, to] : b.key_aliases)
    aliases[std::string(KeyName(from))] = std::string(KeyName(to));
  for (auto& [from, to] : b.pad_keys)
    pad_keys[std::string(PadButtonName(from))] = std::string(KeyName(to));
  Json doc = {
      {"axes", {{"Horizontal", AxisJson(b.horizontal)}, {"Vertical", AxisJson(b.vertical)}}},
      {"buttons",
       {{"Jump", {{"keys", KeyList(b.jump.keys)}, {"gamepad", ButtonList(b.jump.buttons)}}},
        {"Back", {{"keys", KeyList(b.back.keys)}, {"gamepad", ButtonList(b.back.buttons)}}}}},
      {"key_aliases", aliases},
      {"actions", actions},
      {"gamepad_keys", pad_keys},
      {"tilt",
       {{"source", std::string(TiltSourceName(b.tilt.source))},
        {"range", b.tilt.range},
        {"speed", b.tilt.speed}}}};
  return doc.dump(2) + "\n";
}

// GoogleTest calls this to show bindings in failed assertions. It finds the function through the
// argument's namespace, so it must stay in the same one as InputBindings.
void PrintTo(const InputBindings& b, std::ostream* os) {
  *os << BindingsToJson(b);
}

std::string DefaultBindingsPath() {
  return ConfigDir() + "/input.json";
}
std::string DefaultControllerDbPath() {
  return ConfigDir() + "/gamecontrollerdb.txt";
}

// Returns usable bindings whatever happens to the file. A missing one is normal and gives the
// defaults without a log line; the other failures are logged.
InputBindings LoadBindings(const std::string& path) {
  InputBindings b = InputBindings::Defaults();
  std::string text, why;
  switch (Files::ReadAll(path, text, why)) {
    case Files::Read::Missing:
      return b;
    case Files::Read::Refused:
      // Not a file of ours to move: it stays, and a rebinding lasts for this run only.
      Log::Error("{}: {}; using the default input bindings", path, why);
      return b;
    // An unreadable file takes the same path as one that does not parse: it is put aside and the
    // defaults are used.
    case Files::Read::Failed:
      break;
    case Files::Read::Ok:
      // Here b still holds the defaults, so a file with only a few settings gets the rest from
      // them. A failed parse puts its reason in why for the log line below.
      if (ParseBindings(text, b, why)) {
        Log::Info("Input bindings from {}", path);
        return b;
      }
      break;
  }
  // Kept aside before the first rebinding writes a new file in its place: the player's other
  // bindings are in it.
  const std::string aside = Files::KeepDamaged(path);
  // An empty name means there is no kept file to report, so the message leaves that part out.
  Log::Error("{}: {}; using the default input bindings{}", path, why,
             aside.empty() ? std::string() : fmt::format(" (the file is kept as {})", aside));
  return InputBindings::Defaults();
}

}  // namespace ts::engine
