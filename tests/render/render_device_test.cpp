// Device creation, frames, heads, loss and reset of the renderer's device layer.

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "tests/render/render_fixture.h"

namespace {

using DeviceTest = RenderFixture;

// One row of the creation test: the refusals set up beforehand and the outcome expected from them.
// The type is compared only when created is true, so the type in the "None" row is never checked.
struct CreationCase {
  const char* name;
  DWORD refusedBehaviour;
  std::vector<D3DDEVTYPE> refusedTypes;
  bool created;
  D3DDEVTYPE type;
  // Counts the successful try too: a device that comes up at once needs 1.
  size_t tries;
};

class DeviceCreationTest : public RenderFixture, public ::testing::WithParamInterface<CreationCase> {};

// The refusals have to be in place before Kovan_PC_RenderInit, which runs the whole sequence of
// tries. The test then judges it from outside, by the ready flag, the fatal-error callback and the
// number of behaviours the software device recorded.
TEST_P(DeviceCreationTest, TriesMixedThenSoftwareThenReference) {
  const CreationCase& c = GetParam();
  Kovan_Gfx_GetControl().refusedBehaviour = c.refusedBehaviour;
  Kovan_Gfx_GetControl().refusedDeviceTypes = c.refusedTypes;
  // Static because the callback is a lambda without captures and can only reach a variable of
  // static storage. It outlives a single row, so it is set back to false before each one.
  static bool fatalShown = false;
  fatalShown = false;
  Kovan_PC_GetRenderServices().fatalDriverError = [] { fatalShown = true; };
  Kovan_PC_RenderInit();
  EXPECT_EQ(Kovan_PC_IsDeviceReady(), c.created);
  EXPECT_EQ(fatalShown, !c.created);
  EXPECT_EQ(Kovan_Gfx_GetControl().creationBehaviours.size(), c.tries);
  if (c.created) {
    EXPECT_EQ(Kovan_PC_GetDeviceType(), c.type);
  }
}

// With nothing refused the first try succeeds. Refusing mixed vertex processing costs one try, and
// the second creates a HAL device. Refusing the HAL type fails both HAL tries, so the reference
// device is the third. With both types refused all three tries fail and the fatal error is shown.
INSTANTIATE_TEST_SUITE_P(
    Tries, DeviceCreationTest,
    ::testing::Values(CreationCase{"Mixed", 0, {}, true, D3DDEVTYPE_HAL, 1},
                      CreationCase{"Software", D3DCREATE_MIXED_VERTEXPROCESSING, {}, true, D3DDEVTYPE_HAL, 2},
                      CreationCase{"Reference", 0, {D3DDEVTYPE_HAL}, true, D3DDEVTYPE_REF, 3},
                      CreationCase{"None", 0, {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}, false, D3DDEVTYPE_HAL, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The two lookups at the end differ on purpose: a negative slot gives null, while a valid slot
// with nothing loaded gives the default texture.
TEST_F(DeviceTest, DefaultTextureIsOpaqueWhiteAndNegativeSlotsHaveNone) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  auto* texture = static_cast<IDirect3DTexture9*>(Kovan_PC_GetDefaultTexture());
  ASSERT_NE(texture, nullptr);
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  // Pixel (3, 3) is the far corner of the 4 x 4 level, so the fill must have reached the last
  // texel.
  EXPECT_EQ(texture->Level(0, 0)->ReadPixel(3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(Kovan_PC_GetTexture(-1), nullptr);
  EXPECT_EQ(Kovan_PC_GetTexture(7), texture);  // nothing loaded in slot 7
}

TEST_F(DeviceTest, FullScreenQuadHoldsTheClipSpaceCorners) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  IDirect3DVertexBuffer9* quad = Kovan_PC_GetFullScreenQuad();
  ASSERT_NE(quad, nullptr);
  ASSERT_EQ(quad->Size(), 16u);
  // Four vertices of two little-endian 16-bit values each, where FF FF is -1 and 01 00 is 1. Read
  // in order they are (-1, 1), (1, 1), (1, -1) and (-1, -1), the corners of clip space in
  // triangle-fan order.
  const uint8_t expected[16] = {0xFF, 0xFF, 1, 0, 1, 0, 1, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(quad->Data(), expected, 16), 0);
  const auto& elements = Kovan_PC_GetFullScreenQuadDeclaration()->Elements();
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].Type, D3DDECLTYPE_SHORT2);
}

// The size is set before the device is created, because the back buffer takes it from the options
// at that point.
TEST_F(DeviceTest, WindowedHeadRectangleIsTheBackBuffer) {
  Kovan_PC_GetGraphicsOptions().width = 800;
  Kovan_PC_GetGraphicsOptions().height = 600;
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  const Kovan_PC_HeadRect rect = Kovan_PC_GetHeadRect(0);
  EXPECT_EQ(rect.right, 800.0f);
  EXPECT_EQ(rect.bottom, 600.0f);
  // In windowed mode only head 0 has an area; head 1 yields an empty rectangle.
  const Kovan_PC_HeadRect none = Kovan_PC_GetHeadRect(1);
  EXPECT_EQ(none.right, 0.0f);
  EXPECT_EQ(Kovan_PC_GetBackBufferWidth(), 800);
  EXPECT_EQ(Kovan_PC_GetHalfHeight(), 300.0f);
}

TEST_F(DeviceTest, FrameClearsDepthAndStencilAndColourOnlyInWireframe) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  // Static so that the lambda without captures can read it; the loop changes it between frames
  // without installing the callback again.
  static bool wireframe = false;
  Kovan_PC_GetRenderServices().isWireframe = [] { return wireframe; };
  for (bool on : {false, true}) {
    wireframe = on;
    // Empties the log so that the one clear expected below can only come from this
    // Kovan_PC_BeginFrame.
    Kovan_Gfx_GetControl().drawLog.clear();
    Kovan_PC_BeginFrame();
    const auto clears = Kovan_Gfx_Records(Kovan_GfxRecordKind::Clear);
    ASSERT_EQ(clears.size(), 1u);
    const DWORD expected = D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL | (on ? D3DCLEAR_TARGET : 0);
    EXPECT_EQ(clears[0]->clearFlags, expected);
    EXPECT_EQ(clears[0]->clearDepth, 1.0f);
    // A second clear in the same frame leaves colour alone.
    Kovan_PC_ClearDepthStencil();
    // Checked in both rounds: even with wireframe on, where the frame's first clear included the
    // target, a later clear must not wipe what has been drawn since.
    EXPECT_EQ(Kovan_Gfx_Records(Kovan_GfxRecordKind::Clear).back()->clearFlags,
              D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    Kovan_PC_EndFrame();
  }
  // One frame for each round of the loop, so creating the device must not count as a frame.
  EXPECT_EQ(Device()->FrameCount(), 2u);
}

// Reads the device's pipeline directly, so it checks that the defaults were really sent to the
// device; the last two lines check the state cache's own fields.
TEST_F(DeviceTest, DefaultStateAfterCreation) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  const auto& p = Device()->GetPipeline();
  EXPECT_EQ(p.renderStates[D3DRS_CULLMODE], static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_EQ(p.renderStates[D3DRS_ZENABLE], static_cast<DWORD>(D3DZB_TRUE));
  EXPECT_EQ(p.samplerStates[1][D3DSAMP_ADDRESSU], static_cast<DWORD>(D3DTADDRESS_CLAMP));
  EXPECT_EQ(p.samplerStates[0][D3DSAMP_MIPFILTER], static_cast<DWORD>(D3DTEXF_LINEAR));
  EXPECT_EQ(p.stageStates[1][D3DTSS_TEXCOORDINDEX], 1u);
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_aiTextureSlot[5], Kovan_PC_TextureDefault);
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_iAlphaReference, 10);
}

// Collects the calls of the loss test in order. It is global because the callbacks are plain
// functions, and a test that uses it must clear it first.
std::vector<std::string> g_calls;

// The argument is the pointer given at registration, here a C string that tells the two
// registrations of the same function apart.
void LostCallback(void* argument) {
  g_calls.push_back(std::string("lost ") + static_cast<const char*>(argument));
}
bool ResetCallback(void* argument) {
  g_calls.push_back(std::string("reset ") + static_cast<const char*>(argument));
  return true;
}

// Follows one loss through three steps: the present that fails, the frame that resets the device,
// and the state of the resources afterwards.
TEST_F(DeviceTest, LostDeviceResetsOnALaterFrameAroundTheCallbacks) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  Kovan_PC_Effect_CreateAll();
  g_calls.clear();
  // Static and writable, since the callbacks take a void pointer. The same addresses are passed
  // again when the callbacks are removed at the end.
  static char first[] = "a";
  static char second[] = "b";
  Kovan_PC_AddDeviceLostCallback(LostCallback, first);
  Kovan_PC_AddDeviceLostCallback(LostCallback, second);
  Kovan_PC_AddDeviceResetCallback(ResetCallback, first);
  Kovan_PC_AddDeviceResetCallback(ResetCallback, second);
  Kovan_PC_GetRenderServices().pfxReleaseRenderTargets = [] { g_calls.push_back("pfx release"); };
  Kovan_PC_GetRenderServices().pfxRecreateRenderTargets = [] { g_calls.push_back("pfx recreate"); };
  IDirect3DBaseTexture9* defaultTexture = Kovan_PC_GetDefaultTexture();
  Kovan_PC_RenderTargetSet* deferred = Kovan_PC_GetDeferredTargets();
  ASSERT_NE(deferred, nullptr);

  Kovan_PC_BeginFrame();
  Kovan_Gfx_MakeDeviceLost(Device(), 1);
  Kovan_PC_EndFrame();  // present fails: lost, not yet resettable
  EXPECT_TRUE(Kovan_PC_IsDeviceLostFlagSet());
  // Nothing may be released yet: the callbacks belong to the reset, not to the moment the loss is
  // noticed.
  EXPECT_TRUE(g_calls.empty());
  Kovan_PC_BeginFrame();
  Kovan_PC_EndFrame();  // now the device can be reset
  EXPECT_FALSE(Kovan_PC_IsDeviceLostFlagSet());
  EXPECT_EQ(Device()->State(), Kovan_GfxDeviceState::Operational);
  // The post-effects targets go first in both halves, before the registered callbacks, and those
  // run in the order they were added, not in reverse.
  const std::vector<std::string> expected = {"pfx release",  "lost a",  "lost b",
                                             "pfx recreate", "reset a", "reset b"};
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(Kovan_PC_GetDefaultTexture(), defaultTexture);  // managed: kept
  EXPECT_EQ(Kovan_PC_GetDeferredTargets(), deferred);       // the set object stays
  EXPECT_NE(deferred->m_apxTextures[0], nullptr);           // with new targets
  uint32_t batches = 0;
  Kovan_PC_QuadBatch* batch = Kovan_PC_GetQuadBatches(&batches);
  ASSERT_EQ(batches, 8u);
  EXPECT_NE(batch[0].m_pxVertexBuffer, nullptr);

  // Each registration is removed with its own function and argument, as two of them share a
  // function. Left in place they could be called by a later test's reset.
  Kovan_PC_RemoveDeviceLostCallback(LostCallback, first);
  Kovan_PC_RemoveDeviceLostCallback(LostCallback, second);
  Kovan_PC_RemoveDeviceResetCallback(ResetCallback, first);
  Kovan_PC_RemoveDeviceResetCallback(ResetCallback, second);
}

// Direct3D 9 refuses a reset while any default-pool resource is alive, so success here shows that
// the renderer let go of all of its own.
TEST_F(DeviceTest, ReleasedDefaultPoolResourcesLetTheResetSucceed) {
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  Kovan_PC_Effect_CreateAll();
  Kovan_PC_CaptureScene();
  EXPECT_TRUE(Kovan_PC_IsSceneCaptureValid());
  // Without live resources before the reset the test would prove nothing.
  ASSERT_GT(Device()->LiveDefaultPoolResources(), 0u);
  EXPECT_TRUE(Kovan_PC_ResetDevice(true, false));
  EXPECT_FALSE(Kovan_PC_SceneCaptureExists());  // released around the reset
}

// One row of the refused-reset test: how many resets the device turns down, which display modes it
// offers, and how many reset calls and what back-buffer width must result.
struct FallbackCase {
  const char* name;
  bool fallBack;
  uint32_t failedResets;
  std::vector<D3DDISPLAYMODE> modes;
  uint32_t expectedResets;
  uint32_t expectedWidth;
};

class ResetFallbackTest : public RenderFixture, public ::testing::WithParamInterface<FallbackCase> {};

// The refusals are armed and the counter zeroed only after creation, so both concern
// Kovan_PC_ResetDevice alone.
TEST_P(ResetFallbackTest, RefusedParameters) {
  const FallbackCase& c = GetParam();
  Kovan_Gfx_GetControl().displayModes = c.modes;
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  Kovan_Gfx_GetControl().failResets = c.failedResets;
  Kovan_Gfx_GetControl().resetCalls = 0;
  // False in every row, even where a later reset goes through: the caller learns that the
  // parameters it asked for were not accepted.
  EXPECT_FALSE(Kovan_PC_ResetDevice(true, c.fallBack));
  EXPECT_EQ(Kovan_Gfx_GetControl().resetCalls, c.expectedResets);
  // The width shows whether the fallback replaced the parameters. It becomes 800 only in
  // "NearestMode", where 800 x 600 is closer to 640 x 480 than 1024 x 768; otherwise it stays
  // 1280.
  EXPECT_EQ(Kovan_PC_GetPresentParameters(0)->BackBufferWidth, c.expectedWidth);
  // The device lock is free again.
  EXPECT_EQ(Kovan_PC_GetDeviceLock().GetLockCount(), 0);
}

// Windowed on an X8R8G8B8 desktop: the fallback looks for an X8R8G8B8 mode near 640 x 480.
// Two refusals fail the reset with new parameters and its retry; a third refuses the
// fallback's reset too, which the final wait then repeats.
INSTANTIATE_TEST_SUITE_P(
    Modes, ResetFallbackTest,
    ::testing::Values(FallbackCase{"NoFallback", false, 2, {{800, 600, 60, D3DFMT_X8R8G8B8}}, 2, 1280},
                      FallbackCase{"NearestMode",
                                   true,
                                   3,
                                   {{1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}},
                                   4,
                                   800},
                      FallbackCase{"NoMatchingMode", true, 2, {{640, 480, 60, D3DFMT_R5G6B5}}, 3, 1280}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the two X8R8G8B8 modes count. A refresh rate of 0 matches any rate, so 800 x 600 is found
// without one but not at 60, as it is offered at 75. An unknown format does not mean any format:
// the R5G6B5 mode stays unavailable.
TEST_F(DeviceTest, DisplayModesOfTheFirstAdapter) {
  Kovan_Gfx_GetControl().displayModes = {
      {640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_R5G6B5}};
  EXPECT_EQ(Kovan_PC_GetDisplayModeCount(), 2u);
  EXPECT_TRUE(Kovan_PC_IsDisplayModeAvailable(800, 600, D3DFMT_UNKNOWN, 0));
  EXPECT_FALSE(Kovan_PC_IsDisplayModeAvailable(800, 600, D3DFMT_UNKNOWN, 60));
  EXPECT_FALSE(Kovan_PC_IsDisplayModeAvailable(1024, 768, D3DFMT_UNKNOWN, 0));
}

// Nine distinct orientation values make a transposed result visible. With true, element [0][1] is
// 4, the fourth input, and the position fills the last row; with false it is 2, the second input,
// and the position fills the last column.
TEST_F(DeviceTest, BuildWorldMatrixInBothConventions) {
  const float orientation[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const float position[3] = {10, 20, 30};
  D3DXMATRIX rows, columns;
  Kovan_PC_BuildWorldMatrix(&rows, orientation, position, true);
  Kovan_PC_BuildWorldMatrix(&columns, orientation, position, false);
  EXPECT_EQ(rows.m[0][1], 4.0f);
  EXPECT_EQ(rows.m[3][2], 30.0f);
  EXPECT_EQ(rows.m[0][3], 0.0f);
  EXPECT_EQ(columns.m[0][1], 2.0f);
  EXPECT_EQ(columns.m[2][3], 30.0f);
  EXPECT_EQ(columns.m[3][3], 1.0f);
}

}  // namespace
