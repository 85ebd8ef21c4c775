// The solid debug shapes: the unit sphere mesh, spheres and their cone colours,
// capsules, camera-facing billboards, triangles and solid boxes, on the draw log and as
// pixels (identity transforms: see the fixture); and the camera's box test.

#include <map>
#include <utility>

#include "tests/render/debug_draw_fixture.h"

namespace {

class DebugShapesTest : public DebugDrawTest {
 protected:
  // Pixel of a clip-space point.
  static uint32_t PixelOf(float x, float y) {
    return PixelAt(static_cast<uint32_t>((x + 1.0f) * 32.0f), static_cast<uint32_t>((1.0f - y) * 32.0f));
  }
  // The lit pixels of row 32, as a count.
  static int LitWidth() {
    int lit = 0;
    for (uint32_t x = 0; x < 64; ++x) lit += PixelAt(x, 32) != 0 ? 1 : 0;
    return lit;
  }
  void Clear() { Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0); }
};

TEST(UnitSphere, ThirtyEightVerticesOnTheSphereAndSeventyTwoTrianglesClosingIt) {
  const float(*vertices)[3] = Kovan_Render_GetUnitSphereVertices();
  for (uint32_t i = 0; i < kKovanUnitSphereVertices; ++i) {
    const float* v = vertices[i];
    EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0f, 1e-5f) << i;
  }
  // Closed: every edge belongs to exactly two triangles, once in each direction.
  std::map<std::pair<uint16_t, uint16_t>, int> edges;
  const uint16_t* indices = Kovan_Render_GetUnitSphereIndices();
  for (uint32_t t = 0; t < kKovanUnitSphereTriangles; ++t) {
    for (int corner = 0; corner < 3; ++corner) {
      const uint16_t a = indices[t * 3 + corner], b = indices[t * 3 + (corner + 1) % 3];
      ASSERT_LT(a, kKovanUnitSphereVertices);
      ++edges[{a, b}];
    }
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
  }
  EXPECT_EQ(edges.size(), 72u * 3u);
}

TEST(DebugSphereColour, InsideTheConeWhiterTowardItsAxisOutsideFaintRed) {
  const float forward[3] = {0, 0, 1};
  const struct {
    float vertex[3];
    const float* direction;
    float degrees;
    uint32_t colour;
  } cases[] = {
      {{0, 0, 1}, forward, 90.0f, 0x3FFFFFFF},          // k = 0.29: capped at 63
      {{0, 0.7f, 0.7141428f}, forward, 90.0f, 0x01FFFFFF},  // k just above 0: alpha 1
      {{0, 0.1f, 0.99498744f}, forward, 160.0f, 0x3FFFFFFF},
      {{1, 0, 0}, forward, 90.0f, 0x1FFF0000},
      {{0, 0, -1}, forward, 90.0f, 0x1FFF0000},
      {{0, 0, -1}, forward, 360.0f, 0x12345678},  // no cone at 360
      {{0, 0, 1}, nullptr, 90.0f, 0x12345678},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Kovan_Render_DebugSphereColour(c.vertex, c.direction, c.degrees, 0x12345678), c.colour)
        << c.vertex[1] << " " << c.degrees;
}

TEST_F(DebugShapesTest, ASphereIsItsMeshAddedOverTheTargetAndTheStatesComeBack) {
  const float centre[3] = {0, 0, 0.5f};
  Kovan_Render_DrawDebugSphere(centre, 0.25f, 0xFF00FF00);
  const std::vector<Kovan_GfxDrawRecord> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].primitive, D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].primitiveCount, 72u);
  EXPECT_EQ(draws[0].vertexCount, 38u);
  EXPECT_EQ(draws[0].srcBlend, static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(draws[0].destBlend, static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(draws[0].zWrite, 0u);
  EXPECT_EQ(draws[0].cullMode, static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_iBlendPreset, 0);
  D3DMATRIX world;
  Device()->GetTransform(D3DTS_WORLD, &world);
  EXPECT_EQ(world.m[0][0], 1.0f);  // the scale is not left behind
  // Front and back faces both add their green (no fog texture here: white).
  EXPECT_EQ(PixelOf(0.0f, 0.0f), 0x00FF00u);
  EXPECT_EQ(PixelOf(0.15f, 0.0f), 0x00FF00u);
  EXPECT_EQ(PixelOf(0.4f, 0.0f), 0u);
  EXPECT_EQ(PixelOf(0.0f, -0.4f), 0u);
}

TEST_F(DebugShapesTest, ACapsuleStretchesTheSphereOntoItsEnd) {
  const float start[3] = {-0.5f, 0, 0.5f}, end[3] = {0.5f, 0, 0.5f};
  Kovan_Render_DrawDebugCapsule(start, end, 0.2f, 0xFFFF0000);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(PixelOf(-0.6f, 0.0f), 0xFF0000u);  // the start ball
  EXPECT_EQ(PixelOf(0.0f, 0.0f), 0xFF0000u);   // the stretched middle
  EXPECT_EQ(PixelOf(0.6f, 0.0f), 0xFF0000u);   // the end ball
  EXPECT_EQ(PixelOf(0.0f, 0.3f), 0u);
  EXPECT_EQ(PixelOf(0.8f, 0.0f), 0u);
}

TEST_F(DebugShapesTest, ABillboardFacesTheCameraAndKeepsItsScreenSizeFarAway) {
  const float position[3] = {0, 0, 0.5f};
  Kovan_Render_DrawDebugBillboard(position, -1, 0.25f);
  std::vector<Kovan_GfxDrawRecord> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].primitive, D3DPT_TRIANGLEFAN);
  EXPECT_EQ(draws[0].primitiveCount, 2u);
  EXPECT_EQ(LitWidth(), 16);  // 0.5 of clip space
  EXPECT_EQ(PixelOf(0.2f, 0.2f), 0xFFFFFFu);
  EXPECT_EQ(PixelOf(0.0f, 0.3f), 0u);

  // 40 units away the quad grows by 40 x 0.05 (the transforms stay identity here, so
  // the growth shows as it is).
  Clear();
  const float far[3] = {0, 0, -39.5f};
  Kovan_RenderCamera_SetPosition(far);
  Kovan_Render_DrawDebugBillboard(position, -1, 0.25f);
  EXPECT_EQ(LitWidth(), 32);
  // Turned a quarter about the up axis, the camera's right is -z: seen edge on.
  Clear();
  Kovan_RenderCamera_SetPosition(kIdentity[0]);
  const float turned[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
  Kovan_RenderCamera_SetOrientation(turned);
  Kovan_Render_DrawDebugBillboard(position, -1, 0.25f);
  EXPECT_LE(LitWidth(), 1);
}

TEST_F(DebugShapesTest, TrianglesFilledOrOutlinedAndCounted) {
  const float points[3][3] = {{-0.5f, -0.5f, 0.5f}, {0.0f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
  const uint32_t colours[3] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
  const uint32_t before = Kovan_Render_GetFrameStats().m_uTotalTriangles;
  Kovan_Render_DrawDebugTriangle(points, colours, false);
  EXPECT_EQ(PixelOf(0.0f, 0.0f), 0x0000FFu);
  Clear();
  Kovan_Render_DrawDebugTriangle(points, colours, true);
  EXPECT_EQ(PixelOf(0.0f, 0.0f), 0u);  // only the edges
  int edgeRows = 0;  // the bottom edge crosses column 24 once
  for (uint32_t y = 40; y < 56; ++y) edgeRows += PixelAt(24, y) == 0x0000FFu ? 1 : 0;
  EXPECT_EQ(edgeRows, 1);
  const std::vector<Kovan_GfxDrawRecord> draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].primitive, D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].primitiveCount, 1u);
  EXPECT_EQ(draws[1].primitive, D3DPT_LINESTRIP);
  EXPECT_EQ(draws[1].primitiveCount, 3u);
  EXPECT_EQ(Kovan_Render_GetFrameStats().m_uTotalTriangles - before, 2u);
}

TEST_F(DebugShapesTest, SolidBoxesAsEdgesOrFacesWithOneFaceInTheSecondColour) {
  const Kovan_RenderDebugBounds box = {{-0.25f, -0.25f, -0.25f}, {0.25f, 0.25f, 0.25f}};
  const Kovan_RenderDebugBounds empty = {{-0.25f, 0.1f, -0.25f}, {0.25f, 0.1f, 0.25f}};
  const float position[3] = {0.5f, 0.0f, 0.5f};
  Kovan_Render_DrawDebugSolidBox(empty, position, kIdentity, 0xFFFF0000, false, 6, 0);
  EXPECT_TRUE(Draws().empty());

  Kovan_Render_DrawDebugSolidBox(box, position, kIdentity, 0xFFFF0000, true, 6, 0);
  std::vector<Kovan_GfxDrawRecord> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].primitive, D3DPT_LINELIST);
  EXPECT_EQ(draws[0].primitiveCount, 12u);
  EXPECT_EQ(draws[0].vertexCount, 8u);
  EXPECT_EQ(PixelOf(0.5f, 0.0f), 0u);       // the middle stays dark
  EXPECT_EQ(PixelOf(0.25f, 0.0f), 0xFF0000u);  // a left edge, placed by the position

  // Faces are drawn -x, +x, -y, +y, -z, +z without depth writes, so the last face over
  // the middle (+z) shows: in the second colour when it is the chosen face.
  for (const auto& [faceMode, expected] : {std::pair<uint32_t, uint32_t>{5, 0x00FF00}, {4, 0xFF0000}, {6, 0xFF0000}}) {
    Clear();
    Kovan_Render_DrawDebugSolidBox(box, position, kIdentity, 0xFFFF0000, false, faceMode, 0xFF00FF00);
    EXPECT_EQ(PixelOf(0.5f, 0.0f), expected) << faceMode;
    EXPECT_EQ(PixelOf(-0.5f, 0.0f), 0u) << faceMode;
    EXPECT_EQ(Draws().back().vertexCount, faceMode <= 5 ? 16u : 8u);
    EXPECT_EQ(Draws().back().primitiveCount, 12u);
  }
  // Turned a quarter about z, a tall box lies along x.
  Clear();
  const Kovan_RenderDebugBounds tall = {{-0.05f, -0.4f, -0.05f}, {0.05f, 0.4f, 0.05f}};
  const float quarter[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  const float middle[3] = {0, 0, 0.5f};
  Kovan_Render_DrawDebugSolidBox(tall, middle, quarter, 0xFFFF0000, false, 6, 0);
  EXPECT_EQ(PixelOf(0.3f, 0.0f), 0xFF0000u);
  EXPECT_EQ(PixelOf(0.0f, 0.3f), 0u);
}

TEST(CameraBounds, BoxesInsideOrCrossingEveryPlane) {
  Kovan_RenderCamera_ResetViews();
  Kovan_RenderCamera_SelectViewport(0);
  Kovan_RenderCamera_Reset();
  Kovan_RenderCamera_SetHorizontalFov(kPi / 2, 1.0f);
  const struct {
    Kovan_Bounds box;
    bool visible;
  } cases[] = {
      {{-1, 1, -1, 1, 9, 11}, true},            // ahead
      {{-1, 1, -1, 1, -11, -9}, false},         // behind
      {{-1, 1, -1, 1, -1, 1}, true},            // around the eye
      {{-101, -99, -1, 1, 4, 6}, false},        // far to the left
      {{-6.5f, -4.5f, -1, 1, 4, 6}, true},      // crossing the left plane
      {{-1, 1, 60, 62, 9, 11}, false},          // far above
      {{-1e4f, 1e4f, -1e4f, 1e4f, 1, 2}, true},  // wider than the view
  };
  for (const auto& c : cases)
    EXPECT_EQ(Kovan_RenderCamera_IsBoundsVisible(c.box), c.visible)
        << c.box.minX << " " << c.box.minY << " " << c.box.minZ;
  Kovan_RenderCamera_ResetViews();
}

}  // namespace
