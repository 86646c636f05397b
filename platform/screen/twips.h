#pragma once
// Twips (1/1440 inch), the unit of every stored position and size on a window
// or a control surface, and the screen's pixels: 15 twips to the pixel.

namespace vorpa {

inline constexpr int kTwipsPerPixel = 15;

// The nearest pixel; with an odd number of twips to the pixel no count of
// twips falls halfway, and a negative place (a window wider than the screen,
// centred) mirrors a positive one.
constexpr int TwipsToPixels(int twips) {
  constexpr int kHalf = kTwipsPerPixel / 2;
  return twips >= 0 ? (twips + kHalf) / kTwipsPerPixel : -((kHalf - twips) / kTwipsPerPixel);
}

constexpr int PixelsToTwips(int pixels) {
  return pixels * kTwipsPerPixel;
}

}  // namespace vorpa
