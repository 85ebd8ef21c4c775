// The four-wide output stage against its one-pixel reference: random scenes (seeded) of
// triangles over every blend, test and mask setting, drawn once through each into an 8-bit
// and into a half-float target, must leave identical colours and depths.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "tests/platform/gfx/gfx_test_device.h"

namespace {

struct Vertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

// One draw: its states and its triangles.
struct SceneDraw {
  std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states;
  bool textured = false;
  std::vector<Vertex> vertices;  // a triangle list
};

constexpr UINT kWidth = 37, kHeight = 29;  // odd sizes, so that spans end in every lane

std::vector<SceneDraw> MakeScene(uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&](std::initializer_list<DWORD> values) { return *(values.begin() + random() % values.size()); };
  auto unit = [&] { return static_cast<float>(random() % 1001) / 1000.0f; };
  const DWORD blends[] = {D3DBLEND_ZERO,        D3DBLEND_ONE,         D3DBLEND_SRCCOLOR,   D3DBLEND_INVSRCCOLOR,
                          D3DBLEND_SRCALPHA,    D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA,  D3DBLEND_INVDESTALPHA,
                          D3DBLEND_DESTCOLOR,   D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHASAT};
  std::vector<SceneDraw> scene(12);
  for (SceneDraw& draw : scene) {
    const bool overDest = random() % 3 == 0;
    draw.states = {
        {D3DRS_ALPHABLENDENABLE, random() % 3 != 0},
        {D3DRS_SRCBLEND, overDest ? D3DBLEND_SRCALPHA : blends[random() % 11]},
        {D3DRS_DESTBLEND, overDest ? D3DBLEND_INVSRCALPHA : blends[random() % 11]},
        {D3DRS_ALPHATESTENABLE, random() % 2},
        {D3DRS_ALPHAFUNC, pick({D3DCMP_LESS, D3DCMP_GREATER, D3DCMP_EQUAL, D3DCMP_NOTEQUAL, D3DCMP_ALWAYS})},
        {D3DRS_ALPHAREF, random() % 256},
        {D3DRS_ZFUNC, pick({D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_EQUAL, D3DCMP_ALWAYS, D3DCMP_NEVER})},
        {D3DRS_ZWRITEENABLE, random() % 2},
        {D3DRS_COLORWRITEENABLE, random() % 2 == 0 ? 0xFu : random() % 16},
        {D3DRS_BLENDOP, random() % 4 == 0 ? D3DBLENDOP_MAX : D3DBLENDOP_ADD},
    };
    draw.textured = random() % 2 == 0;
    const bool flatColour = random() % 2 == 0, flatDepth = random() % 2 == 0;
    const uint32_t colour = static_cast<uint32_t>(random());
    const float depth = unit();
    for (int t = 0; t < 8; ++t) {
      for (int k = 0; k < 3; ++k) {
        Vertex v;
        v.x = unit() * (kWidth + 8) - 4;
        v.y = unit() * (kHeight + 8) - 4;
        v.z = flatDepth ? depth : unit();
        v.rhw = 0.5f + unit();
        v.colour = flatColour ? colour : static_cast<uint32_t>(random());
        v.u = unit() * 2 - 0.5f;
        v.v = unit() * 2 - 0.5f;
        draw.vertices.push_back(v);
      }
    }
  }
  return scene;
}

// A scene's seed and the format of the target it is drawn into.
class GfxOutputTest : public ::testing::TestWithParam<std::tuple<uint32_t, D3DFORMAT>> {
 protected:
  void SetUp() override {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    device_ = MakeTestDevice(d3d_, kWidth, kHeight);
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(device_->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0, &depth_,
                                                 nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    texture_->LockRect(0, &locked, nullptr, 0);
    std::mt19937 random(7);
    for (int i = 0; i < 64; ++i) static_cast<uint8_t*>(locked.pBits)[i] = static_cast<uint8_t>(random());
    texture_->UnlockRect(0);
    const D3DFORMAT format = std::get<1>(GetParam());
    if (format != D3DFMT_A8R8G8B8) {
      ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, format, D3DMULTISAMPLE_NONE, 0, 0, &target_, nullptr),
                D3D_OK);
    }
  }
  void TearDown() override {
    if (target_ != nullptr) target_->Release();
    texture_->Release();
    depth_->Release();
    device_->Release();
    d3d_->Release();
    Kovan_Gfx_ResetControl();
  }

  // Draws the scene from the same cleared start; returns the colour bytes and the depths.
  std::pair<std::vector<uint8_t>, std::vector<float>> Draw(const std::vector<SceneDraw>& scene, bool scalar) {
    Kovan_Gfx_GetControl().scalarOutput = scalar;
    if (target_ != nullptr) device_->SetRenderTarget(0, target_);
    device_->SetDepthStencilSurface(depth_);
    device_->BeginScene();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80402010, 0.5f, 0);
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    for (const SceneDraw& draw : scene) {
      for (const auto& [state, value] : draw.states) device_->SetRenderState(state, value);
      device_->SetTexture(0, draw.textured ? texture_ : nullptr);
      device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(draw.vertices.size() / 3), draw.vertices.data(),
                               sizeof(Vertex));
    }
    device_->EndScene();
    IDirect3DSurface9* target = device_->GetPipeline().renderTargets[0];
    std::vector<uint8_t> colours(target->Bits(), target->Bits() + static_cast<size_t>(target->Pitch()) * kHeight);
    return {colours, depth_->Depth()};
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DSurface9* depth_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DSurface9* target_ = nullptr;  // null: the back buffer
};

TEST_P(GfxOutputTest, FourWideWritesThePixelsOfTheReference) {
  const std::vector<SceneDraw> scene = MakeScene(std::get<0>(GetParam()));
  const auto reference = Draw(scene, true);
  const auto fourWide = Draw(scene, false);
  EXPECT_EQ(fourWide.first, reference.first);
  ASSERT_EQ(fourWide.second.size(), reference.second.size());
  EXPECT_EQ(std::memcmp(fourWide.second.data(), reference.second.data(), reference.second.size() * sizeof(float)), 0);
  // The scene draws something, or the comparison would prove nothing.
  const std::vector<uint8_t> cleared = Draw({}, true).first;
  EXPECT_NE(reference.first, cleared);
}

// Screen quads, (p0 p1 p2) (p2 p3 p0), go through the output stage a row at a time; the
// same two triangles in another order, (p0 p1 p2) (p0 p2 p3), go one by one. Under
// additive blending a pixel drawn twice or missed would show; under each blend the
// quads' rows must also match the one-pixel reference.
TEST_P(GfxOutputTest, QuadRowsCoverWhatTheirTwoTrianglesCover) {
  std::mt19937 random(std::get<0>(GetParam()));
  auto coordinate = [&](float size) { return static_cast<float>(random() % static_cast<uint32_t>(size * 8)) / 8 - 2; };
  std::vector<Vertex> quadVertices, triangleVertices;
  for (int q = 0; q < 20; ++q) {
    float x[2] = {coordinate(kWidth + 4), coordinate(kWidth + 4)};
    float y[2] = {coordinate(kHeight + 4), coordinate(kHeight + 4)};
    if (x[0] == x[1] || y[0] == y[1]) continue;
    if (random() % 2 == 0) std::swap(x[0], x[1]);  // either winding
    const uint32_t colour = (random() & 0xFF000000u) | (random() & 0x3F3F3F);
    const Vertex p[4] = {{x[0], y[0], 0.25f, 1, colour, 0, 0}, {x[1], y[0], 0.25f, 1, colour, 0, 0},
                         {x[1], y[1], 0.25f, 1, colour, 0, 0}, {x[0], y[1], 0.25f, 1, colour, 0, 0}};
    for (int k : {0, 1, 2, 2, 3, 0}) quadVertices.push_back(p[k]);
    for (int k : {0, 1, 2, 0, 2, 3}) triangleVertices.push_back(p[k]);
  }
  const std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> blends[3] = {
      {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ONE}},
      {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}},
      {{D3DRS_ALPHABLENDENABLE, 0}}};
  for (const auto& blend : blends) {
    std::vector<SceneDraw> quads(1), triangles(1);
    quads[0].states = triangles[0].states = blend;
    quads[0].states.push_back({D3DRS_ZFUNC, D3DCMP_LESSEQUAL});
    triangles[0].states = quads[0].states;
    quads[0].vertices = quadVertices;
    triangles[0].vertices = triangleVertices;
    const auto rows = Draw(quads, false);
    EXPECT_EQ(rows.first, Draw(triangles, false).first);
    EXPECT_EQ(rows.first, Draw(quads, true).first);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GfxOutputTest,
                         ::testing::Combine(::testing::Range(1u, 41u),
                                            ::testing::Values(D3DFMT_A8R8G8B8, D3DFMT_A16B16G16R16F)));

}  // namespace
