#include "content/race_tables.h"

namespace ts::content {

const std::array<BikeLook, kBikeCount>& BikeTable() {
  // Bike 1 keeps the class default of 50; later bikes in the garage are faster.
  static const std::array<BikeLook, kBikeCount> table = {{
      {"Street Fifty", 50, Color::Bytes(190, 30, 25), Color::Bytes(40, 40, 44), 1.4},
      {"Cobalt", 52, Color::Bytes(30, 80, 190), Color::Bytes(220, 220, 225), 1.4},
      {"Lime Dart", 54, Color::Bytes(120, 200, 40), Color::Bytes(30, 30, 30), 1.45},
      {"Sunburst", 56, Color::Bytes(240, 170, 20), Color::Bytes(60, 30, 10), 1.45},
      {"Night Owl", 58, Color::Bytes(30, 30, 38), Color::Bytes(200, 60, 200), 1.5},
      {"Glacier", 60, Color::Bytes(210, 235, 245), Color::Bytes(40, 110, 170), 1.5},
      {"Ember", 62, Color::Bytes(220, 80, 20), Color::Bytes(25, 25, 25), 1.5},
      {"Viper", 64, Color::Bytes(20, 150, 90), Color::Bytes(230, 200, 40), 1.55},
      {"Thunder", 66, Color::Bytes(90, 40, 170), Color::Bytes(240, 240, 90), 1.55},
      {"Sandstorm", 68, Color::Bytes(200, 170, 110), Color::Bytes(90, 60, 30), 1.6},
      {"Crimson King", 70, Color::Bytes(150, 10, 30), Color::Bytes(220, 180, 60), 1.6},
      {"Steel Shark", 72, Color::Bytes(120, 130, 140), Color::Bytes(20, 160, 220), 1.6},
      {"Phantom", 74, Color::Bytes(245, 245, 245), Color::Bytes(200, 20, 20), 1.65},
      {"Inferno", 77, Color::Bytes(255, 90, 0), Color::Bytes(255, 220, 0), 1.65},
      {"Storm Rider", 80, Color::Bytes(10, 40, 90), Color::Bytes(0, 230, 255), 1.7},
  }};
  return table;
}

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
