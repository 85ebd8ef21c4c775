// Render-target sets: sizes, pooling, binding and the reset callbacks.

#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "tests/render/render_fixture.h"

namespace {

// Follows render-target sets through creation, reuse, binding and device reset. Create makes a new
// set, sized in pixels or as a fraction of the back buffer, while Acquire first looks for a listed
// set whose m_bInUse flag is clear. Bind replaces the whole target state of the device, including
// slots the new set does not use. Release and recreate callbacks registered as a pair run around a
// device reset. A device must exist before any set is made.
struct SizeCase {
  DWORD textureCaps;
  int32_t width, height;
};

class TargetSizeTest : public RenderFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TargetSizeTest, QuarterScreenSet) {
  // The caps are changed before the device is created, so that the set is sized under them.
  Kovan_Gfx_GetControl().caps.TextureCaps = GetParam().textureCaps;
  ASSERT_TRUE(Kovan_PC_CreateDevice());  // 1280 x 720
  Kovan_PC_RenderTargetSet* set =
      Kovan_PC_RenderTargetSet_Create(0.25f, 0.25f, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, true, 1, false);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->m_iWidth, GetParam().width);
  EXPECT_EQ(set->m_iHeight, GetParam().height);
  Kovan_PC_RenderTargetSet_Destroy(set);
}

// A quarter of 1280 x 720 is 320 x 180. With POW2 alone each side is rounded up by itself, 320 to
// 512 and 180 to 256; the conditional flag lifts that limit and the exact size is kept.
INSTANTIATE_TEST_SUITE_P(Caps, TargetSizeTest,
                         ::testing::Values(SizeCase{0, 320, 180}, SizeCase{D3DPTEXTURECAPS_POW2, 512, 256},
                                           SizeCase{D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL,
                                                    320, 180}));

using TargetTest = RenderFixture;

TEST_F(TargetTest, AcquireReusesOnlyFreeSetsOfTheRightSize) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  Kovan_PC_RenderTargetSet* a =
      Kovan_PC_RenderTargetSet_Acquire(512, 512, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, false, 1, false);
  Kovan_PC_RenderTargetSet* b =
      Kovan_PC_RenderTargetSet_Acquire(512, 512, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, false, 1, false);
  // An acquired set counts as in use, so the second request cannot get the first one.
  EXPECT_NE(a, b);
  a->m_bInUse = false;
  // The last argument set to true lets a larger free set serve, here 512 x 512 for a 256 x 256
  // request.
  EXPECT_EQ(Kovan_PC_RenderTargetSet_Acquire(256, 256, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, false, 1, true), a);
  a->m_bInUse = false;
  // The set a is free again, but with the last argument false the size must match exactly, so a
  // new set is made.
  Kovan_PC_RenderTargetSet* exact =
      Kovan_PC_RenderTargetSet_Acquire(256, 256, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, false, 1, false);
  EXPECT_NE(exact, a);
  EXPECT_EQ(exact->m_iWidth, 256);
}

TEST_F(TargetTest, BindingTwoTargetsClearsTheOthers) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  Kovan_PC_RenderTargetSet* four =
      Kovan_PC_RenderTargetSet_Create(8, 8, D3DFMT_A8R8G8B8, D3DFMT_D24S8, false, 4, false);
  Kovan_PC_RenderTargetSet* two =
      Kovan_PC_RenderTargetSet_Create(8, 8, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, false, 2, false);
  four->Bind();
  two->Bind();
  const auto& p = Device()->GetPipeline();
  EXPECT_EQ(p.renderTargets[1], two->m_apxSurfaces[1]);
  // Slots 2 and 3 were filled by the four-target set and must be emptied. The depth surface must
  // go too, since the second set was created with an unknown depth format.
  EXPECT_EQ(p.renderTargets[2], nullptr);
  EXPECT_EQ(p.renderTargets[3], nullptr);
  EXPECT_EQ(p.depthStencil, nullptr);
  // While a set is bound, no window's head is current, which is reported as -1.
  EXPECT_EQ(Kovan_PC_GetCurrentHead(), -1);
}

TEST_F(TargetTest, FailedCreationListsNothing) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  const uint32_t before = Kovan_PC_RenderTargetSet_Count();
  // Makes the next texture creation fail, so the two-target set cannot be completed and must not
  // remain in the list.
  Kovan_Gfx_FailNext(Kovan_GfxObjectKind::Texture, 1);
  EXPECT_EQ(Kovan_PC_RenderTargetSet_Create(8, 8, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, false, 2, false), nullptr);
  EXPECT_EQ(Kovan_PC_RenderTargetSet_Count(), before);
}

int g_releases = 0;
int g_recreates = 0;

TEST_F(TargetTest, RemovedCallbackPairRunsNoMore) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  g_releases = g_recreates = 0;
  auto release = []() -> HRESULT {
    ++g_releases;
    return S_OK;
  };
  auto recreate = []() -> HRESULT {
    ++g_recreates;
    return S_OK;
  };
  Kovan_PC_RenderTargetSet_AddCallbacks(release, recreate);
  EXPECT_TRUE(Kovan_PC_ResetDevice(true, false));
  EXPECT_EQ(g_releases, 1);
  EXPECT_EQ(g_recreates, 1);
  // Removal takes the same two functions that were added. The second reset then leaves both
  // counters at 1.
  Kovan_PC_RenderTargetSet_RemoveCallbacks(release, recreate);
  EXPECT_TRUE(Kovan_PC_ResetDevice(true, false));
  EXPECT_EQ(g_releases, 1);
  EXPECT_EQ(g_recreates, 1);
}

TEST(NextPowerOfTwo, Values) {
  // Zero stays zero and exact powers are kept; other values go up, such as 180 to 256 and 1025 to
  // 2048.
  const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {180, 256}, {1024, 1024}, {1025, 2048}};
  for (const auto& c : cases) EXPECT_EQ(Kovan_NextPowerOfTwo(c[0]), c[1]) << c[0];
}

}  // namespace
