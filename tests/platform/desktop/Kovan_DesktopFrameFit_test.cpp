// A frame shown in a window of another size: which rectangle it fills (full width or
// full height, bars split evenly), which source pixel each window pixel shows, and the
// bars left black.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/desktop/Kovan_DesktopFrameFit.h"

namespace {

struct FitCase {
  const char* name;
  int32_t frameWidth, frameHeight, windowWidth, windowHeight;
  Kovan_DesktopFitRect expected;
};

TEST(DesktopFrameFit, TheFrameKeepsItsShapeCentredInTheWindow) {
  const FitCase cases[] = {
      {"same size", 1280, 720, 1280, 720, {0, 0, 1280, 720}},
      {"same shape, larger", 1280, 720, 1600, 900, {0, 0, 1600, 900}},
      {"taller window: letterbox", 1280, 720, 1600, 1000, {0, 50, 1600, 900}},
      {"wider window: pillarbox", 1280, 720, 1600, 720, {160, 0, 1280, 720}},
      {"odd bar pixel goes right", 4, 4, 7, 4, {1, 0, 4, 4}},
      {"smaller window", 1280, 720, 640, 480, {0, 60, 640, 360}},
      {"no frame", 0, 720, 1600, 900, {0, 0, 0, 0}},
      {"no window", 1280, 720, 1600, 0, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases) {
    const Kovan_DesktopFitRect fit = Kovan_Desktop_FitFrame(c.frameWidth, c.frameHeight, c.windowWidth, c.windowHeight);
    EXPECT_EQ(fit.x, c.expected.x) << c.name;
    EXPECT_EQ(fit.y, c.expected.y) << c.name;
    EXPECT_EQ(fit.width, c.expected.width) << c.name;
    EXPECT_EQ(fit.height, c.expected.height) << c.name;
  }
}

// Pixel value of source (x, y): unique, with an alpha that must pass through untouched.
uint32_t SourcePixel(uint32_t x, uint32_t y) { return 0x10000000u | (y << 8) | x; }

TEST(DesktopFrameFit, EachWindowPixelShowsTheSourcePixelUnderItsCentre) {
  // 3 x 2 into 7 x 4: the fitted rectangle is 6 x 4 at (0, 0), one black column right.
  constexpr uint32_t kWidth = 3, kHeight = 2, kPitch = 16;  // rows padded past their 12 bytes
  std::vector<uint8_t> bytes(kPitch * kHeight, 0xEE);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t pixel = SourcePixel(x, y);
      std::memcpy(&bytes[y * kPitch + x * 4], &pixel, 4);
    }
  }
  std::vector<uint32_t> window;
  Kovan_Desktop_ScaleFrame(Kovan_DesktopFrameView{bytes.data(), kWidth, kHeight, kPitch}, 7, 4, &window);
  ASSERT_EQ(window.size(), 28u);
  const uint32_t columns[6] = {0, 0, 1, 1, 2, 2};
  const uint32_t rows[4] = {0, 0, 1, 1};
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 6; ++x) EXPECT_EQ(window[y * 7 + x], SourcePixel(columns[x], rows[y])) << x << "," << y;
    EXPECT_EQ(window[y * 7 + 6], 0xFF000000u) << "bar in row " << y;
  }
}

TEST(DesktopFrameFit, UnevenRatiosSampleWithoutSkippingTheLastPixel) {
  // 3 pixels over 5 (a 5 x 1 strip at the top of a 5 x 2 window): centres 0.3, 0.9,
  // 1.5, 2.1 and 2.7 of the source.
  const uint32_t source[3] = {SourcePixel(0, 0), SourcePixel(1, 0), SourcePixel(2, 0)};
  std::vector<uint32_t> window;
  Kovan_Desktop_ScaleFrame(Kovan_DesktopFrameView{reinterpret_cast<const uint8_t*>(source), 3, 1, 12}, 5, 2, &window);
  constexpr uint32_t kBar = 0xFF000000u;
  const std::vector<uint32_t> expected = {source[0], source[0], source[1], source[2], source[2],
                                          kBar,      kBar,      kBar,      kBar,      kBar};
  EXPECT_EQ(window, expected);
}

}  // namespace
