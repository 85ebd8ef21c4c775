// Textured drawing: random scenes (seeded) of textured screen quads (aligned texel for
// pixel, magnified, shrunk, turned, reaching past the target's edges, in one or in
// per-corner colours, some in perspective) under the texture-stage set-ups of every
// combine preset the renderer has, both filters, both addressings and the texel formats
// the device decodes, drawn once by the reference path (stages interpreted per pixel,
// one-pixel output, one thread) and once by the fast one (rows sampled and combined
// whole, four-wide output, large draws in bands on the device's threads): identical
// pixels. Some draws go through a pixel routine instead of the stages, which the fast
// path shares out in bands too, some of them through its row routine (the reference calls
// the pixel routine alone). And the decoded copy of a level follows every change of
// the level.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxBands.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"
#include "platform/gfx/Kovan_GfxVectorChoice.h"
#include "tests/platform/gfx/gfx_test_device.h"

namespace {

struct Vertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

constexpr UINT kWidth = 301, kHeight = 221;  // large enough for bands, odd so spans end in every lane

// One stage's colour and alpha operations with their arguments.
struct StageSetting {
  DWORD colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
};

constexpr DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, F = D3DTA_TFACTOR;
constexpr DWORD NC = D3DTA_CURRENT | D3DTA_COMPLEMENT, TA = D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE;
constexpr DWORD MOD = D3DTOP_MODULATE, MOD2 = D3DTOP_MODULATE2X, SEL1 = D3DTOP_SELECTARG1,
                SEL2 = D3DTOP_SELECTARG2;
constexpr StageSetting kOff = {D3DTOP_DISABLE, C, C, D3DTOP_DISABLE, C, C};

// The stages of the renderer's combine presets as the device receives them (stage 1's
// lerp argument is the texture factor; a third stage ends the cascade).
struct Preset {
  StageSetting stages[3];
};
const Preset kPresets[] = {
    {{{MOD, T, D, MOD, T, D}, kOff, kOff}},
    {{{MOD2, T, D, MOD, T, D}, kOff, kOff}},
    {{{D3DTOP_DOTPRODUCT3, T, T, MOD, T, D}, {D3DTOP_ADDSIGNED, NC, D, MOD, T, D}, kOff}},
    {{{MOD, T, D, MOD, T, D}, {MOD, C, T, SEL1, C, D}, kOff}},
    {{{MOD, T, D, MOD, T, D}, {MOD, C, T, MOD, C, D}, kOff}},
    {{{MOD2, T, D, SEL1, T, D}, {D3DTOP_MODULATEALPHA_ADDCOLOR, C, T, SEL1, T, D}, kOff}},
    {{{SEL1, T, D, SEL1, T, T}, {MOD, T, D, SEL1, C, D}, kOff}},
    {{{SEL1, T, T, SEL1, T, D}, kOff, kOff}},
    {{{MOD, T, D, SEL1, T, D}, {MOD, C, T, SEL1, C, D}, kOff}},
    {{{SEL1, T, D, SEL1, T, D}, {MOD2, C, T, SEL1, C, D}, kOff}},
    {{{SEL1, F, D, SEL2, T, D}, kOff, kOff}},
    {{{SEL1, F, D, SEL1, T, D}, {D3DTOP_BLENDCURRENTALPHA, T, C, SEL1, C, D}, kOff}},
    {{{SEL2, T, D, SEL1, T, D}, kOff, kOff}},
    {{{SEL1, T, D, SEL1, T, D}, {D3DTOP_BLENDDIFFUSEALPHA, C, T, D3DTOP_BLENDDIFFUSEALPHA, C, T}, kOff}},
    {{{SEL1, T, D, SEL1, T, D}, {D3DTOP_LERP, C, T, D3DTOP_LERP, C, T}, {MOD, C, D, MOD, C, D}}},
    {{{SEL2, T, D, SEL2, T, D}, kOff, kOff}},
    {{{SEL1, TA, D, SEL1, T, D}, kOff, kOff}},
    {{{MOD, T, D, SEL1, D, D}, kOff, kOff}},
    {{{MOD, TA, D, SEL1, D, D}, kOff, kOff}},
    {{{MOD, T, D, D3DTOP_DISABLE, C, C}, kOff, kOff}},
    {{{D3DTOP_MODULATE4X, D, T, MOD, D, T}, kOff, kOff}},
    {{kOff, kOff, kOff}},
};
constexpr size_t kPresetCount = sizeof(kPresets) / sizeof(kPresets[0]);

// One draw: its preset, filter, addressing, textures and quads.
// Both stages' texels blended by the diffuse alpha, times the diffuse colour.
void BlendStages(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float first[4], second[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], first);
  Kovan_Gfx_Sample(pipeline, 1, in.texcoord[0][1], in.texcoord[0][0], second);
  const float weight = in.colour[0][3];
  for (int c = 0; c < 4; ++c) out[c] = (first[c] * weight + second[c] * (1.0f - weight)) * in.colour[0][c];
}

// BlendStages a row at a time.
void BlendStagesRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                    float* const out[4]) {
  std::vector<uint32_t> first(static_cast<size_t>(row.count)), second(first.size());
  Kovan_Gfx_SampleWords(pipeline, 0, row.texcoord[0], 0, 1, row.count, first.data());
  Kovan_Gfx_SampleWords(pipeline, 1, row.texcoord[0], 1, 0, row.count, second.data());
  for (int32_t i = 0; i < row.count; ++i) {
    float a[4], b[4];
    Kovan_Gfx_UnpackColour(first[static_cast<size_t>(i)], a);
    Kovan_Gfx_UnpackColour(second[static_cast<size_t>(i)], b);
    const float weight = row.colour[0].At(3, i);
    for (int c = 0; c < 4; ++c) out[c][i] = (a[c] * weight + b[c] * (1.0f - weight)) * row.colour[0].At(c, i);
  }
}

struct SceneDraw {
  size_t preset = 0;
  bool routine = false;
  bool rows = false;  // the routine with its row routine
  DWORD filter = D3DTEXF_LINEAR, address = D3DTADDRESS_WRAP;
  int textures[2] = {0, 0};
  DWORD factor = 0;
  bool blend = false, alphaTest = false;
  std::vector<Vertex> vertices;  // a triangle list, two triangles a quad
};

class GfxTextureRasterTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    device_ = MakeTestDevice(d3d_, kWidth, kHeight);
    ASSERT_NE(device_, nullptr);
    Kovan_Gfx_RegisterPixelRoutine("test_blend_stages", BlendStages);
    Kovan_Gfx_RegisterPixelRoutine("test_blend_stages_rows", BlendStages);
    Kovan_Gfx_RegisterPixelRowRoutine("test_blend_stages_rows", BlendStagesRow,
                                      Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1) |
                                          Kovan_Gfx_ReadsColour(0, 0) | Kovan_Gfx_ReadsColour(0, 1) |
                                          Kovan_Gfx_ReadsColour(0, 2) | Kovan_Gfx_ReadsColour(0, 3));
    const std::vector<DWORD> form = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), "test_blend_stages");
    ASSERT_EQ(device_->CreatePixelShader(form.data(), &routine_), D3D_OK);
    const std::vector<DWORD> rows = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), "test_blend_stages_rows");
    ASSERT_EQ(device_->CreatePixelShader(rows.data(), &rowRoutine_), D3D_OK);
  }
  void TearDown() override {
    if (routine_ != nullptr) routine_->Release();
    if (rowRoutine_ != nullptr) rowRoutine_->Release();
    for (IDirect3DTexture9* texture : textures_) texture->Release();
    device_->Release();
    d3d_->Release();
    Kovan_Gfx_ResetControl();
  }

  // A texture of random texels, stored in `format`; `uniform` gives every texel one word.
  IDirect3DTexture9* MakeTexture(std::mt19937& random, UINT width, UINT height, D3DFORMAT format,
                                 bool uniform) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const uint32_t one = static_cast<uint32_t>(random());
    for (uint32_t& pixel : pixels) pixel = uniform ? one : static_cast<uint32_t>(random());
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    EXPECT_TRUE(Kovan_GfxTexel_Encode(format, pixels.data(), width, height,
                                      static_cast<uint8_t*>(locked.pBits),
                                      static_cast<size_t>(locked.Pitch)));
    texture->UnlockRect(0);
    textures_.push_back(texture);
    return texture;
  }

  void MakeTextures(uint32_t seed) {
    std::mt19937 random(seed);
    MakeTexture(random, 16, 16, D3DFMT_A8R8G8B8, false);
    MakeTexture(random, 12, 10, D3DFMT_A8R8G8B8, false);  // wraps by division
    MakeTexture(random, 32, 8, D3DFMT_R5G6B5, false);
    MakeTexture(random, 16, 8, D3DFMT_DXT3, false);
    MakeTexture(random, 4, 4, D3DFMT_A8R8G8B8, true);
  }

  // A quad: an aligned rectangle mapped texel for pixel, magnified or shrunk, or turned,
  // anywhere from a little off the target to across it.
  static void AddQuad(std::mt19937& random, SceneDraw* draw) {
    auto unit = [&] { return static_cast<float>(random() % 1001) / 1000.0f; };
    const int kind = static_cast<int>(random() % 4);
    const float width = kind == 0 ? static_cast<float>(4 + random() % 40) : 10.0f + unit() * (kWidth + 60);
    const float height = kind == 0 ? static_cast<float>(4 + random() % 30) : 10.0f + unit() * (kHeight + 60);
    const float left = std::floor(unit() * (kWidth + 40)) - 20.5f - (kind == 3 ? 0.0f : width / 2);
    const float top = std::floor(unit() * (kHeight + 40)) - 20.5f - (kind == 3 ? 0.0f : height / 2);
    // Texel for pixel: a 16-texel-wide level over as many pixels from a texel's edge.
    const float u0 = kind == 0 ? static_cast<float>(random() % 16) / 16.0f : unit() * 2 - 1;
    const float v0 = kind == 0 ? static_cast<float>(random() % 16) / 16.0f : unit() * 2 - 1;
    const float uSpan = kind == 0 ? width / 16.0f : (unit() * 4 - 2),
                vSpan = kind == 0 ? height / 16.0f : unit() * 4 - 2;
    const float angle = kind == 3 ? unit() * 6.28f : 0.0f;
    const float cx = left + width / 2, cy = top + height / 2;
    const bool perCorner = random() % 3 == 0, perspective = random() % 5 == 0;
    const uint32_t colour = static_cast<uint32_t>(random()) | (random() % 2 == 0 ? 0xFF000000u : 0u);
    Vertex corners[4];
    const float xs[4] = {left, left + width, left + width, left},
                ys[4] = {top, top, top + height, top + height};
    const float us[4] = {u0, u0 + uSpan, u0 + uSpan, u0}, vs[4] = {v0, v0, v0 + vSpan, v0 + vSpan};
    for (int k = 0; k < 4; ++k) {
      const float dx = xs[k] - cx, dy = ys[k] - cy;
      const float x = angle == 0.0f ? xs[k] : cx + dx * std::cos(angle) - dy * std::sin(angle);
      const float y = angle == 0.0f ? ys[k] : cy + dx * std::sin(angle) + dy * std::cos(angle);
      const float rhw = perspective ? 0.25f + unit() : 1.0f;
      corners[k] = {x, y, 0.5f, rhw, perCorner ? static_cast<uint32_t>(random()) : colour, us[k], vs[k]};
    }
    for (int k : {0, 1, 2, 2, 3, 0}) draw->vertices.push_back(corners[k]);
  }

  std::vector<SceneDraw> MakeScene(uint32_t seed) const {
    std::mt19937 random(seed);
    std::vector<SceneDraw> scene;
    for (size_t d = 0; d < 2 * kPresetCount; ++d) {
      SceneDraw draw;
      draw.preset = d % kPresetCount;
      draw.filter = random() % 2 == 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
      draw.address = random() % 3 == 0 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
      draw.textures[0] = static_cast<int>(random() % textures_.size());
      draw.textures[1] = static_cast<int>(random() % textures_.size());
      draw.factor = static_cast<DWORD>(random());
      draw.blend = random() % 2 == 0;
      draw.alphaTest = random() % 4 == 0;
      draw.routine = random() % 5 == 0;
      draw.rows = draw.routine && random() % 2 == 0;
      const int quads = 1 + static_cast<int>(random() % 4);
      for (int q = 0; q < quads; ++q) AddQuad(random, &draw);
      scene.push_back(draw);
    }
    return scene;
  }

  void ApplyPreset(const Preset& preset) {
    for (DWORD stage = 0; stage < 3; ++stage) {
      const StageSetting& s = preset.stages[stage];
      device_->SetTextureStageState(stage, D3DTSS_COLOROP, s.colourOp);
      device_->SetTextureStageState(stage, D3DTSS_COLORARG1, s.colourArg1);
      device_->SetTextureStageState(stage, D3DTSS_COLORARG2, s.colourArg2);
      device_->SetTextureStageState(stage, D3DTSS_ALPHAOP, s.alphaOp);
      device_->SetTextureStageState(stage, D3DTSS_ALPHAARG1, s.alphaArg1);
      device_->SetTextureStageState(stage, D3DTSS_ALPHAARG2, s.alphaArg2);
    }
    device_->SetTextureStageState(1, D3DTSS_COLORARG0, F);
    device_->SetTextureStageState(1, D3DTSS_ALPHAARG0, F);
  }

  // Draws the scene from the same cleared start through one path, the fast one sharing
  // its draws out over `bandThreads` threads; returns the colours.
  std::vector<uint8_t> Draw(const std::vector<SceneDraw>& scene, bool reference, uint32_t bandThreads = 0) {
    Kovan_GfxControl& control = Kovan_Gfx_GetControl();
    control.scalarOutput = reference;
    control.bandThreads = reference ? 0 : bandThreads;
    device_->BeginScene();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80402010, 1.0f, 0);
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->SetRenderState(D3DRS_ALPHAREF, 40);
    device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    for (const SceneDraw& draw : scene) {
      ApplyPreset(kPresets[draw.preset]);
      device_->SetPixelShader(draw.routine ? (draw.rows ? rowRoutine_ : routine_) : nullptr);
      device_->SetRenderState(D3DRS_TEXTUREFACTOR, draw.factor);
      device_->SetRenderState(D3DRS_ALPHABLENDENABLE, draw.blend);
      device_->SetRenderState(D3DRS_ALPHATESTENABLE, draw.alphaTest);
      for (DWORD stage = 0; stage < 2; ++stage) {
        device_->SetTexture(stage, textures_[static_cast<size_t>(draw.textures[stage])]);
        device_->SetSamplerState(stage, D3DSAMP_MAGFILTER, draw.filter);
        device_->SetSamplerState(stage, D3DSAMP_ADDRESSU, draw.address);
        device_->SetSamplerState(stage, D3DSAMP_ADDRESSV, draw.address);
      }
      device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(draw.vertices.size() / 3),
                               draw.vertices.data(), sizeof(Vertex));
    }
    device_->EndScene();
    IDirect3DSurface9* target = device_->GetPipeline().renderTargets[0];
    return std::vector<uint8_t>(target->ReadBits(),
                                target->ReadBits() + static_cast<size_t>(target->Pitch()) * kHeight);
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DPixelShader9* routine_ = nullptr;
  IDirect3DPixelShader9* rowRoutine_ = nullptr;
  std::vector<IDirect3DTexture9*> textures_;
};

TEST_P(GfxTextureRasterTest, FastPathWritesThePixelsOfTheReference) {
  MakeTextures(GetParam());
  const std::vector<SceneDraw> scene = MakeScene(GetParam());
  const std::vector<uint8_t> reference = Draw(scene, true);
  // Each width of the row code beside the reference, SSE2 on the pool of a small machine and
  // the wide one (where the processor has it) on the largest: the more threads, the more
  // bands a draw (a routine's in three bands a thread).
  const struct {
    bool sse2Only;
    uint32_t threads;
  } runs[] = {{true, 3u}, {false, static_cast<uint32_t>(kGfxBandsMostThreads)}};
  for (const auto& run : runs) {
    Kovan_GfxVectors_Choose(run.sse2Only);
    const std::vector<uint8_t> fast = Draw(scene, false, run.threads);
    size_t differing = 0;
    for (size_t i = 0; i < reference.size(); i += 4) differing += std::memcmp(&reference[i], &fast[i], 4) != 0;
    EXPECT_EQ(differing, 0u) << "pixels differ with " << run.threads << " band threads, "
                             << (run.sse2Only ? "SSE2" : "the processor's widest") << " rows";
  }
  Kovan_GfxVectors_Choose(Kovan_Gfx_GetControl().sse2Only);
  // The scene covers much of the target, or the comparison would prove little.
  size_t cleared = 0;
  for (size_t i = 0; i < reference.size(); i += 4)
    cleared += std::memcmp(&reference[i], "\x10\x20\x40\x80", 4) == 0;
  EXPECT_LT(cleared, reference.size() / 8);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GfxTextureRasterTest, ::testing::Range(1u, 25u));

// A level's decoded copy is made again after each way of changing the level: a lock, a
// colour fill, and a clear of it as a render target.
TEST_F(GfxTextureRasterTest, SamplingFollowsEveryChangeOfTheLevel) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                   nullptr),
            D3D_OK);
  textures_.push_back(texture);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
  IDirect3DSurface9* backBuffer = device_->GetPipeline().renderTargets[0];
  backBuffer->AddRef();
  auto fill = [&](uint32_t word) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &word, 4);
    level->UnlockRect();
  };
  // The texture over the back buffer's top-left 2 x 2 pixels, texel for pixel.
  auto drawAndRead = [&]() {
    device_->SetRenderTarget(0, backBuffer);
    device_->SetTexture(0, texture);
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    const Vertex quad[6] = {{-0.5f, -0.5f, 0, 1, 0, 0, 0}, {1.5f, -0.5f, 0, 1, 0, 1, 0},
                            {1.5f, 1.5f, 0, 1, 0, 1, 1},   {1.5f, 1.5f, 0, 1, 0, 1, 1},
                            {-0.5f, 1.5f, 0, 1, 0, 0, 1},  {-0.5f, -0.5f, 0, 1, 0, 0, 0}};
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex));
    device_->SetTexture(0, nullptr);
    return backBuffer->ReadPixel(1, 1);
  };
  device_->BeginScene();
  fill(0xFF112233);
  EXPECT_EQ(drawAndRead(), 0xFF112233u);
  fill(0xFF445566);
  EXPECT_EQ(drawAndRead(), 0xFF445566u) << "after a lock";
  ASSERT_EQ(device_->ColorFill(level, nullptr, 0xFF778899), D3D_OK);
  EXPECT_EQ(drawAndRead(), 0xFF778899u) << "after a colour fill";
  device_->SetRenderTarget(0, level);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFABCDEF, 1.0f, 0);
  EXPECT_EQ(drawAndRead(), 0xFFABCDEFu) << "after drawing into it";
  device_->EndScene();
  level->Release();
  backBuffer->Release();
}

// A cube texture is read on the face of the direction's largest component, at the texel its
// other two components point at across that face (each face's (s, t) as the device documents),
// x before y before z on a tie; no texture or a zero direction reads white.
TEST(GfxCubeSampleTest, ADirectionReadsTheTexelItPointsAtOnItsFace) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  IDirect3DDevice9* device = MakeTestDevice(d3d, 4, 4);
  ASSERT_NE(device, nullptr);
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  // Texel (x, y) of face f: red 40 f, green 100 x + 1, blue 100 y + 1.
  const auto texelOf = [](uint32_t face, uint32_t x, uint32_t y) {
    return 0xFF000000u | (40u * face) << 16 | (100u * x + 1) << 8 | (100u * y + 1);
  };
  for (uint32_t face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 2; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = texelOf(face, x, y);
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  struct Case {
    float direction[3];
    uint32_t face, x, y;
  };
  const Case cases[] = {
      {{2.0f, -0.5f, -0.5f}, 0, 1, 1},  {{2.0f, 0.5f, 0.5f}, 0, 0, 0},   {{-2.0f, -0.5f, 0.5f}, 1, 1, 1},
      {{0.5f, 3.0f, 0.5f}, 2, 1, 1},    {{0.5f, -3.0f, 0.5f}, 3, 1, 0},  {{-0.5f, 0.5f, 1.0f}, 4, 0, 0},
      {{-0.5f, -0.5f, -1.0f}, 5, 1, 1}, {{1.0f, 1.0f, 1.0f}, 0, 0, 0},   {{0.2f, -1.0f, 1.0f}, 3, 1, 0},
  };
  device->SetTexture(0, cube);
  const IDirect3DDevice9::Pipeline& pipeline = device->GetPipeline();
  for (const Case& c : cases) {
    float colour[4];
    Kovan_Gfx_SampleCube(pipeline, 0, c.direction, colour);
    EXPECT_EQ(Kovan_Gfx_PackColour(colour), texelOf(c.face, c.x, c.y))
        << "direction " << c.direction[0] << ", " << c.direction[1] << ", " << c.direction[2];
  }
  const float none[3] = {0.0f, 0.0f, 0.0f}, ahead[3] = {0.0f, 0.0f, 1.0f};
  float colour[4];
  Kovan_Gfx_SampleCube(pipeline, 0, none, colour);
  EXPECT_EQ(Kovan_Gfx_PackColour(colour), 0xFFFFFFFFu);
  device->SetTexture(0, nullptr);
  Kovan_Gfx_SampleCube(pipeline, 0, ahead, colour);
  EXPECT_EQ(Kovan_Gfx_PackColour(colour), 0xFFFFFFFFu);
  cube->Release();
  device->Release();
  d3d->Release();
}

}  // namespace
