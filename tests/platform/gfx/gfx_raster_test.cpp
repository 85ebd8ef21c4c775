// The rasteriser: pixels of fixed-function and routine-shaded triangles, blending,
// depth, coverage rules, and the draw log that records each clear and draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "platform/process/Kovan_ProcessSignals.h"

namespace {

struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

class GfxRasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = true;  // these cases read the device's draw log
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p;
    p.BackBufferWidth = 16;
    p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.Windowed = 1;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device_),
              D3D_OK);
    device_->BeginScene();
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  }
  void TearDown() override {
    if (texture_ != nullptr) texture_->Release();
    if (depth_ != nullptr) depth_->Release();
    device_->Release();
    d3d_->Release();
    Kovan_Gfx_ResetControl();
  }

  // A screen quad over pixels [x0, x1) x [y0, y1) as a triangle list of two triangles.
  void Quad(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0.5f) {
    const ScreenVertex v[6] = {
        {x0 - 0.5f, y0 - 0.5f, z, 1, colour, 0, 0}, {x1 - 0.5f, y0 - 0.5f, z, 1, colour, 1, 0},
        {x1 - 0.5f, y1 - 0.5f, z, 1, colour, 1, 1}, {x1 - 0.5f, y1 - 0.5f, z, 1, colour, 1, 1},
        {x0 - 0.5f, y1 - 0.5f, z, 1, colour, 0, 1}, {x0 - 0.5f, y0 - 0.5f, z, 1, colour, 0, 0}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ScreenVertex)), D3D_OK);
  }

  uint32_t Pixel(UINT x, UINT y) {
    return device_->GetPipeline().renderTargets[0]->ReadPixel(x, y) & 0x00FFFFFF;
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DSurface9* depth_ = nullptr;
};

TEST_F(GfxRasterTest, ColouredQuadCoversExactlyItsPixels) {
  Quad(2, 3, 6, 5, 0xFF00FF00);
  EXPECT_EQ(Pixel(2, 3), 0x00FF00u);
  EXPECT_EQ(Pixel(5, 4), 0x00FF00u);
  EXPECT_EQ(Pixel(6, 4), 0x000000u);
  EXPECT_EQ(Pixel(5, 5), 0x000000u);
  EXPECT_EQ(Pixel(1, 3), 0x000000u);
}

TEST_F(GfxRasterTest, SharedEdgeIsDrawnOnce) {
  // Additive blending shows a pixel drawn twice.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  Quad(0, 0, 8, 8, 0xFF404040);
  for (UINT i = 0; i < 8; ++i) EXPECT_EQ(Pixel(i, i), 0x404040u) << i;
}

TEST_F(GfxRasterTest, TexturedQuadModulatesTheTexelsWithTheColour) {
  ASSERT_EQ(device_->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr), D3D_OK);
  D3DLOCKED_RECT locked;
  texture_->LockRect(0, &locked, nullptr, 0);
  const uint8_t texels[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF};  // red, blue (BGRA bytes)
  std::memcpy(locked.pBits, texels, sizeof(texels));
  texture_->UnlockRect(0);
  device_->SetTexture(0, texture_);
  Quad(0, 0, 8, 4, 0xFF808080);
  EXPECT_EQ(Pixel(1, 1), 0x800000u);  // left half samples red
  EXPECT_EQ(Pixel(6, 1), 0x000080u);  // right half samples blue
}

TEST_F(GfxRasterTest, AlphaBlendOverClearedTarget) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  // Stage 0's default alpha is the texture's; take the vertex alpha into account.
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Quad(0, 0, 4, 4, 0x80FF0000);
  EXPECT_EQ(Pixel(1, 1), 0x80007Fu);
}

TEST_F(GfxRasterTest, DepthTestKeepsTheNearerQuad) {
  ASSERT_EQ(
      device_->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0, &depth_, nullptr),
      D3D_OK);
  device_->SetDepthStencilSurface(depth_);
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  Quad(0, 0, 4, 4, 0xFFFF0000, 0.2f);
  Quad(0, 0, 4, 4, 0xFF00FF00, 0.6f);
  EXPECT_EQ(Pixel(1, 1), 0xFF0000u);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  Quad(0, 0, 4, 4, 0xFF0000FF, 0.9f);
  EXPECT_EQ(Pixel(1, 1), 0x0000FFu);
}

// Blend operation maximum keeps per channel the larger of the source and the stored value and
// ignores the blend factors (here zero, which an addition would turn black), on both output paths.
TEST_F(GfxRasterTest, MaximumBlendingKeepsTheLargerOfSourceAndStoredPerChannel) {
  for (const bool scalar : {false, true}) {
    SCOPED_TRACE(scalar ? "one-pixel reference" : "four-wide");
    Kovan_Gfx_GetControl().scalarOutput = scalar;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080, 1.0f, 0);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_MAX);
    Quad(0, 0, 5, 3, 0x80FF2010);
    EXPECT_EQ(device_->GetPipeline().renderTargets[0]->ReadPixel(4, 2), 0xFFFF4080u);
    EXPECT_EQ(Pixel(5, 2), 0x204080u);
    device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    Quad(0, 0, 5, 3, 0x80FF2010);
    EXPECT_EQ(Pixel(4, 2), 0x000000u);
  }
}

TEST_F(GfxRasterTest, ColourWriteMaskKeepsMaskedChannels) {
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0x2);  // green only
  Quad(0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(0, 0), 0x00FF00u);
}

void HalfColour(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline&, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = in.colour[0][i] * 0.5f;
}

TEST_F(GfxRasterTest, PixelShaderRoutineShadesAndUnknownRoutineIsLoggedOnceAndCounted) {
  Kovan_Gfx_RegisterPixelRoutine("test_half", HalfColour);
  const std::vector<DWORD> half = Kovan_GfxShaderForm_Write(D3DPS_VERSION(2, 0), "test_half");
  const std::vector<DWORD> unknown = Kovan_GfxShaderForm_Write(D3DPS_VERSION(2, 0), "test_unknown");
  IDirect3DPixelShader9* shader = nullptr;
  IDirect3DPixelShader9* missing = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(half.data(), &shader), D3D_OK);
  ASSERT_EQ(device_->CreatePixelShader(unknown.data(), &missing), D3D_OK);
  device_->SetPixelShader(shader);
  Quad(0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(0, 0), 0x808080u);
  EXPECT_FALSE(Kovan_Gfx_GetControl().drawLog.back().missingRoutine);
  Kovan_GfxLog_Clear();
  Kovan_GfxLog_SetEcho(false);
  device_->SetPixelShader(missing);
  Quad(4, 4, 6, 6, 0xFFFFFFFF);
  Quad(8, 8, 10, 10, 0xFFFFFFFF);
  Kovan_GfxLog_SetEcho(true);
  EXPECT_EQ(Pixel(4, 4), 0x000000u);
  EXPECT_EQ(Pixel(8, 8), 0x000000u);
  const Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  EXPECT_EQ(control.drawLog.back().pixelShader, missing);
  EXPECT_TRUE(control.drawLog.back().missingRoutine);
  // Every dropped draw is counted; the name is logged once.
  EXPECT_EQ(control.missingRoutineDraws, 2u);
  EXPECT_EQ(control.missingRoutineNames, std::vector<std::string>{"test_unknown"});
  ASSERT_EQ(Kovan_GfxLog_Messages().size(), 1u);
  EXPECT_NE(Kovan_GfxLog_Messages()[0].find("\"test_unknown\""), std::string::npos);
  Kovan_GfxLog_Clear();
  device_->SetPixelShader(nullptr);
  shader->Release();
  missing->Release();
}

TEST_F(GfxRasterTest, DrawLogRecordsClearsAndDrawsWithTheirState) {
  Kovan_Gfx_GetControl().drawLog.clear();
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  Quad(0, 0, 2, 2, 0xFFFFFFFF);
  const auto clears = Kovan_Gfx_Records(Kovan_GfxRecordKind::Clear);
  const auto draws = Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw);
  ASSERT_EQ(clears.size(), 1u);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(clears[0]->clearColour, 0xFF112233u);
  EXPECT_EQ(draws[0]->primitiveCount, 2u);
  EXPECT_EQ(draws[0]->alphaBlend, 1u);
  EXPECT_EQ(draws[0]->fvf, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
}

TEST_F(GfxRasterTest, LostDeviceRecordsButDoesNotDraw) {
  device_->MakeLost(0);
  Quad(0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(0, 0), 0x000000u);
}

// Once the process is asked to quit the rest of the frame is not drawn, so that the
// ordered shutdown does not wait out its drawing; the draws are still accepted.
TEST_F(GfxRasterTest, NothingIsDrawnOnceTheProcessIsAskedToQuit) {
  Kovan_Process_RequestQuit();
  Quad(0, 0, 2, 2, 0xFFFFFFFF);
  Kovan_Process_ClearQuitRequest();
  EXPECT_EQ(Pixel(0, 0), 0x000000u);
  EXPECT_EQ(device_->PixelsWritten(), 0u);
  EXPECT_EQ(Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw).size(), 1u) << "the draw is accepted and logged";
  const uint32_t frames = device_->FrameCount();
  Kovan_Process_RequestQuit();
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  Kovan_Process_ClearQuitRequest();
  EXPECT_EQ(device_->FrameCount(), frames) << "the frame cut short is not shown";
  Quad(0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu) << "drawn again once the request is withdrawn";
}

TEST_F(GfxRasterTest, IndexedDrawOutsideTheIndexBufferIsRefused) {
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
  device_->SetIndices(indices);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 3), D3DERR_INVALIDCALL);
  indices->Release();
}

// Triangles of a mesh that share edges, at fractional positions: with additive blending
// every pixel of the covered area must come out drawn exactly once (no gaps, no overlaps).
struct MeshCase {
  const char* name;
  float centreX, centreY;  // the fan's hub; the rim is the whole target's border
};

class GfxRasterMeshTest : public GfxRasterTest, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(GfxRasterMeshTest, FanOverTheTargetDrawsEveryPixelOnce) {
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  const MeshCase& mesh = GetParam();
  const uint32_t colour = 0xFF101010;
  // Rim points on the border (outside every pixel centre), in order round the target; the
  // fan joins them to the hub, so the inner edges run at many angles through the target.
  const float rim[][2] = {{-0.5f, -0.5f}, {5.25f, -0.5f}, {16.5f, -0.5f}, {16.5f, 7.75f},
                          {16.5f, 16.5f}, {9.5f, 16.5f},  {-0.5f, 16.5f}, {-0.5f, 3.125f}};
  std::vector<ScreenVertex> fan = {{mesh.centreX, mesh.centreY, 0.5f, 1, colour, 0, 0}};
  for (const auto& point : rim) fan.push_back({point[0], point[1], 0.5f, 1, colour, 0, 0});
  fan.push_back(fan[1]);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, static_cast<UINT>(fan.size() - 2), fan.data(),
                                     sizeof(ScreenVertex)),
            D3D_OK);
  for (UINT y = 0; y < 16; ++y) {
    for (UINT x = 0; x < 16; ++x) ASSERT_EQ(Pixel(x, y), 0x101010u) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Hubs, GfxRasterMeshTest,
                         ::testing::Values(MeshCase{"OffCentre", 8.25f, 7.75f},
                                           MeshCase{"OnAPixelCentre", 6.0f, 9.0f},
                                           MeshCase{"NearACorner", 1.125f, 14.875f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A triangle reaching far beyond the target (past what an int holds) is still drawn where
// it covers the target.
TEST_F(GfxRasterTest, TrianglesReachingFarOffScreenAreDrawn) {
  const float far = 3e9f;
  Quad(-far, 2, far, 6, 0xFF00FF00);
  EXPECT_EQ(Pixel(0, 2), 0x00FF00u);
  EXPECT_EQ(Pixel(15, 5), 0x00FF00u);
  EXPECT_EQ(Pixel(7, 3), 0x00FF00u);
  EXPECT_EQ(Pixel(0, 1), 0x000000u);
  EXPECT_EQ(Pixel(15, 6), 0x000000u);
}

// A triangle with a non-finite vertex draws nothing (and does not fault).
TEST_F(GfxRasterTest, NonFiniteVerticesDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const ScreenVertex v[3] = {{nan, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                             {16, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                             {0, 16, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
  EXPECT_EQ(Pixel(1, 1), 0x000000u);
}

// Triangles reaching behind the eye, through the fixed-function transform: a projection
// whose near plane lies at z = 1 (clip z = z - 1, w = z) over the 16 x 16 target. Each
// is drawn once as it is and once as the part of it in front of the near plane, worked
// out here; both draw the same pixels (colours to one level: the clipped vertices' colours
// are mixed, not bytes). The clipped parts' corners lie halfway along their edges, where
// the mixing is exact.
struct WorldVertex {
  float x, y, z;
  uint32_t colour;
};

struct ClipCase {
  const char* name;
  std::vector<WorldVertex> triangle;
  std::vector<WorldVertex> inFront;  // a triangle list: the part in front of the near plane
};

class GfxNearPlaneTest : public GfxRasterTest, public ::testing::WithParamInterface<ClipCase> {
 protected:
  void SetUp() override {
    GfxRasterTest::SetUp();
    D3DMATRIX identity{}, projection{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    projection.m[0][0] = projection.m[1][1] = projection.m[2][2] = projection.m[2][3] = 1.0f;
    projection.m[3][2] = -1.0f;
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  }

  std::vector<uint32_t> Draw(const std::vector<WorldVertex>& list) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    if (!list.empty()) {
      EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(list.size() / 3), list.data(),
                                         sizeof(WorldVertex)),
                D3D_OK);
    }
    std::vector<uint32_t> pixels;
    for (UINT y = 0; y < 16; ++y)
      for (UINT x = 0; x < 16; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }
};

bool WithinOneLevel(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1)
      return false;
  }
  return true;
}

TEST_P(GfxNearPlaneTest, DrawsThePartInFrontOfTheNearPlane) {
  const ClipCase& c = GetParam();
  const std::vector<uint32_t> expected = Draw(c.inFront);
  const std::vector<uint32_t> drawn = Draw(c.triangle);
  size_t lit = 0, differing = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    lit += drawn[i] != 0 ? 1 : 0;
    differing += (drawn[i] != 0) != (expected[i] != 0) || !WithinOneLevel(drawn[i], expected[i]) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0u) << c.name;
  EXPECT_EQ(lit > 0, !c.inFront.empty()) << c.name;
}

constexpr uint32_t kNearRed = 0xFF400000, kNearGreen = 0xFF004000, kFarBlue = 0xFF0000C0;

INSTANTIATE_TEST_SUITE_P(
    Cases, GfxNearPlaneTest,
    ::testing::Values(
        // One corner behind the eye: a quad in front, drawn as the fan from the first corner.
        ClipCase{"one behind",
                 {{-2, 1, 3, kNearRed}, {2, 1, 3, kNearGreen}, {0, 1, -1, kFarBlue}},
                 {{-2, 1, 3, kNearRed},
                  {2, 1, 3, kNearGreen},
                  {1, 1, 1, 0xFF002060},
                  {-2, 1, 3, kNearRed},
                  {1, 1, 1, 0xFF002060},
                  {-1, 1, 1, 0xFF200060}}},
        // Two corners behind: a smaller triangle.
        ClipCase{"two behind",
                 {{0, 1, 3, kNearRed}, {2, 1, -1, kFarBlue}, {-2, 1, -1, kFarBlue}},
                 {{0, 1, 3, kNearRed}, {1, 1, 1, 0xFF200060}, {-1, 1, 1, 0xFF200060}}},
        // Wholly behind, one corner at the eye itself: nothing.
        ClipCase{"all behind", {{0, 1, 0, kNearRed}, {2, 1, -1, kFarBlue}, {-2, 1, -3, kFarBlue}}, {}}),
    [](const ::testing::TestParamInfo<ClipCase>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

struct PackCase {
  float rgba[4];
  uint32_t argb;
};

TEST(GfxColourTest, PackingClampsRoundsAndTakesNaNAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const PackCase cases[] = {
      {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF8000u},
      {{-1.0f, 2.0f, 0.2f, 0.0f}, 0x0000FF33u},
      {{nan, 1.0f, nan, nan}, 0x0000FF00u},
      {{1.0f / 255.0f, 254.5f / 255.0f, 0.499f / 255.0f, 0.75f}, 0xBF01FF00u},
  };
  for (const PackCase& c : cases) EXPECT_EQ(Kovan_Gfx_PackColour(c.rgba), c.argb) << std::hex << c.argb;
  float unpacked[4];
  Kovan_Gfx_UnpackColour(0x80FF0033u, unpacked);
  EXPECT_EQ(unpacked[0], 1.0f);
  EXPECT_EQ(unpacked[1], 0.0f);
  EXPECT_EQ(unpacked[2], 51.0f / 255.0f);
  EXPECT_EQ(unpacked[3], 128.0f / 255.0f);
}

// A channel of a row of words (as the bloom's rows read them) is the channel
// Kovan_Gfx_UnpackColour gives, for every byte in every channel, whatever the row's length
// (rows of four words go side by side, the rest one at a time).
TEST(GfxColourTest, UnpackingAChannelOfARowGivesEachWordsUnpackedChannel) {
  std::vector<uint32_t> words(256 + 3);
  for (uint32_t i = 0; i < words.size(); ++i)
    words[i] = (i & 0xFF) | ((255 - (i & 0xFF)) << 8) | (((i * 7) & 0xFF) << 16) | (((i * 13 + 5) & 0xFF) << 24);
  for (const int32_t count : {259, 258, 257, 4, 3, 1, 0}) {
    for (int32_t channel = 0; channel < 4; ++channel) {
      std::vector<float> row(static_cast<size_t>(count) + 1, -1.0f);
      Kovan_Gfx_UnpackChannel(words.data(), count, channel, row.data());
      int32_t differing = 0;
      for (int32_t i = 0; i < count; ++i) {
        float unpacked[4];
        Kovan_Gfx_UnpackColour(words[static_cast<size_t>(i)], unpacked);
        differing += row[static_cast<size_t>(i)] != unpacked[channel];
      }
      EXPECT_EQ(differing, 0) << "count " << count << ", channel " << channel;
      EXPECT_EQ(row[static_cast<size_t>(count)], -1.0f) << "written past the row, count " << count;
    }
  }
}

// Point sampling of a one-row texture whose texels are 0, 1, 2, ... in the blue channel.
struct SampleCase {
  const char* name;
  UINT width;
  DWORD address;
  float u;
  int texel;
};

class GfxSampleTest : public GfxRasterTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(GfxSampleTest, AddressesTheExpectedTexel) {
  const SampleCase& c = GetParam();
  ASSERT_EQ(device_->CreateTexture(c.width, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  texture_->LockRect(0, &locked, nullptr, 0);
  for (UINT i = 0; i < c.width; ++i) static_cast<uint8_t*>(locked.pBits)[i * 4] = static_cast<uint8_t>(i);
  texture_->UnlockRect(0);
  device_->SetTexture(0, texture_);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
  float texel[4];
  Kovan_Gfx_Sample(device_->GetPipeline(), 0, c.u, 0.5f, texel);
  EXPECT_EQ(texel[2], c.texel / 255.0f);
  EXPECT_EQ(texel[3], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Addressing, GfxSampleTest,
                         ::testing::Values(SampleCase{"WrapPowerOfTwoBelow", 4, D3DTADDRESS_WRAP, -0.1f, 3},
                                           SampleCase{"WrapPowerOfTwoAbove", 4, D3DTADDRESS_WRAP, 1.3f, 1},
                                           SampleCase{"WrapOddSizeBelow", 3, D3DTADDRESS_WRAP, -0.1f, 2},
                                           SampleCase{"WrapOddSizeAbove", 3, D3DTADDRESS_WRAP, 1.5f, 1},
                                           SampleCase{"ClampBelow", 4, D3DTADDRESS_CLAMP, -0.1f, 0},
                                           SampleCase{"ClampAbove", 4, D3DTADDRESS_CLAMP, 1.3f, 3},
                                           SampleCase{"ClampFarOut", 4, D3DTADDRESS_CLAMP, 1e30f, 3},
                                           SampleCase{"WrapNaN", 3, D3DTADDRESS_WRAP,
                                                      std::numeric_limits<float>::quiet_NaN(), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct LineCase {
  const char* name;
  D3DPRIMITIVETYPE type;
  std::vector<float> points;  // x, y pairs
  std::vector<std::pair<UINT, UINT>> lit;
};

class GfxLineTest : public GfxRasterTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(GfxLineTest, LinesLightAPixelPerStepUpToTheirEnd) {
  const LineCase& c = GetParam();
  std::vector<ScreenVertex> vertices;
  for (size_t i = 0; i + 1 < c.points.size(); i += 2)
    vertices.push_back({c.points[i], c.points[i + 1], 0.5f, 1, 0xFFFFFFFF, 0, 0});
  const UINT count = static_cast<UINT>(vertices.size());
  const UINT primitives = c.type == D3DPT_LINELIST ? count / 2 : count - 1;
  ASSERT_EQ(device_->DrawPrimitiveUP(c.type, primitives, vertices.data(), sizeof(ScreenVertex)), D3D_OK);
  std::vector<uint32_t> expected(16 * 16, 0);
  for (const auto& [x, y] : c.lit) expected[y * 16 + x] = 0xFFFFFF;
  for (UINT y = 0; y < 16; ++y)
    for (UINT x = 0; x < 16; ++x) ASSERT_EQ(Pixel(x, y), expected[y * 16 + x]) << c.name << " " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GfxLineTest,
    ::testing::Values(
        LineCase{"horizontal", D3DPT_LINELIST, {1, 2, 5, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        LineCase{"vertical upwards", D3DPT_LINELIST, {3, 6, 3, 3}, {{3, 6}, {3, 5}, {3, 4}}},
        LineCase{"diagonal", D3DPT_LINELIST, {0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        LineCase{"list of two", D3DPT_LINELIST, {0, 0, 2, 0, 5, 5, 5, 7}, {{0, 0}, {1, 0}, {5, 5}, {5, 6}}},
        LineCase{"strip shares its corners once", D3DPT_LINESTRIP, {0, 0, 2, 0, 2, 2},
                 {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
        LineCase{"clipped at the target's edge", D3DPT_LINELIST, {13, 1, 18, 1}, {{13, 1}, {14, 1}, {15, 1}}},
        LineCase{"a point has no length", D3DPT_LINELIST, {4, 4, 4, 4}, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(GfxRasterTest, LinesBlendAndTheScalarReferenceAgrees) {
  for (bool scalar : {false, true}) {
    Kovan_Gfx_GetControl().scalarOutput = scalar;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Lines go through the stages like triangles: the alpha is the vertex's.
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    const ScreenVertex v[2] = {{0, 8, 0.5f, 1, 0x80FFFFFF, 0, 0}, {16, 8, 0.5f, 1, 0x80FFFFFF, 0, 0}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_LINELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
    const uint32_t blended = Pixel(7, 8);
    EXPECT_NEAR(static_cast<int>(blended >> 16), (0x20 * 127 + 255 * 128) / 255, 1) << scalar;
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), (0x60 * 127 + 255 * 128) / 255, 1) << scalar;
    EXPECT_EQ(Pixel(7, 9), 0x204060u) << scalar;
  }
  Kovan_Gfx_GetControl().scalarOutput = false;
}

}  // namespace
