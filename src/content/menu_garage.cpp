// SPDX-License-Identifier: MIT
// The garage page: the row of fifteen bikes on a turntable stage with its camera, the ratings,
// price and play buttons, the profile panel and the two loading screens.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "content/bikes.h"
#include "content/build_util.h"
#include "content/design_tables.h"
#include "content/menu_pictures.h"
#include "content/menu_scene.h"
#include "content/menu_ui.h"
#include "content/weapons_content.h"
#include "menu/menupage.h"
#include "menu/menuwidgets.h"
#include "menu/profilepage.h"
#include "menu/upgradepage.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace ts::content {

using namespace menuui;

namespace {

// The name field's limit, in characters.
constexpr int kNameLimit = 16;

// Where the selected bike stands: the row moves so that bike i is here.
constexpr double kStandX = -10;

// The garage camera's view on a window narrower than 16:9: it widens so that the middle of the
// wide view, where the bike stands, still fits across, instead of the bike running off both
// sides of an upright window.
class Garagelens : public Component {
 public:
  double wideFieldOfView = 40;  // vertical degrees at 16:9 and wider
  double keptWidth = 0.6;       // the share of the wide view's width a narrow window keeps

  // Works out the vertical angle afresh from the camera's present aspect, so a resized window is
  // followed without any event. With the defaults an aspect of 1 gives tan(20°) * 16/9 * 0.6 =
  // 0.388 for the half angle's tangent, so about 42.4 degrees; an upright 9:16 window gives 0.690
  // and about 69.2 degrees.
  void LateUpdate() override {
    Camera* cam = gameObject().GetComponent<Camera>();
    if (!cam) return;
    constexpr double kWide = 16.0 / 9.0, kDeg = 3.14159265358979323846 / 180;
    const double aspect = cam->aspect();
    double fov = wideFieldOfView;
    // An aspect of zero would divide by zero below, so it keeps the wide angle, as do windows of
    // 16:9 and wider.
    if (aspect > 0 && aspect < kWide) {
      const double half = std::tan(wideFieldOfView * kDeg / 2) * kWide * keptWidth / aspect;
      // Keeping 0.6 of the width needs no more than the normal angle until the aspect falls below
      // 0.6 * 16/9, about 1.07. The maximum stops the view from zooming in between there and 16:9.
      fov = std::max(wideFieldOfView, 2 * std::atan(half) / kDeg);
    }
    // The camera is written to only when the angle differs, so a window of steady shape causes no
    // changes.
    if (cam->fieldOfView != fov) cam->fieldOfView = fov;
  }
};

// Builds the 3D side of the garage and hands the page the objects it works with: the row, the look
// target, the camera and the fire controllers. None of them gets the page's canvas as a parent, so
// they do not follow the page when it is shown or hidden.
void Stage(Upgradepage& page) {
  GameObject* stage = CreateObject("Garagestage");
  Part("Floor", &stage->transform(), Mesh::Cylinder(1, 1, 48), Flat(Color(0.18f, 0.19f, 0.23f)),
       {kStandX, -0.05, 0}, {}, {7, 0.1, 7});
  Part("Ring", &stage->transform(), Mesh::Cylinder(1, 1, 48), Glow(Color(0.2f, 0.5f, 1), 1.2f),
       {kStandX, -0.08, 0}, {}, {7.3, 0.08, 7.3});
  GameObject* key = Holder("Keylight", &stage->transform(), {kStandX + 4, 6, 5}, {50, -140, 0});
  Light* l = key->AddComponent<Light>();
  l->type = LightType::Directional;
  l->intensity = 1.1;
  l->color = Color(1, 0.96f, 0.9f);
  // The sun, the ambient light and the fog are set through RenderSettings and not on the stage
  // object, so they are not undone by hiding or removing the stage.
  RenderSettings::SetSun(l);
  RenderSettings::SetAmbientLight(Color(0.35f, 0.37f, 0.45f));
  RenderSettings::SetFog(false);

  // Bike i stands at x = 10 i in the row; the row is at x = -10 - 10 i when bike i is chosen.
  GameObject* row = CreateObject("Allbikesobj");
  // The chosen index counts from 0. With index 3 the row is put at -10 - 30 = -40, and the fourth
  // bike, at 30 within the row, lands on the stand at -10. A change to the spacing of 10 must be
  // made both here and where the bikes are placed.
  row->transform().SetPosition({kStandX - 10.0 * Upgradepage::Bikeindexvalue, 0, 0});
  page.Allbikesobj = row;
  // Bike numbers run from 1 while places in the row run from 0, hence n - 1 below. The place comes
  // from n and not from a running count, so a bike that is not built leaves its gap empty and the
  // others stay where the index expects them.
  for (int n = 1; n <= kBikeCount; ++n) {
    GameObject* bike = BuildShowBike(n, &row->transform());
    if (!bike) continue;
    bike->transform().SetLocalPosition({10.0 * (n - 1), 0, 0});
    // Turned away to the right, so the gun's demonstration burst flies off the screen's right
    // side instead of across the bike and at the camera.
    bike->transform().SetLocalEulerAngles({0, -105, 0});
    // Controllers are added in row order, one for each bike that was built.
    page.UpgradeFireControllerList.emplace_back(
        bike->GetComponentInChildren<UpgradeFireController>(true));
  }
  // The row is switched off only after each bike has been placed and its controller collected.
  row->SetActive(false);

  // The look target stands at the same x as the stand, one unit up, so it marks the middle of the
  // bike's place and not the floor. The camera below starts 2.2 to the side, 2.2 up and 5.6 along
  // z from the stand.
  GameObject* look = CreateObject("Camlookobj");
  look->transform().SetPosition({kStandX, 1.0, 0});
  page.Camlookobj = look;
  GameObject* cam = CreateObject("Upgradecam");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({kStandX + 2.2, 2.2, 5.6});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 40;
  // The lens takes its wide angle from the camera, so this has to come after fieldOfView is set.
  // The 40 then needs changing in one place only.
  cam->AddComponent<Garagelens>()->wideFieldOfView = camera->fieldOfView;
  camera->clearFlags = CameraClear::SolidColor;
  camera->backgroundColor = Color(0.06f, 0.07f, 0.11f);
  camera->farClipPlane = 120;
  // Both page fields refer to the same camera object, so moving or hiding it through one shows
  // through the other.
  page.Upgradecam = cam;
  page.Camobj = cam;
}

// A rating bar with its caption and percentage.
void Rating(Transform* parent, double y, const char* caption, Handle<Image>& bar,
            Handle<Text>& text) {
  // The caption and the percentage share a line at height y, and the bar lies 34 below it. The
  // image and the text go back through the two references, which are the page's own fields, so the
  // page can change the values later without searching for the widgets.
  Label("Caption", parent, {20, y}, {160, 36}, caption, 20, UI::kTopLeft, kLabel,
        TextAnchor::MiddleLeft);
  Image* back = UI::CreateImage("Bar", parent, {20, y - 34}, {250, 16},
                                Sprite::Shape(SpriteShape::RoundedRect), kGrey, UI::kTopLeft);
  Image* fill = UI::CreateImage("Fill", &back->transform(), {0, 0}, {250, 16},
                                Sprite::Shape(SpriteShape::RoundedRect), kGold, UI::kLeft);
  // The fill is as large as the grey bar behind it. Its horizontal fill amount, not its size,
  // decides how much gold is seen.
  fill->fillMethod = ImageFill::Horizontal;
  bar = fill;
  text = Label("Percent", parent, {-20, y}, {100, 36}, "0 %", 20, UI::kTopRight, Color::White(),
               TextAnchor::MiddleRight);
}

// The selected bike, on the right as the ratings are on the left: its name, its place in the
// row, its gun, its price or "OWNED", and what a purchase lacks.
void BikePanel(Upgradepage& page, Transform* root) {
  // The texts start empty or at "0" and are handed to the page through its fields, so nothing here
  // depends on which bike is chosen. On a narrow screen this panel and the ratings are centred 160
  // to either side of the middle; at 300 wide each, that leaves 20 between them.
  Image* info = UI::CreateImage("Bikeinfo", root, {-30, 0}, {300, 300},
                                Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kRight);
  Tall(info, {160, 140}, {300, 300}, UI::kBottom);  // a narrow screen: under the bike
  Transform* it = &info->transform();
  page.Bikenametext = Label("Bikename", it, {0, -14}, {280, 40}, "", 28, UI::kTop, kGold);
  page.Bikenumbertext = Label("Bikenumber", it, {0, -56}, {280, 28}, "", 20, UI::kTop, kLabel);
  Label("Guncaption", it, {20, -100}, {100, 30}, "GUN", 20, UI::kTopLeft, kLabel,
        TextAnchor::MiddleLeft);
  page.Guntext = Label("Gun", it, {-20, -100}, {170, 30}, "", 20, UI::kTopRight, Color::White(),
                       TextAnchor::MiddleRight);
  Label("Pricecaption", it, {20, -144}, {100, 30}, "PRICE", 20, UI::kTopLeft, kLabel,
        TextAnchor::MiddleLeft);
  page._Pricetext = Label("Pricetext", it, {-20, -144}, {170, 30}, "0", 24, UI::kTopRight, kGold,
                          TextAnchor::MiddleRight);
  Text* shortfall =
      Label("Shortfall", it, {0, 20}, {270, 70}, "", 20, UI::kBottom, Color(1, 0.5f, 0.45f, 1));
  // The line starts hidden, and the page gets the text itself so that it can both word it and show
  // it.
  shortfall->gameObject().SetActive(false);
  page.Shortfalltext = shortfall;
}

// The one question before coins are spent.
void ConfirmPanel(Upgradepage& page, Transform* root) {
  // The popup is a dark layer stretched over the page with the box as its child, so switching this
  // one object shows or hides the whole question.
  GameObject* popup = CreateObject("Confirmpopup", root);
  popup->AddComponent<Widget>()->Stretch();
  popup->AddComponent<Image>()->color = Color(0, 0, 0, 0.75f);
  Image* box = UI::CreateImage("Box", &popup->transform(), {0, 0}, {600, 260},
                               Sprite::Shape(SpriteShape::RoundedRect), kPanel);
  Transform* b = &box->transform();
  // The question is left blank here because it goes with the purchase being asked about; the page
  // holds the text to fill in.
  page.Confirmtext = Label("Question", b, {0, -30}, {560, 90}, "", 28, UI::kTop);
  // Both buttons keep a plain pointer to the page. In BuildGarage they are created beneath the
  // object that carries the page component, so the page has to stay alive as long as they can be
  // clicked.
  Click("Confirmpurchase", b, {-130, 30}, {220, 70}, "BUY", kGold, UI::kBottom,
        [p = &page] { p->Confirmpurchase(); });
  Click("Cancelpurchase", b, {130, 30}, {220, 70}, "CANCEL", kGrey, UI::kBottom,
        [p = &page] { p->Cancelpurchase(); });
  popup->SetActive(false);
  page.Confirmpopup = popup;
}

// Builds the rider's name and picture form as a hidden panel with its own Profilepage component,
// which takes the clicks and the typed text. page.Alluserimgs must already hold all the profile
// pictures, since they are read by index here.
void ProfilePanel(Upgradepage& page, Transform* root) {
  GameObject* panel = CreateObject("Loginscreen", root);
  panel->AddComponent<Widget>()->Stretch();
  panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.75f);
  // Short enough to leave the play button below it in the clear.
  Image* box = UI::CreateImage("Box", &panel->transform(), {0, 30}, {900, 500},
                               Sprite::Shape(SpriteShape::RoundedRect), kPanel);
  // A narrow screen: the pictures four across, three down, the name under them.
  Tall(box, {0, 20}, {700, 700});
  Transform* b = &box->transform();
  Label("Title", b, {0, -30}, {800, 50}, "YOUR RIDER NAME AND PICTURE", 32, UI::kTop);
  auto* profile = panel->AddComponent<Profilepage>();
  for (int i = 0; i < kProfilePictureCount; ++i) {
    // Six across, centred on the middle: picture 7 is in column 1 of row 1, so x = (1 - 2.5) * 120
    // = -180 and y = 120 - 120 = 0. The row relies on whole-number division, so i / 6 must stay an
    // int expression.
    const double x = (i % 6 - 2.5) * 120.0, y = 120 - (i / 6) * 120.0;
    // The narrow layout counts in fours: the same picture 7 goes to column 3 of row 1, at x = (3 -
    // 1.5) * 120 = 180 and y = 190 - 120 = 70.
    const Vec2 tall{(i % 4 - 1.5) * 120.0, 190 - (i / 4) * 120.0};
    // The chosen picture wears a gold frame behind it.
    Image* frame = UI::CreateImage("Chosen", b, {x, y}, {116, 116},
                                   Sprite::Shape(SpriteShape::RoundedRect), kGold);
    // The frame is moved with its picture in both layouts. At 116 against 100 it shows as a border
    // 8 wide on each side.
    Tall(frame, tall, {116, 116});
    // The frame covers the same spot as the picture button, so it is taken out of hit testing to
    // leave the clicks to the button.
    frame->raycastTarget = false;
    frame->gameObject().SetActive(false);
    // Frames are added in picture order, so entry i belongs to the picture whose button calls
    // Selecteduserpic(i).
    profile->Userpicframes.emplace_back(&frame->gameObject());
    Button* pic = Click("Userpic", b, {x, y}, {100, 100}, "", Color::White(), UI::kCenter,
                        [profile, i] { profile->Selecteduserpic(i); });
    Tall(pic, tall, {100, 100});
    // The button was made plain white, which leaves the picture's own colours untinted.
    if (auto* img = pic->gameObject().GetComponent<Image>()) img->sprite = page.Alluserimgs[i];
  }
  Image* field_bg = UI::CreateImage("Namefield", b, {0, -90}, {420, 60},
                                    Sprite::Shape(SpriteShape::RoundedRect), Color::White());
  Tall(field_bg, {0, -160}, {420, 60});
  // The input field sits on the white box itself, and the typed text and the grey hint are two
  // labels at the same place within it.
  auto* field = field_bg->gameObject().AddComponent<InputField>();
  field->characterLimit = kNameLimit;
  field->textComponent = Label("Text", &field_bg->transform(), {0, 0}, {400, 56}, "", 28,
                               UI::kCenter, Color(0.1f, 0.1f, 0.12f));
  field->placeholder = Label("Placeholder", &field_bg->transform(), {0, 0}, {400, 56},
                             "type your name", 24, UI::kCenter, kGrey);
  profile->_Inputfieldref = field;
  // The wording is fixed, and the profile page is given the object and not the text, so it can
  // only show or hide this message. Changing the shortest name allowed means changing this
  // sentence too.
  Text* v = Label("Validationtext", b, {0, -140}, {700, 36}, "Use at least 4 letters", 22,
                  UI::kCenter, kRed);
  Tall(v, {0, -215}, {640, 36});
  profile->Validationtext = &v->gameObject();
  Click("Continuebuttonclicked", b, {0, 30}, {260, 64}, "CONTINUE", kGreen, UI::kBottom,
        [profile] { profile->Continuebuttonclicked(); });
  v->gameObject().SetActive(false);
  // The panel is hidden last, once its widgets are built and linked.
  panel->SetActive(false);
  page.Loginscreen = panel;
}

// Makes one hidden full-screen loading page and returns its root. BuildGarage calls it twice, for
// the plain screen and for the one with the opponents, so a change here shows on both.
GameObject* Loadingscreen(const char* name, Transform* canvas) {
  GameObject* set = CreateObject(name, canvas);
  set->AddComponent<Widget>()->Stretch();
  set->AddComponent<Image>()->color = Color(0.02f, 0.02f, 0.04f, 1);
  Label("Text", &set->transform(), {0, 120}, {600, 60}, "LOADING...", 40, UI::kBottom);
  Image* back = UI::CreateImage("Bar", &set->transform(), {0, 70}, {600, 20},
                                Sprite::Shape(SpriteShape::RoundedRect), kGrey, UI::kBottom);
  Image* fill = UI::CreateImage("Fill", &back->transform(), {0, 0}, {600, 20},
                                Sprite::Shape(SpriteShape::RoundedRect), kGreen, UI::kLeft);
  fill->fillMethod = ImageFill::Horizontal;
  // The bar component sits on the screen's root, so it is switched on and off together with the
  // screen, and it reaches the fill and the percentage through these two fields.
  auto* bar = set->AddComponent<Loadingbar>();
  bar->Fill = fill;
  bar->Percent =
      Label("Percent", &back->transform(), {0, -30}, {200, 30}, "0 %", 20, UI::kBottom, kLabel);
  set->SetActive(false);
  return set;
}

// Adds the two riders to a screen made by Loadingscreen. Names are left empty and both pictures
// start as the first profile picture, so page.Alluserimgs must not be empty; the page gets the
// widgets to fill in later.
void Versusscreen(Upgradepage& page, GameObject* set) {
  Transform* t = &set->transform();
  Label("Versus", t, {0, 40}, {200, 100}, "VS", 72, UI::kCenter, kGold);
  for (int side = 0; side < 2; ++side) {
    // The player stands on the left and the opponent on the right. On a narrow screen the scaling
    // below turns 330 into 330 * 180 / 330 = 180, and the names shrink to 320 so that they keep 40
    // between them.
    const double x = side == 0 ? -330 : 330;
    Image* img = UI::CreateImage(side == 0 ? "Playerimg" : "AIplayerimg", t, {x, 80}, {220, 220},
                                 page.Alluserimgs[0]);
    Text* name = Label(side == 0 ? "Playername" : "AIplayername", t, {x, -80}, {360, 50}, "", 32,
                       UI::kCenter);
    Tall(img, {x * 180 / 330, 80}, {220, 220});  // a narrow screen: closer together
    Tall(name, {x * 180 / 330, -80}, {320, 50});
    if (side == 0) {
      page.Playerimg = img;
      page.Playername = name;
    } else {
      page.AIplayerimg = img;
      page.AIplayername = name;
    }
  }
}

}  // namespace

// The list is built on the first call and shared from then on. BuildGarage assigns it to the
// page's own list, so changing that list leaves this one alone.
const std::vector<std::string>& OpponentNames() {
  static const std::vector<std::string> names = {
      "Rustclaw",  "Vex Marlo", "Kite Ardan",    "Nova Quill", "Brakk",    "Dessa Flint",
      "Ozzo Venn", "Juno Rask", "Tarn Holloway", "Pike Orrin", "Sable Ro", "Cinder Jax",
  };
  return names;
}

// The order matters: the bike lists and the pictures are filled first, because ProfilePanel and
// Versusscreen read the pictures. Widgets come after, each stored in the page field that the
// page's methods use.
Upgradepage* BuildGarage(Transform* canvas, Menupage&) {
  PageAnimator* anim = nullptr;
  GameObject* pageobj = Page("Upgradepage", canvas, &anim);
  auto* page = pageobj->AddComponent<Upgradepage>();
  page->Setanim = anim;
  for (int n = 1; n <= kBikeCount; ++n) {
    // A bike without a table row still adds an entry to each list: price 0, no name, a Vulcan and
    // default ratings. That keeps the four lists the same length, with bike n at index n - 1 in
    // each.
    const BikeRow* row = BikeRowFor(n);
    page->Bikescosts.push_back(row ? row->price : 0);
    page->Bikenames.push_back(row ? row->name : std::string());
    page->UpgradeVehicleFireType.push_back(row ? row->gun : WeaponKind::Vulcan);
    page->Upgradevehicles.push_back(
        row ? Upgradepage::Vehicles{row->Suspension, row->Speed, row->Powerr}
            : Upgradepage::Vehicles{});
  }
  // Pictures are drawn once here and reused by the profile panel and the versus screen.
  for (int i = 0; i < kProfilePictureCount; ++i) page->Alluserimgs.push_back(ProfilePicture(i));
  page->Alluernames = OpponentNames();
  Stage(*page);
  BuildShotPool();

  Transform* t = &pageobj->transform();
  page->Availablecahtext = Coins(t);
  Click("Backbuttonclicked", t, {24, -24}, {150, 56}, "BACK", kGrey, UI::kTopLeft,
        [page] { page->Backbuttonclicked(); });
  Click("ShowMenunow", t, {190, -24}, {150, 56}, "MENU", kGrey, UI::kTopLeft,
        [page] { page->ShowMenunow(); });

  Image* info = UI::CreateImage("Ratings", t, {30, 0}, {300, 300},
                                Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kLeft);
  Tall(info, {-160, 140}, {300, 300}, UI::kBottom);  // a narrow screen: under the bike
  Transform* it = &info->transform();
  Label("Heading", it, {0, -14}, {280, 40}, "RATINGS", 26, UI::kTop, kGold);
  // The three ratings are 76 apart. A caption and its bar take 50 of that, 34 down to the bar and
  // 16 for its height, which leaves 26 before the next caption.
  Rating(it, -64, "SPEED", page->Assignspeed, page->AssignspeedTxt);
  Rating(it, -140, "SUSPENSION", page->Assignsuspension, page->AssignsuspensionTxt);
  Rating(it, -216, "POWER", page->AssignPower, page->AssignPowerTxt);

  Button* prev = Click("Prevbuttonclicked", t, {40, 0}, {90, 90}, "", Color::White(), UI::kLeft,
                       [page] { page->Prevbuttonclicked(); });
  prev->transform().SetLocalPosition({380, 0, 0});
  Button* next = Click("Nextbuttonclicked", t, {-40, 0}, {90, 90}, "", Color::White(), UI::kRight,
                       [page] { page->Nextbuttonclicked(); });
  next->transform().SetLocalPosition({-380, 0, 0});
  // A narrow screen: at its edges, over the bike.
  Tall(prev, {20, 0}, {90, 90}, UI::kLeft);
  Tall(next, {-20, 0}, {90, 90}, UI::kRight);
  // Each entry ties a button to its arrow shape and to the page field that should hold its image.
  // The field is given by address so that the loop can assign to the page and not to a copy.
  for (auto [b, shape, field] : {std::tuple{prev, SpriteShape::ArrowLeft, &page->Previousbutton},
                                 std::tuple{next, SpriteShape::ArrowRight, &page->Nextbutton}}) {
    auto* img = b->gameObject().GetComponent<Image>();
    // The buttons were made without a caption and in white, so the arrow shape and the gold colour
    // set here are all that marks them.
    img->sprite = Sprite::Shape(shape);
    img->color = kGold;
    *field = img;
  }

  BikePanel(*page, t);
  // This button only opens the question through Askpurchase; Confirmpurchase is wired to the
  // popup's own BUY button. It has the same place and size as PLAY below, so the page keeps both
  // objects and must show no more than one at a time.
  Button* buy = Click("Purchasebikenow", t, {0, 40}, {320, 80}, "BUY", kGold, UI::kBottom,
                      [page] { page->Askpurchase(); });
  page->Buytbutton = &buy->gameObject();
  Button* play = Click("Playbuttonclicked", t, {0, 40}, {320, 80}, "PLAY", kGreen, UI::kBottom,
                       [page] { page->Playbuttonclicked(); });
  page->Playbutton = &play->gameObject();
  page->Firstfocus = play;

  ConfirmPanel(*page, t);
  ProfilePanel(*page, t);
  // Both loading screens are children of the canvas and not of the page, so they can stay up when
  // the page object is switched off.
  page->Loadingset = Loadingscreen("Loadingset", canvas);
  GameObject* versus = Loadingscreen("Multiplayerloadingset", canvas);
  // The riders are added after Loadingscreen has already hidden the screen, so they come into view
  // only when it is switched on.
  Versusscreen(*page, versus);
  page->Multiplayerloadingset = versus;
  return page;
}

}  // namespace ts::content
