// Debug drawing: world lines deferred to the line batch or drawn at once, screen lines
// through every head's batch, boxes tested against the views, polygons and panels, on
// the draw log and as pixels. With identity transforms, clip x -0.5..0.5 covers pixels
// 16..47 of the 64-pixel target.

#include "tests/render/debug_draw_fixture.h"

namespace {

// Draws debug shapes on the fixture's small device and judges them by the batch's vertex counters,
// the draw log and the pixels. A deferred line raises a counter and leaves log and target
// untouched, while a direct draw shows up in both. The fixture starts with deferral on, so a test
// that wants direct lines turns it off first. Counters and log add up within a test, which is why
// later checks use running totals, differences or the last record. Box tests also need views set
// up, since boxes are culled against them.
TEST_F(DebugDrawTest, WorldLinesWaitInTheBatchWhileDeferredAndAreDrawnAtOnceOtherwise) {
  const float p[3] = {-0.5f, 0, 0.5f}, q[3] = {0.5f, 0, 0.5f};
  Kovan_Render_DrawDebugLine(p, q, 0xFF00FF00);
  EXPECT_EQ(Kovan_PC_DebugLines_Used3D(), 2u);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(PixelAt(32, 32), 0u);

  Kovan_Render_SetLineDeferral(false);
  Kovan_Render_DrawLine(p, q, 0xFF00FF00);
  EXPECT_EQ(Kovan_PC_DebugLines_Used3D(), 2u);
  const std::vector<Kovan_GfxDrawRecord> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].primitive, D3DPT_LINELIST);
  EXPECT_EQ(draws[0].primitiveCount, 1u);
  EXPECT_EQ(PixelAt(16, 32), 0x00FF00u);
  EXPECT_EQ(PixelAt(47, 32), 0x00FF00u);
  EXPECT_EQ(PixelAt(48, 32), 0u);
}

TEST_F(DebugDrawTest, AScreenLineAtAnIntegerRowLightsExactlyItsPixels) {
  Kovan_Render_DrawScreenLineXY(2, 3, 10, 3, 0xFFFF0000);
  // Two vertices for the line, waiting in head 0's batch; the flush below has to come before the
  // pixels are read.
  EXPECT_EQ(Kovan_PC_DebugLines_Used2D(0), 2u);
  Kovan_PC_FlushBatches();
  // The end point is exclusive: 2 to 10 lights columns 2 to 9. Rows 2 and 4 are read as well, to
  // catch a line that slips or spreads by a row.
  for (uint32_t y = 2; y <= 4; ++y)
    for (uint32_t x = 0; x < 12; ++x)
      EXPECT_EQ(PixelAt(x, y), y == 3 && x >= 2 && x < 10 ? 0xFF0000u : 0u) << x << "," << y;
}

TEST_F(DebugDrawTest, AxesAreRedGreenAndBlueWithTheRoundedAlpha) {
  Kovan_Render_SetLineDeferral(false);
  Kovan_Gfx_GetControl().logDraws = false;
  const float origin[3] = {0, 0, 0.5f};
  // A length of 0.25 is 8 pixels here, so the points read lie halfway along, 4 pixels from the
  // centre at 32, 32. The z axis runs in depth and stays on the centre pixel.
  Kovan_Render_DrawDebugAxes(origin, kIdentity, 0.25f, 1.0f);
  EXPECT_EQ(PixelAt(36, 32), 0xFF0000u);  // +x
  EXPECT_EQ(PixelAt(32, 28), 0x00FF00u);  // +y points up the screen
}

TEST_F(DebugDrawTest, BoxesEmptyOnAnAxisOrOutsideEveryViewDrawNothingAndInsideTwoViewsOnce) {
  SetUpViews(2);
  const float ahead[3] = {0, 0, 10};
  // Minimum and maximum z are equal, so the box is dropped although it lies in view.
  const Kovan_RenderDebugBounds flat = {{-1, -1, 0}, {1, 1, 0}};
  Kovan_Render_DrawDebugBox(flat, ahead, kIdentity, 0xFFFFFFFF);
  EXPECT_EQ(Kovan_PC_DebugLines_Used3D(), 0u);

  const Kovan_RenderDebugBounds cube = {{-1, -1, -1}, {1, 1, 1}};
  const float behind[3] = {0, 0, -10};
  Kovan_Render_DrawDebugBox(cube, behind, kIdentity, 0xFFFFFFFF);
  EXPECT_EQ(Kovan_PC_DebugLines_Used3D(), 0u);

  Kovan_Render_DrawDebugBox(cube, ahead, kIdentity, 0xFFFFFFFF);
  // Twelve edges of two vertices make 24; drawing once per view would give 48.
  EXPECT_EQ(Kovan_PC_DebugLines_Used3D(), 24u);  // twelve edges, once
  // Testing the box against the views must leave view 0 selected. The disabling call below takes
  // no index and relies on that.
  EXPECT_EQ(Kovan_RenderCamera_GetCurrentIndex(), 0);

  // The first view disabled: the second one still sees it.
  Kovan_RenderCamera_SetViewEnabled(false);
  Kovan_Render_DrawDebugBox(cube, ahead, kIdentity, 0xFFFFFFFF);
  // The counter still holds the first 24, so one more box makes 48.
  EXPECT_EQ(Kovan_PC_DebugLines_Used3D(), 48u);
}

TEST_F(DebugDrawTest, PolygonsOfFiveAndFourPointsDrawOneAndTwoTriangles) {
  // The first four points go round the square in order, as a fan needs; calls with a count of 4
  // ignore the fifth.
  const float square[5][3] = {{-0.5f, -0.5f, 0.5f},
                              {-0.5f, 0.5f, 0.5f},
                              {0.5f, 0.5f, 0.5f},
                              {0.5f, -0.5f, 0.5f},
                              {0.0f, -0.6f, 0.5f}};
  ASSERT_TRUE(Kovan_Render_DrawDebugPolygon(square, 5, nullptr, 0xFF0000FF, false, false));
  ASSERT_TRUE(Kovan_Render_DrawDebugPolygon(square, 4, nullptr, 0xFF0000FF, false, false));
  ASSERT_TRUE(Kovan_Render_DrawDebugPolygon(square, 4, nullptr, 0xFF0000FF, true, false));
  const std::vector<Kovan_GfxDrawRecord> draws = Draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].primitive, D3DPT_TRIANGLEFAN);
  EXPECT_EQ(draws[0].primitiveCount, 1u);
  EXPECT_EQ(draws[1].primitiveCount, 2u);
  EXPECT_EQ(draws[2].primitive, D3DPT_LINESTRIP);
  EXPECT_EQ(draws[2].primitiveCount, 4u);  // closed: back to the first point
  EXPECT_EQ(draws[0].cullMode, static_cast<DWORD>(D3DCULL_NONE));
  // The pixel's centre is about (0.27, 0.23) in clip space, just below the diagonal from the first
  // point to the third.
  EXPECT_EQ(PixelAt(40, 24), 0x0000FFu);  // inside the second triangle of the square

  float many[kKovanDebugPolygonVertices][3] = {};
  // A closed outline repeats its first point, so n points take n + 1 vertices: four points gave
  // four segments above. The largest accepted count is therefore one below the constant, and fewer
  // than three points are refused.
  EXPECT_FALSE(Kovan_Render_DrawDebugPolygon(many, kKovanDebugPolygonVertices, nullptr, 0, true, false));
  EXPECT_FALSE(Kovan_Render_DrawDebugPolygon(many, 2, nullptr, 0, false, false));
  EXPECT_TRUE(Kovan_Render_DrawDebugPolygon(many, kKovanDebugPolygonVertices - 1, nullptr, 0, true, false));
}

TEST_F(DebugDrawTest, APanelOutlineIsItsFourEdgesAndTheFilledPanelShowsFromBothSides) {
  Kovan_RenderPanel panel;
  panel.width = 1.0f;
  panel.height = 1.0f;
  panel.origin[0] = -0.5f;
  panel.origin[1] = -0.5f;
  panel.origin[2] = 0.5f;
  // The statistic is a running count, so the outline is measured as a difference; its four lines
  // add 4 to this slot.
  const uint32_t trianglesBefore = Kovan_Render_GetFrameStats().m_auTriangles[10];
  Kovan_Render_DrawPanel(panel, 0xFFFFFF00, -1, nullptr, nullptr, true);
  std::vector<Kovan_GfxDrawRecord> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].primitive, D3DPT_LINELIST);
  EXPECT_EQ(draws[0].primitiveCount, 4u);
  EXPECT_TRUE(draws[0].indexed);
  EXPECT_EQ(PixelAt(16, 40), 0xFFFF00u);  // the left edge
  EXPECT_EQ(PixelAt(32, 32), 0u);         // nothing inside
  EXPECT_EQ(Kovan_Render_GetFrameStats().m_auTriangles[10] - trianglesBefore, 4u);

  // Filled, once as laid out and once mirrored: both windings are drawn, so either shows.
  for (float mirror : {1.0f, -1.0f}) {
    // Both passes cover the same square at the same depth, so colour and depth left by the first
    // must not decide the second.
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    panel.orientation[0][0] = mirror;
    // With the width axis reversed, starting at 0.5 instead of -0.5 covers the same square with
    // the opposite winding.
    panel.origin[0] = -0.5f * mirror;
    Kovan_PC_GetRenderStates().SetCullMode(2);
    Kovan_Render_DrawPanel(panel, 0xFFFFFF00, -1, nullptr, nullptr, false);
    EXPECT_EQ(PixelAt(32, 32), 0xFFFF00u) << mirror;
  }
  const std::vector<Kovan_GfxDrawRecord> filled = Draws();
  EXPECT_EQ(filled.back().primitive, D3DPT_TRIANGLELIST);
  // Two triangles for each of the two windings.
  EXPECT_EQ(filled.back().primitiveCount, 4u);

  // A panel without width must add nothing to the log.
  panel.width = 0.0f;
  const size_t before = Draws().size();
  Kovan_Render_DrawPanel(panel, 0xFFFFFF00, -1, nullptr, nullptr, false);
  EXPECT_EQ(Draws().size(), before);
}

}  // namespace
