// SPDX-License-Identifier: MIT
// The day-or-night and traffic page: four choices (day or night, one-way or two-way traffic),
// each going on to the garage.
#pragma once

#include "menu/menupanel.h"
#include "platform/handle.h"

namespace ts {

class Daynightmodeselection : public Menupanel {
 public:
  static Handle<Daynightmodeselection> Obj;

  // Scene settings, set by the builder.
  Handle<GameObject> Daymodeoneway, Daymodetwoway, Nightmodeoneway, Nightmodetwoway;

  Daynightmodeselection();
  void Awake() override;

  void Daynightpopup();
  void DaynightpopDown();
  // status: 0 day, 1 night.
  void Onewayclicked(int status);
  void Twowayclicked(int status);
  void Showmodespage();
  void Daymodeselected() {}
  void Nightmodeselected() {}

 protected:
  void Backkey() override { Showmodespage(); }
};

}  // namespace ts
