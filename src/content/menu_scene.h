// SPDX-License-Identifier: MIT
// The loader (scene 0) and the menu scene ("Menu"): the pages, the garage and its bike row.
#pragma once

#include <string>
#include <vector>

namespace ts {
class Transform;
class Upgradepage;
class Menupage;
class Settingspage;
}  // namespace ts

namespace ts::content {

// Scene 0: the publisher layer, which offers the welcome gift and opens "Menu".
void BuildLoaderScene();
// The menu scene: main menu, mode page, mission list, day-and-night page, settings, garage.
void BuildMenuScene();
// The garage page and its 3D row of bikes (menu_garage.cpp).
Upgradepage* BuildGarage(Transform* canvas, Menupage& menu);

// The settings page's tabs and rows on `page` (menu_settings.cpp).
void BuildSettingsPage(Settingspage* p, Transform* page);

// The invented names the head-to-head opponent is drawn from.
const std::vector<std::string>& OpponentNames();

}  // namespace ts::content
