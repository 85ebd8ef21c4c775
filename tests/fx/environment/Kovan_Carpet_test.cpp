// The carpet: its seeded scatter, the chunk's checks, the blade cache's first fit and
// eviction, the view walk, and the blades on the graphics stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_Carpet.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"
#include "tools/fx/Kovan_BotanicalChunkWriter.h"

namespace {

// Compares raw bytes, so positions have to match to the last bit and not just nearly.
bool Same(const Kovan_CarpetBladeVertex* a, const Kovan_CarpetBladeVertex* b, size_t count) {
  return std::memcmp(a, b, count * sizeof(Kovan_CarpetBladeVertex)) == 0;
}

bool LoadBody(const Kovan_Bytes& body, int32_t version = kKovanCarpetChunkVersion) {
  Kovan_BufferStream stream(body.data(), body.size());
  return Kovan_Carpet_LoadChunk(stream, version);
}

class Carpet : public ::testing::Test {
 protected:
  // Loaded patches are global, so they are freed to keep one test's carpet out of the next.
  void TearDown() override { Kovan_Carpet_Free(); }
};

TEST_F(Carpet, TheSameSeedScattersTheSameBladesAndCountZeroWritesNothing) {
  Kovan_CarpetPatch patch = Kovan_Carpet_SquarePatch({0, 0, 0}, 4.0f, 1, 40, 7, 0.1f, 0.5f);
  std::vector<Kovan_CarpetBladeVertex> first(160), second(160);
  // Each blade is written as four vertices, so 40 blades fill 160. The caller has to provide that
  // room.
  ASSERT_EQ(Kovan_Carpet_ScatterTriangle(patch, patch.m_axTriangles[0], first.data()), 160u);
  ASSERT_EQ(Kovan_Carpet_ScatterTriangle(patch, patch.m_axTriangles[0], second.data()), 160u);
  EXPECT_TRUE(Same(first.data(), second.data(), 160));
  for (const Kovan_CarpetBladeVertex& v : first) {
    EXPECT_GE(v.m_afPosition[0], 0.0f);
    EXPECT_LE(v.m_afPosition[0], 4.0f);
    // All vertices of a blade lie on the ground, so its height is not in the position. The corner
    // number tells the four apart.
    EXPECT_EQ(v.m_afPosition[1], 0.0f);
  }
  EXPECT_EQ(first[4].m_uSwaySlot, 8) << "(blade 1 + seed 7) mod 16";
  EXPECT_EQ(first[5].m_uCorner, 1);
  Kovan_CarpetTriangle other = patch.m_axTriangles[0];
  other.m_uSeed = 8;
  ASSERT_EQ(Kovan_Carpet_ScatterTriangle(patch, other, second.data()), 160u);
  EXPECT_FALSE(Same(first.data(), second.data(), 160));
  other.m_uBlades = 0;
  EXPECT_EQ(Kovan_Carpet_ScatterTriangle(patch, other, second.data()), 0u);
  other.m_uBlades = 4;
  other.m_uRow = 1;
  EXPECT_EQ(Kovan_Carpet_ScatterTriangle(patch, other, second.data()), 0u) << "a row outside the patch";
  // Types are taken from a row of 16 entries, and 5 names no type of this patch. Of the four
  // blades, blade 1 is skipped and 3 * 4 = 12 vertices are written.
  patch.m_axRows[0][1] = 5;  // blade 1 of every 16 has no type
  other.m_uRow = 0;
  EXPECT_EQ(Kovan_Carpet_ScatterTriangle(patch, other, second.data()), 12u);
}

TEST_F(Carpet, ShadesOutsideTheByteAreHeldToIt) {
  Kovan_CarpetPatch patch = Kovan_Carpet_SquarePatch({0, 0, 0}, 1.0f, 1, 1, 3, 0.1f, 0.5f);
  Kovan_CarpetBladeVertex blade[4];
  // Converting a float outside the byte's range is undefined in C++, so the shade must be limited
  // first. NaN fails every comparison and has to end at 0 as well.
  for (auto [shade, expected] : {std::pair{3.0f, 255}, std::pair{-2.0f, 0}, std::pair{NAN, 0}}) {
    for (Kovan_CarpetGroundVertex& v : patch.m_axVertices) v.m_fShade = shade;
    ASSERT_EQ(Kovan_Carpet_ScatterTriangle(patch, patch.m_axTriangles[0], blade), 4u);
    EXPECT_EQ(blade[0].m_uShade, expected) << shade;
  }
}

// The scatter depends on this exact sequence. Another generator, or the platform's own rand, would
// move the blades of every existing patch.
TEST_F(Carpet, TheGeneratorIsTheClassicLinearCongruentialOne) {
  Kovan_CarpetRandom random;
  random.Seed(1);
  EXPECT_EQ(random.Next(), 41);
  EXPECT_EQ(random.Next(), 18467);
  EXPECT_EQ(random.Next(), 6334);
}

TEST_F(Carpet, ALoadedPatchKeepsItsCountsAndBadChunksAreRefused) {
  const Kovan_CarpetPatch square = Kovan_Carpet_SquarePatch({0, 0, 0}, 4.0f, 2, 10, 1, 0.1f, 0.5f);
  ASSERT_TRUE(LoadBody(Kovan_CarpetChunk_Body({square}, 2.5f)));
  ASSERT_EQ(Kovan_Carpet_GetPatches().size(), 1u);
  EXPECT_EQ(Kovan_Carpet_GetPatches()[0].m_axCells.size(), 4u);
  // Two by two cells with two triangles each and 10 blades a triangle: 4 * 2 * 10 = 80.
  EXPECT_EQ(Kovan_Carpet_CountBlades(), 80u);
  EXPECT_FLOAT_EQ(Kovan_Carpet_GetSwaySpeed(), 2.5f);

  Kovan_CarpetPatch vertex = square, cell = square, loop = square, shared = square;
  // The ground has 3 * 3 = 9 vertices, so 9 is the first index past the end. Likewise cell 3 owns
  // triangles 6 and 7, and a count of 3 would reach a ninth triangle.
  vertex.m_axTriangles[3].m_auVertex[2] = 9;
  cell.m_axCells[3].m_uCount = 3;
  // Following this link would return to the root and the view walk would never end.
  loop.m_axNodes[4].m_uNext = 0;
  shared.m_axNodes[2].m_uChild = 3;  // node 3 is node 2's next as well
  struct Case {
    const char* name;
    Kovan_Bytes body;
    int32_t version;
  };
  const Kovan_Bytes good = Kovan_CarpetChunk_Body({square}, 1.0f);
  const Case cases[] = {
      {"version 1", good, 1},
      {"a vertex index past the ground", Kovan_CarpetChunk_Body({vertex}, 1.0f), 2},
      {"a cell past the triangles", Kovan_CarpetChunk_Body({cell}, 1.0f), 2},
      {"a node back to the root", Kovan_CarpetChunk_Body({loop}, 1.0f), 2},
      {"a node reached twice", Kovan_CarpetChunk_Body({shared}, 1.0f), 2},
      {"cut short", Kovan_Bytes(good.begin(), good.end() - 1), 2},
  };
  for (const Case& c : cases) EXPECT_FALSE(LoadBody(c.body, c.version)) << c.name;
  EXPECT_FLOAT_EQ(Kovan_Carpet_GetSwaySpeed(), 2.5f) << "a refused chunk leaves the carpet as it was";
}

// A cell takes 2 * 10 * 4 = 80 vertices, so cells 0 and 1 fill 0 to 159 of the 200 and the 40 left
// are too few for a third. The last argument is the frame, from which a cell's age is told.
TEST_F(Carpet, CellsFillTheCacheFirstFitAndStaleCellsGiveTheirRoomBack) {
  Kovan_CarpetPatch patch = Kovan_Carpet_SquarePatch({0, 0, 0}, 4.0f, 2, 10, 1, 0.1f, 0.5f);
  patch.m_uCapacity = 200;                 // 80 vertices a cell
  patch.m_axTriangles[6].m_uBlades = 100;  // cell 3 is larger than the whole cache
  EXPECT_TRUE(Kovan_Carpet_CacheCell(patch, 0, 1));
  EXPECT_TRUE(Kovan_Carpet_CacheCell(patch, 1, 1));
  EXPECT_EQ(patch.m_axCells[1].m_uOffset, 80u);
  EXPECT_FALSE(Kovan_Carpet_CacheCell(patch, 3, 1));
  EXPECT_FALSE(Kovan_Carpet_CacheCell(patch, 2, 3)) << "nothing is stale yet";
  // Drawing cell 1 again in frame 4 renews its age, so only cell 0 is stale when cell 2 needs
  // room.
  EXPECT_TRUE(Kovan_Carpet_CacheCell(patch, 1, 4));
  EXPECT_TRUE(Kovan_Carpet_CacheCell(patch, 2, 4)) << "cell 0, last drawn three frames ago, makes room";
  EXPECT_EQ(patch.m_axCells[0].m_uCached, 0u);
  EXPECT_EQ(patch.m_axCells[2].m_uOffset, 0u);
  // The cell comes back with the blades it had.
  std::vector<Kovan_CarpetBladeVertex> blades(patch.m_axCache.begin(), patch.m_axCache.begin() + 80);
  // The blades are scattered anew from the triangle's seed, so an evicted cell looks the same when
  // it returns.
  Kovan_Carpet_EvictAll(patch);
  ASSERT_TRUE(Kovan_Carpet_CacheCell(patch, 2, 5));
  EXPECT_TRUE(Same(blades.data(), patch.m_axCache.data(), 80));
}

class CarpetDevice : public Kovan_FxDeviceTest {
 protected:
  void SetUp() override {
    Kovan_FxDeviceTest::SetUp();
    Kovan_Carpet_DeviceStart();
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchCarpet] = true;
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  }
  void TearDown() override {
    Kovan_Carpet_DeviceStop();
    // The fade is global and a test sets it to 0, which would leave later tests without any
    // blades.
    Kovan_Carpet_SetFade(1.0f);
    Kovan_FxDeviceTest::TearDown();
  }
  // Samples every fourth pixel in both directions and ignores alpha, so the result is a rough
  // measure of coverage, not a full count.
  uint32_t LitPixels() const {
    uint32_t lit = 0;
    for (UINT y = 0; y < m_pxTarget->Height(); y += 4)
      for (UINT x = 0; x < m_pxTarget->Width(); x += 4) lit += (m_pxTarget->ReadPixel(x, y) & 0xFFFFFF) != 0;
    return lit;
  }
};

TEST_F(CarpetDevice, BladesInFrontOfTheCameraAreDrawnAndAPatchBehindItIsNot) {
  ASSERT_TRUE(LoadBody(Kovan_CarpetChunk_Body(
      {Kovan_Carpet_SquarePatch({-3.0f, 1.0f, 2.0f}, 6.0f, 3, 30, 1, 0.2f, 1.0f)}, 1.0f)));
  Kovan_Carpet_Render();
  EXPECT_EQ(Kovan_Carpet_GetLastDraw().m_iCells, 9);
  // Nine cells of two triangles with 30 blades each make 60 a cell.
  EXPECT_EQ(Kovan_Carpet_GetLastDraw().m_iBlades, 9 * 60);
  EXPECT_GT(LitPixels(), 50u);

  // Without clearing, the blades of the first frame would still be in the target and the zero
  // below would fail.
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  Kovan_Carpet_SetFade(0.0f);
  Kovan_Carpet_Render();
  EXPECT_EQ(Kovan_Carpet_GetLastDraw().m_iCells, 0);
  EXPECT_EQ(LitPixels(), 0u);

  Kovan_Carpet_SetFade(1.0f);
  ASSERT_TRUE(LoadBody(Kovan_CarpetChunk_Body(
      {Kovan_Carpet_SquarePatch({-3.0f, 1.0f, -8.0f}, 6.0f, 3, 30, 1, 0.2f, 1.0f)}, 1.0f)));
  EXPECT_TRUE(Kovan_Carpet_VisibleCells(Kovan_Carpet_GetPatches()[0]).empty());
  Kovan_Carpet_Render();
  EXPECT_EQ(Kovan_Carpet_GetLastDraw().m_iBlades, 0);
  EXPECT_EQ(LitPixels(), 0u);
}

// The caches live in device buffers: a loss empties every cache and gives the buffers back
// (else the reset would fail), and the next frame scatters and draws the same blades again.
TEST_F(CarpetDevice, ADeviceResetEmptiesTheCachesAndTheNextFrameDrawsTheBladesAgain) {
  ASSERT_TRUE(LoadBody(Kovan_CarpetChunk_Body(
      {Kovan_Carpet_SquarePatch({-3.0f, 1.0f, 2.0f}, 6.0f, 3, 30, 1, 0.2f, 1.0f)}, 1.0f)));
  Kovan_Carpet_Render();
  const uint32_t before = LitPixels();
  ASSERT_GT(before, 50u);
  ASSERT_NE(Kovan_Carpet_GetPatches()[0].m_axCells[0].m_uCached, 0u);
  // Direct3D refuses a reset while a back buffer reference is held, so the test gives up its own
  // first and fetches the new buffer afterwards.
  m_pxTarget->Release();
  m_pxTarget = nullptr;
  ASSERT_TRUE(Kovan_PC_ResetDevice(false, false));
  for (const Kovan_CarpetCell& cell : Kovan_Carpet_GetPatches()[0].m_axCells) EXPECT_EQ(cell.m_uCached, 0u);
  Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pxTarget);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  Kovan_Carpet_Render();
  EXPECT_EQ(Kovan_Carpet_GetLastDraw().m_iBlades, 9 * 60);
  EXPECT_EQ(LitPixels(), before);
}

TEST(CarpetSway, SwayVectorsLieAlongTheFlattenedRightVector) {
  const Kovan_Vector3 sway = Kovan_Carpet_SwayVector(3, 2.0f, 1.5f, {2.0f, 5.0f, 0.0f});
  EXPECT_EQ(sway.y, 0.0f);
  EXPECT_EQ(sway.z, 0.0f);
  // The right vector (2, 5, 0) loses its y and is scaled to length 1, so the whole sway lands on
  // x. The leading 3 is time 2 * speed 1.5.
  const float expected =
      0.05f * std::sin(3.0f * (1.0f + 0.05f * 13.0f) + 6.0f) + 0.1f * std::sin(3.0f * 1.15f + 3.0f);
  EXPECT_NEAR(sway.x, expected, 1e-6f);
  // A vertical right vector is flattened to nothing. It must give no sway rather than a division
  // by its zero length.
  EXPECT_EQ(Kovan_Carpet_SwayVector(0, 1.0f, 1.0f, {0.0f, 1.0f, 0.0f}).Length(), 0.0f);
}

}  // namespace
