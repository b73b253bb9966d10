#pragma once
// Screens are laid out in twips, as their users know them, at 15 twips a pixel.

namespace app {

constexpr int kTwipsPerPixel = 15;
constexpr int tw(int twips) { return twips / kTwipsPerPixel; }

} // namespace app
