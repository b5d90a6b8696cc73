// SPDX-License-Identifier: MIT
// Key hints as the player has the keys bound: the help card and the race's hints read the live
// bindings, so a rebound key shows as bound and a pad button by the pad's own name.
#pragma once

#include <string>
#include <string_view>

namespace ts {

// A key as its cap reads ("Shift", "Left", "Esc"), from its name in the bindings ("LeftShift").
std::string Keycap(std::string_view key_name);
// The key bound to a race action ("Fire" -> "Space"), with its pad button when one is bound
// ("Space / A"); "-" when neither is.
std::string Keyhint(std::string_view action);
// The help card's lines.
std::string Helpcardtext();
// The camera hint's line ("Try another view (C)").
std::string Camerahinttext();

}  // namespace ts
