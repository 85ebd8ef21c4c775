// Which presented frames a window must be sent: the first, any whose pixels or window size
// differ from the one shown, and the next half second's after the window's contents were
// spoilt; rows with padding past their pixels never make a frame differ.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/Kovan_DesktopShownFrame.h"

namespace {

constexpr uint32_t kShownWidth = 4;
constexpr uint32_t kShownHeight = 3;
constexpr uint32_t kShownPitch = 20;  // four bytes of padding after each row

// One present: the frame's pixels (a value and where it is changed), the window's width,
// and whether it must be shown.
struct ShownPresent {
  const char* name;
  uint32_t changedByte;  // 0: none; else the byte offset set to 0x7F
  uint8_t padding;
  int32_t windowWidth;
  bool shown;
};

std::vector<uint8_t> ShownFramePixels(const ShownPresent& present) {
  std::vector<uint8_t> pixels(kShownPitch * kShownHeight, 0x20);
  for (uint32_t y = 0; y < kShownHeight; ++y) {
    for (uint32_t x = kShownWidth * 4; x < kShownPitch; ++x) pixels[y * kShownPitch + x] = present.padding;
  }
  if (present.changedByte != 0) pixels[present.changedByte] = 0x7F;
  return pixels;
}

TEST(DesktopShownFrame, OnlyFramesThatChangeTheWindowAreShown) {
  const ShownPresent presents[] = {
      {"the first frame", 0, 0, 1600, true},
      {"the same frame again", 0, 0, 1600, false},
      {"only the padding differs", 0, 9, 1600, false},
      {"one byte of the last row", 2 * kShownPitch + 15, 0, 1600, true},
      {"that frame again", 2 * kShownPitch + 15, 0, 1600, false},
      {"back to the first", 0, 0, 1600, true},
      {"the window resized", 0, 0, 1280, true},
      {"then unchanged", 0, 0, 1280, false},
  };
  Kovan_DesktopShownFrame onScreen;
  uint64_t shown = 0;
  for (const ShownPresent& present : presents) {
    const std::vector<uint8_t> pixels = ShownFramePixels(present);
    EXPECT_EQ(onScreen.Differs({pixels.data(), kShownWidth, kShownHeight, kShownPitch}, present.windowWidth, 900), present.shown)
        << present.name;
    shown += present.shown ? 1 : 0;
  }
  EXPECT_EQ(onScreen.ShownFrames(), shown);
  EXPECT_EQ(onScreen.UnchangedFrames(), std::size(presents) - shown);
}

TEST(DesktopShownFrame, ASpoiltWindowIsShownItsNextFramesWhateverTheyHold) {
  Kovan_DesktopShownFrame onScreen;
  const std::vector<uint8_t> pixels(kShownPitch * kShownHeight, 0x20);
  const Kovan_DesktopFrameView frame{pixels.data(), kShownWidth, kShownHeight, kShownPitch};
  ASSERT_TRUE(onScreen.Differs(frame, 1600, 900));
  ASSERT_FALSE(onScreen.Differs(frame, 1600, 900));
  onScreen.Forget();
  for (int32_t i = 0; i < Kovan_DesktopShownFrame::kShownAfterSpoilt; ++i) {
    EXPECT_TRUE(onScreen.Differs(frame, 1600, 900)) << "frame " << i << " after the window was spoilt";
  }
  EXPECT_FALSE(onScreen.Differs(frame, 1600, 900));
}

TEST(DesktopShownFrame, AFrameOfAnotherSizeOrWithoutPixelsIsShown) {
  Kovan_DesktopShownFrame onScreen;
  const std::vector<uint8_t> pixels(kShownPitch * kShownHeight, 0x20);
  ASSERT_TRUE(onScreen.Differs({pixels.data(), kShownWidth, kShownHeight, kShownPitch}, 1600, 900));
  // The same bytes read as fewer rows are another frame.
  EXPECT_TRUE(onScreen.Differs({pixels.data(), kShownWidth, kShownHeight - 1, kShownPitch}, 1600, 900));
  EXPECT_TRUE(onScreen.Differs({nullptr, kShownWidth, kShownHeight, kShownPitch}, 1600, 900));
}

}  // namespace
