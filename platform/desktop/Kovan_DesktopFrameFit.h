#pragma once
// A presented frame shown in a window of another size: scaled by whole pixels' nearest
// sample to the largest rectangle of the frame's own shape that the window holds,
// centred, with black bars on the two sides left over (letterbox or pillarbox).

#include <cstdint>
#include <vector>

struct Kovan_DesktopFitRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Where a frame of frameWidth x frameHeight goes in a window of windowWidth x
// windowHeight: the full width when the window is as wide as the frame's shape or
// taller, else the full height; the other side rounded down, the bars split evenly
// (the odd pixel goes to the right or the bottom). Empty when any size is not positive.
Kovan_DesktopFitRect Kovan_Desktop_FitFrame(int32_t frameWidth, int32_t frameHeight, int32_t windowWidth,
                                           int32_t windowHeight);

// 32-bit pixels (B, G, R, A in memory), rows `pitch` bytes apart.
struct Kovan_DesktopFrameView {
  const uint8_t* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;
};

// Fills `window` (windowWidth x windowHeight pixels, rows packed) with the frame fitted
// as above: target pixel (x, y) of the fitted rectangle shows the source pixel under its
// centre, floor((2x + 1) * frameWidth / (2 * fittedWidth)) and the same for y; the
// rest is opaque black.
void Kovan_Desktop_ScaleFrame(const Kovan_DesktopFrameView& frame, int32_t windowWidth, int32_t windowHeight,
                              std::vector<uint32_t>* window);
