// The shared screen quad's setters: clipping that keeps the texture mapping (as numbers
// and as pixels), the corner colours' argument order and what a draw with reset keeps.

#include "tests/render/texture_fixture.h"

namespace {

// Checks the screen quad first as numbers, straight after its setters, and then as pixels read
// back from a drawn frame. A clip case pairs a rectangle, its texture area and the clip edges
// (left, top, right, bottom) with the four corners expected from them. Corners run round the
// rectangle from the top left: top right, bottom right, bottom left. The pixel tests need a device
// and a begun frame before they draw.
struct ClipCase {
  const char* name;
  float x, y, width, height;
  float u, v, uWidth, vHeight;
  float clip[4];
  float expectX[4], expectY[4], expectU[4], expectV[4];
};

Kovan_Render_ScreenQuad Clipped(const ClipCase& c) {
  Kovan_Render_ScreenQuad quad;
  // The texture area has to be set first, because clipping trims the coordinates already in the
  // quad. For x -10 and width 20 cut at 0, half the width goes and u starts at 0.5 instead of 0.
  quad.SetUVRect(c.u, c.v, c.uWidth, c.vHeight);
  quad.SetRectClipped(c.x, c.y, c.width, c.height, c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
  return quad;
}

class SetRectClippedTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SetRectClippedTest, CornersAndTextureCoordinates) {
  const ClipCase& c = GetParam();
  const Kovan_Render_ScreenQuad quad = Clipped(c);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(quad.corners[i].x, c.expectX[i]) << c.name << " corner " << i;
    EXPECT_FLOAT_EQ(quad.corners[i].y, c.expectY[i]) << c.name << " corner " << i;
    EXPECT_NEAR(quad.corners[i].u, c.expectU[i], 1e-6) << c.name << " corner " << i;
    EXPECT_NEAR(quad.corners[i].v, c.expectV[i], 1e-6) << c.name << " corner " << i;
  }
}

// In the second case 15 of 20 units remain across and 5 of 10 down, so u ends at 0.75 and v at
// 0.5. Test names are built from the index because GoogleTest does not accept the spaces in the
// case texts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetRectClippedTest,
    ::testing::Values(
        ClipCase{"half out on the left keeps the right half of the texture",
                 -10, 0, 20, 10, 0, 0, 1, 1, {0, 0, 100, 100},
                 {0, 10, 10, 0}, {0, 0, 10, 10}, {0.5f, 1, 1, 0.5f}, {0, 0, 1, 1}},
        ClipCase{"cut at the bottom right", 0, 0, 20, 10, 0, 0, 1, 1, {0, 0, 15, 5},
                 {0, 15, 15, 0}, {0, 0, 5, 5}, {0, 0.75f, 0.75f, 0}, {0, 0, 0.5f, 0.5f}},
        ClipCase{"wholly outside becomes zeros", 0, 0, 20, 10, 0, 0, 1, 1, {30, 0, 40, 10},
                 {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        ClipCase{"zero-wide texture area divides by nothing", 0, 0, 20, 10, 0.5f, 0, 0, 1, {10, 0, 100, 100},
                 {10, 20, 20, 10}, {0, 0, 10, 10}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 1, 1}},
        ClipCase{"wholly inside stays as it was", 5, 5, 20, 10, 0.25f, 0, 0.5f, 1, {0, 0, 100, 100},
                 {5, 25, 25, 5}, {5, 5, 15, 15}, {0.25f, 0.75f, 0.75f, 0.25f}, {0, 0, 1, 1}}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return "case" + std::to_string(info.index); });

TEST(ScreenQuadTest, CornerColoursGoBottomRightFourthAndBottomLeftThird) {
  Kovan_Render_ScreenQuad quad;
  quad.SetCornerColours(0xA, 0xB, 0xC, 0xD);
  EXPECT_TRUE(quad.perCornerColour);
  EXPECT_EQ(quad.corners[0].colour, 0xAu);
  EXPECT_EQ(quad.corners[1].colour, 0xBu);
  // The fourth argument lands in corner 2 and the third in corner 3, since the arguments go row by
  // row and the corners go round.
  EXPECT_EQ(quad.corners[2].colour, 0xDu);
  EXPECT_EQ(quad.corners[3].colour, 0xCu);
}

TEST(ScreenQuadTest, RotatedRectTurnsTheCornersAboutTheCentre) {
  Kovan_Render_ScreenQuad quad;
  // The first two arguments are the centre, then come the size and the angle in radians. Corner 2
  // starts at (2, 1) from the centre and turns to (-1, 2), which gives (9, 22).
  quad.SetRotatedRect(10, 20, 4, 2, 1.5707963f);
  EXPECT_NEAR(quad.corners[0].x, 11.0f, 1e-5);  // (-2, -1) turned a quarter: (1, -2)
  EXPECT_NEAR(quad.corners[0].y, 18.0f, 1e-5);
  EXPECT_NEAR(quad.corners[2].x, 9.0f, 1e-5);
  EXPECT_NEAR(quad.corners[2].y, 22.0f, 1e-5);
}

class ScreenQuadPixelTest : public TextureFixture {};

TEST_F(ScreenQuadPixelTest, HalfOutOnTheLeftShowsTheTexturesRightHalf) {
  constexpr uint32_t kSize = 16;
  CreateDevice(kSize, kSize);
  // Left half red, right half green.
  Kovan_TextureImage image = Kovan_TextureImage_Solid(kSize, kSize, 0);
  for (uint32_t y = 0; y < kSize; ++y)
    for (uint32_t x = 0; x < kSize; ++x) image.m_auPixels[y * kSize + x] = x < 8 ? 0xFFFF0000u : 0xFF00FF00u;
  WriteFile("Graphics/quad/half.dds", Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{image}}));
  const int32_t slot = Register("\\quad\\half.tga");
  // The registered texture is still pending; it has to be loaded before the quad that uses it is
  // drawn.
  Kovan_Texture_LoadPending();
  Kovan_PC_BeginFrame();
  Kovan_Render_ScreenQuad quad;
  quad.textureSlot = slot;
  quad.SetUVRect(0, 0, 1, 1);
  // Half a pixel up and left, so pixel centres sample texel centres.
  quad.SetRectClipped(-8.5f, -0.5f, 16, 16, -0.5f, -0.5f, 100, 100);
  quad.Draw(true);
  // Draws are collected in batches, so they must be flushed before pixels are read.
  Kovan_PC_FlushBatches();
  // The quad is cut to eight pixels with u from 0.5 to 1: pixels 0 to 7 show the green half and
  // the rest stays undrawn. The mask leaves blue out of the comparison.
  for (uint32_t y = 0; y < kSize; ++y)
    for (uint32_t x = 0; x < kSize; ++x)
      ASSERT_EQ(PixelAt(x, y) & 0xFFFF00, x < 8 ? 0x00FF00u : 0u) << x << "," << y;
}

TEST_F(ScreenQuadPixelTest, DrawWithResetKeepsTextureAndBlend) {
  CreateDevice(8, 8);
  Kovan_PC_BeginFrame();
  Kovan_Render_ScreenQuad quad;
  quad.textureSlot = -1;
  quad.blendPreset = 1;
  quad.combinePreset = 5;
  quad.SetCornerColours(1, 2, 3, 4);
  quad.SetRect(0, 0, 4, 4);
  quad.Draw(true);
  EXPECT_EQ(quad.textureSlot, -1);
  EXPECT_EQ(quad.blendPreset, 1);
  EXPECT_EQ(quad.combinePreset, 0);
  EXPECT_FALSE(quad.perCornerColour);
  EXPECT_EQ(quad.corners[2].colour, 4u);  // the colours stay
  // The draw with reset has cleared this preset, so it is set again to show that a draw without
  // reset leaves it alone.
  quad.combinePreset = 5;
  quad.Draw(false);
  EXPECT_EQ(quad.combinePreset, 5);
}

}  // namespace
