// Precomputed visibility on a written "VISI" level of three nodes over two cells: the run
// bits, the potentially visible and visible tests, the frozen camera node, boxes no node
// holds, the module bytes and their count check, refused trees and deep trees.

#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "tests/render/render_chunk_fixture.h"

namespace {

TEST(VisibilityRunBits, RunBytesAndTheAllZeroSet) {
  Kovan_Visibility_RunBits bits;
  // The high bit of a run byte is the value and the low seven bits are the length less one. 0x85
  // is 5 + 1 = 6 ones, and 0x7F is 127 + 1 = 128 zeros.
  bits.m_auRuns = {0x85, 0x7F};
  bits.m_uCount = 2;
  EXPECT_EQ(bits.Length(), 6u + 128u);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_TRUE(bits.Get(i)) << i;
  EXPECT_FALSE(bits.Get(6));
  EXPECT_FALSE(bits.Get(133));
  EXPECT_FALSE(bits.Get(134));  // past the end
  EXPECT_FALSE(bits.Set(3));    // already 1: unchanged
  EXPECT_EQ(bits.m_auRuns, (std::vector<uint8_t>{0x85, 0x7F}));
  // Bit 6 is the first zero after the ones, so the border moves by one: 7 ones (0x86) and 127
  // zeros (0x7E), still 134 bits. Set returns true only when it changed something.
  EXPECT_TRUE(bits.Set(6));
  EXPECT_EQ(bits.m_auRuns, (std::vector<uint8_t>{0x86, 0x7E}));
  EXPECT_FALSE(bits.Set(134));

  Kovan_Visibility_RunBits zero;
  // A null source stands for a set of zeros. It keeps its length of 40 but holds no run bytes.
  zero.Encode(nullptr, 40);
  std::vector<uint8_t> expanded;
  EXPECT_EQ(zero.Expand(expanded), 40u);
  EXPECT_EQ(expanded, std::vector<uint8_t>(40, 0));
  EXPECT_FALSE(zero.Get(0));
  Kovan_BufferStream stream(64);
  // The two sets lie back to back in the stream, so the second reads correctly only if the first
  // consumes exactly what it wrote.
  zero.Write(stream);
  bits.Write(stream);
  Kovan_BufferStream in(stream.GetData(), static_cast<size_t>(stream.Tell()));
  Kovan_Visibility_RunBits a, b;
  ASSERT_TRUE(a.Read(in, 64));
  ASSERT_TRUE(b.Read(in, 64));
  EXPECT_EQ(a.Length(), 40u);
  EXPECT_TRUE(a.m_auRuns.empty());
  EXPECT_EQ(b.m_auRuns, bits.m_auRuns);
}

class VisibilityTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_Reset();
    // These switches return references to shared state, so a value left by another test would
    // change the answers here.
    Kovan_Visibility_FreezeCameraNode() = false;
    Kovan_Visibility_RenderEverything() = false;
  }
  void TearDown() override {
    Kovan_Visibility_FreezeCameraNode() = false;
    Kovan_RenderCamera_ResetViews();
    RenderChunkFixture::TearDown();
  }

  // A root over x -100..100 split at x = 0 into cell 0 (west) and cell 1 (east). From the
  // west cell only itself and module 0 can be seen; from the east everything.
  static Kovan_ChunkWriter Level(int32_t version = 3, uint32_t moduleBytes = 3) {
    std::vector<Kovan_VisibilityNodeDesc> nodes(3);
    // After the bounds (low and high for x, y, z) come the parent, the first child and the cell
    // set. The two children are neighbours, so 1 stands for nodes 1 and 2. A first child of 0
    // marks a leaf, as node 0 is the root.
    nodes[0] = {{-100, 100, -100, 100, -100, 100}, 0, 1, 0};
    nodes[1] = {{-100, 0, -100, 100, -100, 100}, 0, 0, 0};
    nodes[2] = {{0, 100, -100, 100, -100, 100}, 0, 0, 1};
    // With the default of 3 bytes, west becomes {1, 0, 7} and east {1, 1, 1}: two modules and the
    // final byte. The 7 makes the final byte easy to tell from a module's 0 or 1.
    std::vector<uint8_t> westModules(moduleBytes, 0), eastModules(moduleBytes, 1);
    westModules[0] = 1;
    westModules.back() = 7;
    std::vector<Kovan_VisibilityCellSetDesc> sets = {
        {Kovan_RenderChunk_EncodeRuns({1, 0}), 0, westModules},
        {Kovan_RenderChunk_EncodeRuns({1, 1}), 0, eastModules},
    };
    Kovan_ChunkWriter chunks;
    Kovan_RenderChunk_AddVisibility(chunks, version, moduleBytes, nodes, sets);
    return chunks;
  }
  static void PlaceCamera(float x) {
    const float position[3] = {x, 0.0f, -90.0f};  // looking down +z
    Kovan_RenderCamera_SetPosition(position);
    // The camera's cell is found again here, so the queries after a move need this update first.
    Kovan_Visibility_Update();
  }
  // Receives the index of the node found for a box. The tests share it between boxes in different
  // cells, so an entry left by one box must not decide the answer for the next.
  uint32_t cache_ = 0;
};

// Low and high for x, y, z. This box lies inside cell 0, in front of the camera, which stands at z
// = -90.
constexpr float kWestBox[6] = {-60, -40, -10, 10, 40, 60};
constexpr float kEastBox[6] = {5, 15, -10, 10, 40, 60};
// Also inside cell 0, but z ends at -95, behind the camera. Only the view test can refuse it.
constexpr float kBehindBox[6] = {-60, -40, -10, 10, -99, -95};

TEST_F(VisibilityTest, TheCameraCellDecidesWhatMayBeSeen) {
  // Set before the load, because the module bytes are checked against this count while the chunk
  // is read.
  Kovan_EnvModuleRemap_SetLevelModuleCount(2);
  ASSERT_TRUE(Load(Level()));
  ASSERT_EQ(Kovan_Visibility_GetState().m_axNodes.size(), 3u);
  PlaceCamera(-10.0f);
  EXPECT_TRUE(Kovan_Visibility_IsBoxPotentiallyVisible(kWestBox, &cache_, 1, true));
  EXPECT_TRUE(Kovan_Visibility_IsBoxVisibleInCurrentViews(kWestBox, &cache_));
  EXPECT_FALSE(Kovan_Visibility_IsBoxVisibleInCurrentViews(kBehindBox, &cache_));  // off screen
  // In the view volume, but its cell is not seen from the camera's.
  EXPECT_TRUE(Kovan_Visibility_IsBoundsInView(kEastBox));
  EXPECT_FALSE(Kovan_Visibility_IsBoxPotentiallyVisible(kEastBox, &cache_, 1, true));
  EXPECT_FALSE(Kovan_Visibility_IsBoxVisibleInCurrentViews(kEastBox, &cache_));
  EXPECT_TRUE(Kovan_Visibility_IsCellVisible(0));
  EXPECT_FALSE(Kovan_Visibility_IsCellVisible(1));
  EXPECT_FALSE(Kovan_Visibility_IsCellVisible(2));  // the final byte belongs to no module
  EXPECT_FALSE(Kovan_Visibility_IsExteriorVisible());
  // A box larger than the level: the view volume alone decides.
  const float huge[6] = {-500, 500, -500, 500, -500, 500};
  EXPECT_TRUE(Kovan_Visibility_IsBoxVisibleInCurrentViews(huge, &cache_));
  EXPECT_TRUE(Kovan_Visibility_IsBoxPotentiallyVisible(huge, &cache_, 1, true));

  // Crosses x = 0 into cell 1, whose set sees both cells, so the box refused from the west is now
  // accepted.
  PlaceCamera(10.0f);
  EXPECT_TRUE(Kovan_Visibility_IsBoxVisibleInCurrentViews(kEastBox, &cache_));
  EXPECT_TRUE(Kovan_Visibility_IsCellVisible(1));
  EXPECT_TRUE(Kovan_Visibility_IsExteriorVisible());

  Kovan_Visibility_RenderEverything() = true;
  EXPECT_TRUE(Kovan_Visibility_IsBoxVisibleInCurrentViews(kBehindBox, &cache_));
  Kovan_Visibility_RenderEverything() = false;
}

TEST_F(VisibilityTest, AFrozenCameraNodeKeepsTheOldCellsSets) {
  Kovan_EnvModuleRemap_SetLevelModuleCount(2);
  ASSERT_TRUE(Load(Level()));
  PlaceCamera(-10.0f);
  Kovan_Visibility_FreezeCameraNode() = true;
  // The position changes but the camera's node does not: the answers are still those of cell 0,
  // where the east box is hidden.
  PlaceCamera(10.0f);
  EXPECT_FALSE(Kovan_Visibility_IsBoxPotentiallyVisible(kEastBox, &cache_, 1, true));
  EXPECT_FALSE(Kovan_Visibility_IsCellVisible(1));
}

TEST_F(VisibilityTest, ModuleBytesNeedTheLevelsModuleCount) {
  struct Case {
    int32_t version;
    uint32_t levelModules;
    uint8_t module0, module1;
  } cases[] = {{3, 2, 1, 0}, {2, 2, 1, 0}, {3, 3, 0, 0}};
  for (const Case& c : cases) {
    // Labels a case with two digits: version 3 with 2 modules shows as 32.
    SCOPED_TRACE(c.version * 10 + static_cast<int32_t>(c.levelModules));
    Kovan_EnvModuleRemap_SetLevelModuleCount(c.levelModules);
    ASSERT_TRUE(Load(Level(c.version)));
    const Kovan_Visibility_State& state = Kovan_Visibility_GetState();
    ASSERT_EQ(state.m_axCellSets.size(), 2u);
    const std::vector<uint8_t>& west = state.m_axCellSets[0].m_auModules;
    // The size follows the level's module count even when the file's bytes do not match it.
    ASSERT_EQ(west.size(), c.levelModules + 1);
    EXPECT_EQ(west[0], c.module0);
    EXPECT_EQ(west[1], c.module1);
    EXPECT_EQ(west.back(), 7);  // the final byte is always kept
    EXPECT_EQ(state.m_axNodes[2].m_uCellSet, 1u);
  }
}

TEST_F(VisibilityTest, RefusedAndClearedData) {
  Kovan_EnvModuleRemap_SetLevelModuleCount(2);
  // A good level goes in first, so that the empty node list below proves the clearing.
  ASSERT_TRUE(Load(Level()));
  Kovan_ChunkWriter v4;
  Kovan_RenderChunk_AddVisibility(v4, 4, 3, {}, {});
  ASSERT_TRUE(Load(v4));
  EXPECT_TRUE(Kovan_Visibility_GetState().m_axNodes.empty());  // version 4 still clears

  struct Case {
    const char* what;
    uint16_t firstChild, cellSet;
  } cases[] = {{"children before their parent", 0, 0}, {"a child past the count", 2, 0}, {"a cell past the count", 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Kovan_VisibilityNodeDesc> nodes(3);
    nodes[0] = {{-100, 100, -100, 100, -100, 100}, 0, 1, 0};
    nodes[1] = {{-100, 0, -100, 100, -100, 100}, 0, 0, c.cellSet};
    nodes[2] = {{0, 100, -100, 100, -100, 100}, 0, 0, 1};
    // The case's firstChild selects the fault and is not the value written. 0 writes 1, a node
    // before node 2 itself. 2 writes 2, whose second child would be node 3 of a level that has
    // nodes 0 to 2.
    if (c.firstChild != 1) nodes[2].m_uFirstChild = c.firstChild == 0 ? 1 : 2;  // an inner node pointing back or past
    Kovan_ChunkWriter chunks;
    Kovan_RenderChunk_AddVisibility(chunks, 3, 3, nodes, {{{0x81}, 0, {0, 0, 0}}, {{0x81}, 0, {0, 0, 0}}});
    // Reset for each case, so the count of 1 below belongs to this load alone. Load itself still
    // returns true for a refused tree.
    Kovan_Render_ResetLoadLogCount();
    ASSERT_TRUE(Load(chunks));
    EXPECT_TRUE(Kovan_Visibility_GetState().m_axNodes.empty());
    EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 1);
  }
}

// A chain far deeper than 32: every inner node has a leaf and the next inner node.
TEST_F(VisibilityTest, TreesDeeperThanThirtyTwoAreWalkedWhole) {
  constexpr uint16_t kDepth = 60;
  // Node i's inner node is 2i with children 2i + 1 (a leaf) and 2i + 2.
  std::vector<Kovan_VisibilityNodeDesc> nodes(2 * kDepth + 1);
  // Inner node i covers x from -100 + i to 100, its leaf the first unit of that and the next node
  // the rest. Node 120, the last, has no children and is a leaf from -40 to 100.
  for (uint16_t i = 0; i < kDepth; ++i) {
    const uint16_t inner = static_cast<uint16_t>(2 * i), leaf = static_cast<uint16_t>(2 * i + 1),
                   next = static_cast<uint16_t>(2 * i + 2);
    const float x = -100.0f + i;
    nodes[inner].m_uFirstChild = leaf;
    for (uint16_t n : {inner, leaf, next}) {
      nodes[n].m_afBounds[2] = nodes[n].m_afBounds[4] = -100;
      nodes[n].m_afBounds[3] = nodes[n].m_afBounds[5] = 100;
      // Set for all three first; the leaf's upper bound is then narrowed below, so this order
      // matters.
      nodes[n].m_afBounds[1] = 100;
    }
    nodes[inner].m_afBounds[0] = x;
    nodes[leaf].m_afBounds[0] = x;
    nodes[leaf].m_afBounds[1] = x + 1.0f;
    nodes[next].m_afBounds[0] = x + 1.0f;
    nodes[leaf].m_uParent = nodes[next].m_uParent = inner;
  }
  Kovan_ChunkWriter chunks;
  // 0x80 is a run of a single one: the nodes all share cell set 0, which sees itself. Visibility
  // between cells therefore hides nothing, and the result depends on the walk.
  Kovan_RenderChunk_AddVisibility(chunks, 3, 1, nodes, {{{0x80}, 0, {0}}});
  ASSERT_TRUE(Load(chunks));
  ASSERT_EQ(Kovan_Visibility_GetState().m_axNodes.size(), nodes.size());
  PlaceCamera(-99.5f);
  // Starts in the first leaf (-100 to -99) and reaches 99, so no node but the root holds it whole.
  const float deep[6] = {-99.9f, 99.0f, -10, 10, 40, 60};
  EXPECT_TRUE(Kovan_Visibility_IsBoxVisibleInCurrentViews(deep, &cache_));
  // Leaf 59 covers x from -41 to -40, which holds this box. Its index is 2 * 59 + 1 = 119, reached
  // only by going down through all 60 inner nodes.
  const float last[6] = {-40.5f, -40.2f, -1, 1, 40, 41};
  EXPECT_TRUE(Kovan_Visibility_FindNode(last, &cache_));
  EXPECT_EQ(cache_, 2u * 59u + 1u);
}

}  // namespace
