// SPDX-License-Identifier: MIT
#include "content/race_tables.h"

namespace ts::content {

const RaceLook& DayLook() {
  static const RaceLook look{Color(0.42f, 0.45f, 0.52f),
                             Color::Bytes(178, 205, 230),
                             Color(1.0f, 0.96f, 0.88f),
                             0.95,
                             80,
                             700};
  return look;
}

const RaceLook& NightLook() {
  static const RaceLook look{Color(0.07f, 0.08f, 0.13f),
                             Color::Bytes(20, 24, 42),
                             Color(0.45f, 0.55f, 0.9f),
                             0.2,
                             30,
                             320};
  return look;
}

}  // namespace ts::content
