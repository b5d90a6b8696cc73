// SPDX-License-Identifier: MIT
// The traffic content has the structure the spawner and the vehicles rely on.
#include <algorithm>

#include "content/design_tables.h"
#include "core/playerhealthhandler.h"
#include "platform/render.h"
#include "traffic/checkbooster.h"
#include "traffic/coinset.h"
#include "traffic_fixture.h"

namespace ts::testing {
namespace {

class ContentTest : public TrafficTest {};

TEST_F(ContentTest, EveryVehicleModelHasItsParts) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(content::VehicleRowFor(n));
    const content::VehicleRow& m = *content::VehicleRowFor(n);
    GameObject* root =
        Instantiate("Prefabs/Vehicle" + std::to_string(n), {0, 0, 100.0 * n}, Quat::Identity());
    ASSERT_TRUE(root);
    ASSERT_GT(root->transform().childCount(), 0);
    // The instantiated root is only a holder: the car and its body sit on the first child, which
    // is why the child count is asserted first.
    GameObject& first = root->transform().GetChild(0)->gameObject();
    auto* car = first.GetComponent<MovingAICar>();
    ASSERT_TRUE(car);
    EXPECT_TRUE(first.GetComponent<Rigidbody>());
    ASSERT_TRUE(car->Bodyobj);
    EXPECT_EQ(car->Bodyobj->layer(), 12);
    EXPECT_EQ(car->Bodyobj->tag(), "AI");
    auto* body = car->Bodyobj->GetComponent<BoxCollider>();
    ASSERT_TRUE(body);
    EXPECT_LT(body->size().x, 2.0);  // lanes two apart never touch
    // Pointers to the members let the loop test the car's own references instead of copies.
    for (auto* w :
         {&car->FrontLeftWheel, &car->FrontRightWheel, &car->RearLeftWheel, &car->RearRightWheel}) {
      ASSERT_TRUE(*w);
      EXPECT_EQ((*w)->gameObject().layer(), 14);
    }
    for (auto* w : {&car->FrontwheelL, &car->FrontwheelR, &car->RearwheelL, &car->RearwheelR})
      EXPECT_TRUE(*w);
    ASSERT_TRUE(car->Raycastobj);
    // The ray's origin must lie more than half a body length ahead of the root, so that it starts
    // beyond the car's own nose. For model 3 with a body 4 long, that is past z = 302.
    EXPECT_GT(car->Raycastobj->transform().position().z, 100.0 * n + body->size().z / 2);
    ASSERT_TRUE(car->Scoretriggerobj);
    EXPECT_EQ(car->Scoretriggerobj->tag(), "Scoretrigger");
    EXPECT_TRUE(car->Scoretriggerobj->GetComponent<BoxCollider>()->isTrigger());
    // The trigger's name is what tells a heavy vehicle: it must contain "Heavy" exactly when the
    // design row says so.
    EXPECT_EQ(car->Scoretriggerobj->name().find("Heavy") != std::string::npos, m.heavy);
    EXPECT_FALSE(car->CarBodyMaterial.empty());
    EXPECT_TRUE(car->CarBody);
    EXPECT_TRUE(car->Thisaudio);
    EXPECT_TRUE(car->Vehiclesound);
    // Compared with the row and not just required, so a siren or ramp too many fails as well as a
    // missing one.
    EXPECT_EQ(static_cast<bool>(car->Siresound), m.siren);
    EXPECT_EQ(static_cast<bool>(car->Rampobj), m.ramp);
    EXPECT_TRUE(car->Nightmodeobj);
    EXPECT_TRUE(car->Brakelights[0] && car->Brakelights[1]);
  }
  // Police cars carry sirens; two models carry ramps.
  int sirens = 0, ramps = 0;
  // Each flag adds 1 when set. Without these totals, a table with no siren or ramp at all would
  // still agree with its models above.
  for (int n = 1; n <= content::kVehicleModelCount; ++n) {
    sirens += content::VehicleRowFor(n)->siren;
    ramps += content::VehicleRowFor(n)->ramp;
  }
  EXPECT_GE(sirens, 1);
  EXPECT_GE(ramps, 1);
}

TEST_F(ContentTest, NightLightsShowOnlyInNightRaces) {
  for (bool night : {false, true}) {
    // Set before the vehicle is made, so that the lights are checked as they are straight after
    // creation.
    Menupage::Nightmode = night;
    GameObject* root =
        Instantiate("Prefabs/Vehicle5", {0, 0, night ? 50.0 : 0.0}, Quat::Identity());
    auto* car = root->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
    EXPECT_EQ(car->Nightmodeobj->activeSelf(), night);
  }
}

// The rearmost face of a renderer's box along z, in the world (the vehicles face +z).
double RearFace(GameObject& o) {
  const auto* r = o.GetComponent<MeshRenderer>();
  // The box's lowest corner is the rear one only while the object is not turned round. The object
  // must have a mesh renderer.
  return o.transform().TransformPoint(r->mesh()->boundsMin()).z;
}

TEST_F(ContentTest, TailBarSitsBehindTheBrakeLampsNotOnTheirFace) {
  Menupage::Nightmode = true;
  for (int n = 1; n <= content::kVehicleModelCount; ++n) {
    SCOPED_TRACE(n);
    GameObject* root =
        Instantiate("Prefabs/Vehicle" + std::to_string(n), {0, 0, 100.0 * n}, Quat::Identity());
    auto* car = root->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
    Transform* bar = car->Nightmodeobj->transform().Find("Taillights");
    ASSERT_TRUE(bar);
    // The vehicles face +z, so further back means a smaller z. With a lamp's rear face at -2.00
    // the bar's must be below -2.01; faces in one plane would fail.
    for (const auto& lamp : car->Brakelights)
      EXPECT_LT(RearFace(bar->gameObject()), RearFace(lamp->gameObject()) - 0.01);
  }
  // The flag is static and outlives the vehicles made here, so it is put back by hand.
  Menupage::Nightmode = false;
}

TEST_F(ContentTest, ObstacleGroupsLeaveALaneOpenAndMarkEveryPiece) {
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    GameObject* g =
        Instantiate("ObstacleType" + std::to_string(k), {0, 0, 1000.0 * k}, Quat::Identity());
    ASSERT_TRUE(g);
    int pieces = 0, hints = 0;
    std::vector<std::pair<double, double>> blocked;
    for (int i = 0; i < g->transform().childCount(); ++i) {
      GameObject& c = g->transform().GetChild(i)->gameObject();
      if (c.CompareTag("barricade") || c.CompareTag("barrel")) {
        ++pieces;
        const double x = c.transform().position().x;
        // A piece blocks 1 to each side of its centre, whatever its z. Pieces at different depths
        // therefore add up, and the gap found below runs straight through the whole group.
        blocked.push_back({x - 1, x + 1});
      } else if (c.CompareTag("ObstacleHint")) {
        ++hints;
        // The hint's top edge is its centre plus half its height: a box 2 high centred at 1.5 just
        // reaches 2.5.
        EXPECT_GE(c.transform().position().y + c.GetComponent<BoxCollider>()->size().y / 2, 2.5);
      }
    }
    EXPECT_GT(pieces, 0);
    EXPECT_EQ(hints, pieces);
    // Somewhere across the band a bike-wide gap stays open.
    bool open = false;
    // Tries centres 0.1 apart for a bike 1 wide and stops at the first free one. A piece at x = 2
    // blocks 1 to 3: centre 0.4 reaches 0.9 and is free of it, centre 0.6 reaches 1.1 and is not.
    for (double x = -4.6; x <= 4.6 && !open; x += 0.1)
      open = std::none_of(blocked.begin(), blocked.end(),
                          [&](auto r) { return x + 0.5 > r.first && x - 0.5 < r.second; });
    EXPECT_TRUE(open);
  }
}

TEST_F(ContentTest, PickupsAndHealthBar) {
  GameObject* bar = Instantiate("PlayerHealth");
  auto* hb = bar->GetComponent<PlayerHealthHandler>();
  ASSERT_TRUE(hb && hb->PlayerHealthBar);
  hb->SetHealthBar(40);
  // Health is shown as a share of 100 in the bar's x scale, so 40 gives 0.4.
  EXPECT_DOUBLE_EQ(hb->PlayerHealthBar->transform().localScale().x, 0.4);

  auto* row = Instantiate("Coinset", {0, 0, 300}, Quat::Identity())->GetComponent<Coinset>();
  ASSERT_TRUE(row);
  ASSERT_GE(row->Allcoins.size(), 2u);
  // Coins and animators are parallel lists, with a coin and its animator at the same index.
  EXPECT_EQ(row->Allcoins.size(), row->Allanimators.size());
  for (auto& c : row->Allcoins) EXPECT_EQ(c->tag(), "Coin");
  EXPECT_TRUE(row->_Coinsetrigidbody);

  auto* booster =
      Instantiate("Booster", {0, 1, 300}, Quat::Identity())->GetComponent<Checkbooster>();
  ASSERT_TRUE(booster && booster->Boosterobj && booster->Magnetobj &&
              booster->_Currentboosterrigidbody);

  GameObject* coin = Instantiate("Coinobj");
  // Tagged differently from the coins of a row, which are "Coin", so a tag test can tell the two
  // apart.
  EXPECT_EQ(coin->tag(), "Dummycoin");
  EXPECT_TRUE(coin->GetComponent<Collider>()->isTrigger());
}

}  // namespace
}  // namespace ts::testing
