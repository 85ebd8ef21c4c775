// The card backend against the software device: seeded scenes of every blend, test and
// mask, every combine of the texture stages with both filters and addressings, transformed
// and culled geometry, strips and fans, drawn by each into off-screen targets of 8-bit and
// half-float formats, must give the same frame within the tolerance of the table. Without
// an OpenGL context the tests say so and are skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/fx/Kovan_PFX_Routines.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_BuiltinShaderTable.h"
#include "engine/render/Kovan_PC_SkinRoutines.h"
#include "engine/render/deferred/Kovan_FogPass.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/fsfx/Kovan_PC_FsfxBloom.h"
#include "engine/render/fsfx/Kovan_PC_FsfxDepthOfField.h"
#include "engine/render/lighting/Kovan_PC_EnvWater.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "engine/render/lighting/Kovan_PC_LightingConstants.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxDrawBackend.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "tests/gfx_gl/gl_test_context.h"

namespace {

// Sizes of powers of two, so that the transformed scene's vertices project exactly onto
// the positions they were chosen at.
constexpr UINT kWidth = 64, kHeight = 32;
constexpr UINT kGrid = 256;  // the card's subpixel grid

enum class SceneKind { Output, Combine, Transformed, StripsAndFans };

struct Vertex {
  float x, y, z, rhw;
  uint32_t colour, specular;
  float u0, v0, u1, v1;
};
constexpr DWORD kPretransformedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

struct WorldVertex {
  float x, y, z;
  uint32_t colour, specular;
  float u0, v0, u1, v1;
};
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

using StateList = std::vector<std::pair<DWORD, DWORD>>;

struct SceneDraw {
  StateList renderStates;
  StateList stageStates[2];
  StateList samplerStates[2];
  bool textured[2] = {};
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitives = 0;
  std::vector<Vertex> screen;      // pretransformed draws
  std::vector<WorldVertex> world;  // draws through the transforms
};

struct Scene {
  std::vector<SceneDraw> draws;
  uint32_t textureSeed = 0;
};

class SceneMaker {
 public:
  explicit SceneMaker(uint32_t seed) : m_random(seed) {}

  float Unit() { return static_cast<float>(m_random() % 1001) / 1000.0f; }
  uint32_t Word() { return static_cast<uint32_t>(m_random()); }
  DWORD Pick(std::initializer_list<DWORD> values) { return *(values.begin() + m_random() % values.size()); }
  bool OneIn(uint32_t n) { return m_random() % n == 0; }

  // Positions on the card's grid of 1/256 pixel, so that it rasterises them as they are,
  // and random on it, so that an edge almost never runs through a pixel centre exactly
  // (where the two rasterisers' rules for sloping edges differ).
  float Coordinate(UINT size) {
    return static_cast<float>(m_random() % ((size + 8) * kGrid)) / static_cast<float>(kGrid) - 4.0f;
  }

  Vertex ScreenVertex(bool flatColour, uint32_t colour, bool flatDepth, float depth) {
    Vertex v;
    v.x = Coordinate(kWidth);
    v.y = Coordinate(kHeight);
    v.z = flatDepth ? depth : Unit();
    v.rhw = 0.5f + Unit();
    v.colour = flatColour ? colour : Word();
    v.specular = Word();
    v.u0 = Unit() * 2 - 0.5f;
    v.v0 = Unit() * 2 - 0.5f;
    v.u1 = Unit() * 3 - 1.0f;
    v.v1 = Unit() * 3 - 1.0f;
    return v;
  }

  StateList OutputStates(bool flatDepth) {
    const DWORD blends[] = {D3DBLEND_ZERO,      D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR,
                            D3DBLEND_SRCALPHA,  D3DBLEND_INVSRCALPHA,  D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
                            D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHASAT};
    // Depths interpolated by two rasterisers may differ in the last bits: equality is
    // tested only on flat depths.
    const DWORD depthTest = flatDepth ? Pick({D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_EQUAL, D3DCMP_ALWAYS, D3DCMP_NEVER})
                                      : Pick({D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_ALWAYS, D3DCMP_NEVER});
    return {{D3DRS_ALPHABLENDENABLE, !OneIn(3)},
            {D3DRS_SRCBLEND, blends[m_random() % 11]},
            {D3DRS_DESTBLEND, blends[m_random() % 11]},
            {D3DRS_BLENDOP, OneIn(4) ? D3DBLENDOP_MAX : D3DBLENDOP_ADD},
            {D3DRS_ALPHATESTENABLE, OneIn(2)},
            {D3DRS_ALPHAFUNC, Pick({D3DCMP_LESS, D3DCMP_GREATER, D3DCMP_EQUAL, D3DCMP_NOTEQUAL, D3DCMP_LESSEQUAL,
                                    D3DCMP_GREATEREQUAL, D3DCMP_NEVER, D3DCMP_ALWAYS})},
            {D3DRS_ALPHAREF, m_random() % 256},
            {D3DRS_ZENABLE, !OneIn(5)},
            {D3DRS_ZFUNC, depthTest},
            {D3DRS_ZWRITEENABLE, OneIn(2)},
            {D3DRS_COLORWRITEENABLE, OneIn(2) ? 0xFu : m_random() % 16},
            {D3DRS_SCISSORTESTENABLE, OneIn(4)},
            {D3DRS_CULLMODE, D3DCULL_NONE}};
  }

  DWORD Argument() {
    DWORD argument = Pick({D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_SPECULAR});
    if (OneIn(4)) argument |= D3DTA_COMPLEMENT;
    if (OneIn(4)) argument |= D3DTA_ALPHAREPLICATE;
    return argument;
  }

  StateList Stage(bool alphaToo) {
    const auto op = [&] {
      return Pick({D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_MODULATE2X, D3DTOP_MODULATE4X,
                   D3DTOP_ADD, D3DTOP_ADDSIGNED, D3DTOP_BLENDDIFFUSEALPHA, D3DTOP_BLENDCURRENTALPHA,
                   D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTOP_LERP, D3DTOP_DOTPRODUCT3});
    };
    StateList states = {{D3DTSS_COLOROP, op()},          {D3DTSS_COLORARG0, Argument()},
                        {D3DTSS_COLORARG1, Argument()},  {D3DTSS_COLORARG2, Argument()},
                        {D3DTSS_ALPHAOP, alphaToo ? op() : D3DTOP_DISABLE},
                        {D3DTSS_ALPHAARG0, Argument()},  {D3DTSS_ALPHAARG1, Argument()},
                        {D3DTSS_ALPHAARG2, Argument()},  {D3DTSS_TEXCOORDINDEX, m_random() % 2}};
    return states;
  }

  StateList Sampler() {
    return {{D3DSAMP_MAGFILTER, Pick({D3DTEXF_POINT, D3DTEXF_LINEAR})},
            {D3DSAMP_MINFILTER, Pick({D3DTEXF_POINT, D3DTEXF_LINEAR})},
            {D3DSAMP_ADDRESSU, Pick({D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP})},
            {D3DSAMP_ADDRESSV, Pick({D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP})}};
  }

  std::mt19937 m_random;
};

bool alphaTested(const StateList& states) {
  return std::find(states.begin(), states.end(), std::pair<DWORD, DWORD>{D3DRS_ALPHATESTENABLE, 1}) != states.end();
}

Scene MakeScene(SceneKind kind, uint32_t seed) {
  SceneMaker make(seed);
  Scene scene;
  scene.textureSeed = seed * 31 + 5;
  const int draws = kind == SceneKind::Output ? 14 : 8;
  for (int d = 0; d < draws; ++d) {
    SceneDraw draw;
    bool flatColour = make.OneIn(2);
    const bool flatDepth = make.OneIn(2);
    const uint32_t colour = make.Word();
    const float depth = make.Unit();
    draw.renderStates = {{D3DRS_TEXTUREFACTOR, make.Word()}};
    switch (kind) {
      case SceneKind::Output:
        draw.renderStates = make.OutputStates(flatDepth);
        draw.stageStates[0] = {{D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE}};
        draw.samplerStates[0] = make.Sampler();
        // Two samplers' filters differ in the last bits of a texel, which an alpha test
        // would turn into whole pixels: alpha-tested draws are flat and untextured.
        draw.textured[0] = !alphaTested(draw.renderStates) && make.OneIn(2);
        if (alphaTested(draw.renderStates)) flatColour = true;
        break;
      case SceneKind::Combine:
        draw.renderStates.push_back({D3DRS_ALPHABLENDENABLE, make.OneIn(2)});
        draw.renderStates.push_back({D3DRS_SRCBLEND, D3DBLEND_SRCALPHA});
        draw.renderStates.push_back({D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA});
        draw.stageStates[0] = make.Stage(true);
        draw.stageStates[1] = make.OneIn(2) ? make.Stage(make.OneIn(2)) : StateList{{D3DTSS_COLOROP, D3DTOP_DISABLE}};
        for (int s = 0; s < 2; ++s) {
          draw.textured[s] = !make.OneIn(4);
          draw.samplerStates[s] = make.Sampler();
        }
        break;
      case SceneKind::Transformed:
      case SceneKind::StripsAndFans:
        draw.renderStates.push_back({D3DRS_CULLMODE, make.Pick({D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW})});
        draw.renderStates.push_back({D3DRS_ZFUNC, D3DCMP_LESSEQUAL});
        draw.textured[0] = make.OneIn(2);
        draw.samplerStates[0] = make.Sampler();
        break;
    }
    if (kind == SceneKind::Transformed) {
      // Each vertex at a screen position of the grid taken back through the projection,
      // which keeps w at 1: a vertex projects exactly where it was chosen.
      for (int t = 0; t < 6; ++t) {
        for (int k = 0; k < 3; ++k) {
          const Vertex v = make.ScreenVertex(flatColour, colour, flatDepth, depth);
          const float x = 2.0f * v.x / static_cast<float>(kWidth) - 1.0f;
          const float y = 1.0f - 2.0f * v.y / static_cast<float>(kHeight);
          draw.world.push_back({x, y, v.z, v.colour, v.specular, v.u0, v.v0, v.u1, v.v1});
        }
      }
      draw.primitives = 6;
    } else {
      if (kind == SceneKind::StripsAndFans) draw.type = make.OneIn(2) ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLEFAN;
      const UINT vertices = draw.type == D3DPT_TRIANGLELIST ? 18 : 8;
      for (UINT i = 0; i < vertices; ++i) draw.screen.push_back(make.ScreenVertex(flatColour, colour, flatDepth, depth));
      draw.primitives = draw.type == D3DPT_TRIANGLELIST ? vertices / 3 : vertices - 2;
    }
    scene.draws.push_back(std::move(draw));
  }
  return scene;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// A projection keeping x and y, depth 0 .. 1 as it is, and w at 1, so that positions chosen
// on the screen's grid stay exact.
D3DMATRIX Projection() { return Identity(); }

// Seeded texels of a texture of that size and format (A8R8G8B8 or the float-free others).
IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, UINT size, D3DFORMAT format, uint32_t seed) {
  IDirect3DTexture9* texture = nullptr;
  if (device->CreateTexture(size, size, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr) != D3D_OK) return nullptr;
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  std::mt19937 random(seed);
  auto* bytes = static_cast<uint8_t*>(locked.pBits);
  const UINT rows = format == D3DFMT_DXT1 || format == D3DFMT_DXT5 ? (size + 3) / 4 : size;
  for (UINT i = 0; i < static_cast<UINT>(locked.Pitch) * rows; ++i) bytes[i] = static_cast<uint8_t>(random());
  texture->UnlockRect(0);
  return texture;
}

// A device of the scenes' size, drawing through the backend when one is given (attached
// until the device goes).
class SceneDevice {
 public:
  explicit SceneDevice(Kovan_GlDrawBackend* backend) {
    Kovan_Gfx_AttachBackend(backend);
    m_pxDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = false;
    D3DPRESENT_PARAMETERS p;
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.Windowed = 1;
    EXPECT_EQ(m_pxDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &m_pxDevice),
              D3D_OK);
  }
  ~SceneDevice() {
    m_pxDevice->Release();
    m_pxDirect3D->Release();
    Kovan_Gfx_AttachBackend(nullptr);
  }
  SceneDevice(const SceneDevice&) = delete;
  SceneDevice& operator=(const SceneDevice&) = delete;
  IDirect3DDevice9* operator->() const { return m_pxDevice; }
  IDirect3DDevice9* get() const { return m_pxDevice; }

 private:
  IDirect3D9* m_pxDirect3D = nullptr;
  IDirect3DDevice9* m_pxDevice = nullptr;
};

std::vector<uint32_t> ReadTarget(IDirect3DSurface9* target) {
  std::vector<uint32_t> pixels;
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) pixels.push_back(target->ReadPixel(x, y));
  return pixels;
}

// One frame of the scene, drawn by the card backend when one is given, as the 8-bit
// words of the target's pixels.
std::vector<uint32_t> Render(const Scene& scene, D3DFORMAT targetFormat, D3DFORMAT textureFormat,
                             Kovan_GlDrawBackend* backend) {
  const SceneDevice device(backend);
  IDirect3DSurface9 *target = nullptr, *depth = nullptr;
  device->CreateRenderTarget(kWidth, kHeight, targetFormat, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr);
  device->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0, &depth, nullptr);
  IDirect3DTexture9* textures[2] = {MakeTexture(device.get(), 8, textureFormat, scene.textureSeed),
                                    MakeTexture(device.get(), 16, D3DFMT_A8R8G8B8, scene.textureSeed + 1)};
  device->SetRenderTarget(0, target);
  device->SetDepthStencilSurface(depth);
  const RECT scissor = {7, 5, 41, 27};
  device->SetScissorRect(&scissor);
  const D3DMATRIX identity = Identity(), projection = Projection();
  device->SetTransform(D3DTS_WORLD, &identity);
  device->SetTransform(D3DTS_VIEW, &identity);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80402010, 0.5f, 0);
  for (const SceneDraw& draw : scene.draws) {
    for (const auto& [state, value] : draw.renderStates)
      device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
    for (DWORD s = 0; s < 2; ++s) {
      for (const auto& [state, value] : draw.stageStates[s])
        device->SetTextureStageState(s, static_cast<D3DTEXTURESTAGESTATETYPE>(state), value);
      for (const auto& [state, value] : draw.samplerStates[s])
        device->SetSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(state), value);
      device->SetTexture(s, draw.textured[s] ? textures[s] : nullptr);
    }
    if (!draw.world.empty()) {
      device->SetFVF(kWorldFvf);
      device->DrawPrimitiveUP(draw.type, draw.primitives, draw.world.data(), sizeof(WorldVertex));
    } else {
      device->SetFVF(kPretransformedFvf);
      device->DrawPrimitiveUP(draw.type, draw.primitives, draw.screen.data(), sizeof(Vertex));
    }
  }
  device->EndScene();
  std::vector<uint32_t> pixels = ReadTarget(target);
  for (IDirect3DTexture9* texture : textures)
    if (texture != nullptr) texture->Release();
  depth->Release();
  target->Release();
  return pixels;
}

class GlCompareTest : public ::testing::TestWithParam<std::tuple<SceneKind, uint32_t, D3DFORMAT>> {};

TEST_P(GlCompareTest, CardFrameMatchesSoftwareFrame) {
  std::string why;
  std::unique_ptr<Kovan_GlDrawBackend> backend = MakeTestBackend(&why);
  if (backend == nullptr) GTEST_SKIP() << why;
  const auto [kind, seed, format] = GetParam();
  const Scene scene = MakeScene(kind, seed);
  const D3DFORMAT textureFormat = seed % 3 == 0 ? D3DFMT_DXT1 : (seed % 3 == 1 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
  const std::vector<uint32_t> software = Render(scene, format, textureFormat, nullptr);
  const std::vector<uint32_t> card = Render(scene, format, textureFormat, backend.get());
  EXPECT_GT(backend->CardDraws(), 0u);
  EXPECT_EQ(backend->DeclinedDraws(), 0u);
  EXPECT_EQ(Kovan_GlTest_CompareFrames(software, card, kWidth), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlCompareTest,
                         ::testing::Combine(::testing::Values(SceneKind::Output, SceneKind::Combine,
                                                              SceneKind::Transformed, SceneKind::StripsAndFans),
                                            ::testing::Range(1u, 7u),
                                            ::testing::Values(D3DFMT_A8R8G8B8, D3DFMT_A16B16G16R16F)));

// The picture's colour from its position: a pixel routine the card has no counterpart of,
// so that the software device draws it into the memory the card then draws over.
void ScreenGradientPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline&, float out[4]) {
  out[0] = in.texcoord[0][0];
  out[1] = in.texcoord[0][1];
  out[2] = 0.5f;
  out[3] = 1.0f;
}

struct ScreenVertexUV {
  float x, y, z, rhw, u, v;
};

// Dim layers, each a few texels magnified over the whole target, added over a picture the
// software device drew, as a glow adds its chain of halved levels over the tone-mapped
// frame: the first layer's draw uploads the target's new memory before it samples.
std::vector<uint32_t> RenderLayersOverPicture(Kovan_GlDrawBackend* backend) {
  const SceneDevice device(backend);
  Kovan_Gfx_RegisterPixelRoutine("ps_test_screen_gradient", ScreenGradientPixel);
  IDirect3DPixelShader9* gradient = nullptr;
  device->CreatePixelShader(Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), "ps_test_screen_gradient").data(), &gradient);
  IDirect3DSurface9* target = nullptr;
  device->CreateRenderTarget(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr);
  const uint32_t texels[][2] = {{0x20081018, 0x20180810}, {0x10100404, 0x10041010}};
  std::vector<IDirect3DTexture9*> layers;
  for (const auto& pair : texels) {
    IDirect3DTexture9* layer = nullptr;
    device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &layer, nullptr);
    D3DLOCKED_RECT locked;
    layer->LockRect(0, &locked, nullptr, 0);
    std::copy(std::begin(pair), std::end(pair), static_cast<uint32_t*>(locked.pBits));
    layer->UnlockRect(0);
    layers.push_back(layer);
  }
  constexpr auto w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
  const ScreenVertexUV quad[4] = {{0, 0, 0, 1, 0, 0}, {w, 0, 0, 1, 1, 0}, {w, h, 0, 1, 1, 1}, {0, h, 0, 1, 0, 1}};
  device->SetRenderTarget(0, target);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device->SetPixelShader(gradient);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertexUV));
  device->SetPixelShader(nullptr);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER}) device->SetSamplerState(0, filter, D3DTEXF_LINEAR);
  for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
    device->SetSamplerState(0, address, D3DTADDRESS_CLAMP);
  for (IDirect3DTexture9* layer : layers) {
    device->SetTexture(0, layer);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertexUV));
  }
  device->EndScene();
  device->SetTexture(0, nullptr);
  std::vector<uint32_t> pixels = ReadTarget(target);
  for (IDirect3DTexture9* layer : layers) layer->Release();
  target->Release();
  gradient->Release();
  return pixels;
}

TEST(GlLayerTest, LayersAddedOverASoftwareDrawnPictureAddOnlyTheLayers) {
  std::string why;
  std::unique_ptr<Kovan_GlDrawBackend> backend = MakeTestBackend(&why);
  if (backend == nullptr) GTEST_SKIP() << why;
  const std::vector<uint32_t> software = RenderLayersOverPicture(nullptr);
  const std::vector<uint32_t> card = RenderLayersOverPicture(backend.get());
  EXPECT_EQ(backend->CardDraws(), 2u) << "the layers on the card";
  EXPECT_EQ(backend->DeclinedDraws(), 1u) << "the picture by the software device";
  EXPECT_EQ(Kovan_GlTest_CompareFrames(software, card, kWidth), "");
}

// Triangles through the texture stages over a cube texture whose faces differ: the card
// would sample a cube bound as a 2D texture by its first face alone, so it leaves the draw to
// the software device.
std::vector<uint32_t> RenderOverCube(Kovan_GlDrawBackend* backend) {
  const SceneDevice device(backend);
  SceneMaker make(17);
  IDirect3DSurface9* target = nullptr;
  device->CreateRenderTarget(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr);
  IDirect3DCubeTexture9* cube = nullptr;
  device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr);
  for (UINT face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked;
    cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0);
    for (UINT y = 0; y < 4; ++y)
      for (UINT x = 0; x < 4; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * static_cast<UINT>(locked.Pitch))[x] =
            0xFF000000u | (0x2A * (face + 1)) << 16 | (0x10 * (x + y)) << 8 | 0x30 * face;
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  std::vector<Vertex> vertices;
  for (int i = 0; i < 9; ++i) vertices.push_back(make.ScreenVertex(false, 0, true, 0.5f));
  device->SetRenderTarget(0, target);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetTexture(0, cube);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetFVF(kPretransformedFvf);
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 3, vertices.data(), sizeof(Vertex));
  device->EndScene();
  device->SetTexture(0, nullptr);
  std::vector<uint32_t> pixels = ReadTarget(target);
  cube->Release();
  target->Release();
  return pixels;
}

TEST(GlLayerTest, ADrawOverACubeTextureIsLeftToTheSoftwareDevice) {
  std::string why;
  std::unique_ptr<Kovan_GlDrawBackend> backend = MakeTestBackend(&why);
  if (backend == nullptr) GTEST_SKIP() << why;
  const std::vector<uint32_t> software = RenderOverCube(nullptr);
  const std::vector<uint32_t> card = RenderOverCube(backend.get());
  EXPECT_EQ(backend->CardDraws(), 0u);
  EXPECT_EQ(backend->DeclinedDraws(), 1u);
  EXPECT_EQ(software, card);
}

template <typename Texel, typename Fill>
IDirect3DTexture9* MakeFilledTexture(IDirect3DDevice9* device, D3DFORMAT format, Fill fill) {
  IDirect3DTexture9* texture = nullptr;
  if (device->CreateTexture(kWidth, kHeight, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr) != D3D_OK)
    return nullptr;
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  for (UINT y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<Texel*>(static_cast<uint8_t*>(locked.pBits) + y * static_cast<UINT>(locked.Pitch));
    for (UINT x = 0; x < kWidth; ++x) row[x] = fill();
  }
  texture->UnlockRect(0);
  return texture;
}

// The frame `render` draws through the software device (given null) and through the card,
// which must draw it in one draw within the tolerance; the software device's frame.
template <typename Render>
std::vector<uint32_t> ExpectCardDrawsAsSoftware(Kovan_GlDrawBackend& backend, Render render, const std::string& what) {
  const uint64_t drawn = backend.CardDraws();
  std::vector<uint32_t> software = render(nullptr);
  const std::vector<uint32_t> card = render(&backend);
  EXPECT_EQ(backend.CardDraws(), drawn + 1) << what << ": not drawn by the card";
  EXPECT_EQ(Kovan_GlTest_CompareFrames(software, card, kWidth), "") << what;
  return software;
}

// The built-in, bloom, environment, water, G-buffer and effects' pixel routines with their card
// counterparts: seeded triangles of varying colours and coordinates over seeded textures on
// the stages the routine reads, the registers it reads seeded (BOOL registers too), drawn
// by each device.
struct RoutineCase {
  const char* routine;
  std::vector<UINT> registers;
  std::vector<DWORD> stages;
  std::vector<DWORD> depthStages = {};  // R32F textures of seeded depths, read as depths
  uint32_t seeds = 4;  // more for a routine of many switches and ramps
};

// A pretransformed vertex with both colours and four texture coordinate sets of four, as
// routines read varyings beyond the first two sets and beyond x and y.
struct RoutineVertex {
  float x, y, z, rhw;
  uint32_t colour, specular;
  float texcoord[4][4];
};
constexpr D3DVERTEXELEMENT9 kRoutineVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 20, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 1},
    {0, 24, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 40, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 56, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    {0, 72, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
    D3DDECL_END};

RoutineVertex MakeRoutineVertex(SceneMaker& make) {
  const Vertex v = make.ScreenVertex(false, 0, true, 0.5f);
  RoutineVertex out{v.x, v.y, v.z, v.rhw, v.colour, v.specular, {}};
  for (auto& set : out.texcoord)
    for (float& value : set) value = make.Unit() * 2 - 0.5f;
  return out;
}

std::vector<uint32_t> RenderRoutine(const RoutineCase& routine, uint32_t seed, Kovan_GlDrawBackend* backend) {
  const SceneDevice device(backend);
  SceneMaker make(seed);
  IDirect3DPixelShader9* shader = nullptr;
  device->CreatePixelShader(Kovan_GfxShaderForm_Write(D3DPS_VERSION(2, 0), routine.routine).data(), &shader);
  IDirect3DSurface9* target = nullptr;
  device->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr);
  std::vector<IDirect3DTexture9*> textures;
  for (DWORD stage : routine.stages) {
    textures.push_back(MakeTexture(device.get(), 8, D3DFMT_A8R8G8B8, seed * 7 + stage));
    device->SetTexture(stage, textures.back());
    for (const auto& [state, value] : make.Sampler())
      device->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(state), value);
  }
  for (DWORD stage : routine.depthStages) {
    textures.push_back(MakeFilledTexture<float>(device.get(), D3DFMT_R32F, [&] { return make.Unit(); }));
    device->SetTexture(stage, textures.back());
  }
  // Halves, so that the tone curve's cube stays within the range where a texel's last bit
  // moves it by little; some of them 0, so that a routine's switches go both ways.
  for (UINT index : routine.registers) {
    float constant[4];
    for (float& value : constant) value = make.OneIn(4) ? 0.0f : make.Unit() * 0.5f;
    device->SetPixelShaderConstantF(index, constant, 1);
  }
  BOOL switches[Kovan_D3D_PixelBoolConstantCount];
  for (BOOL& on : switches) on = make.OneIn(2) ? 1 : 0;
  device->SetPixelShaderConstantB(0, switches, Kovan_D3D_PixelBoolConstantCount);
  std::vector<RoutineVertex> vertices;
  for (int i = 0; i < 18; ++i) vertices.push_back(MakeRoutineVertex(make));
  IDirect3DVertexDeclaration9* declaration = nullptr;
  device->CreateVertexDeclaration(kRoutineVertex, &declaration);
  device->SetVertexDeclaration(declaration);
  device->SetRenderTarget(0, target);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetPixelShader(shader);
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80402010, 1.0f, 0);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 6, vertices.data(), sizeof(RoutineVertex));
  device->EndScene();
  device->SetPixelShader(nullptr);
  for (DWORD stage : routine.stages) device->SetTexture(stage, nullptr);
  for (DWORD stage : routine.depthStages) device->SetTexture(stage, nullptr);
  declaration->Release();
  std::vector<uint32_t> pixels = ReadTarget(target);
  for (IDirect3DTexture9* texture : textures) texture->Release();
  target->Release();
  shader->Release();
  return pixels;
}

TEST(GlRoutineTest, EachRoutinesCounterpartShadesAsTheRoutine) {
  std::string why;
  std::unique_ptr<Kovan_GlDrawBackend> backend = MakeTestBackend(&why);
  if (backend == nullptr) GTEST_SKIP() << why;
  Kovan_PC_BuiltinShaderTable_Init();
  {
    // The effects' routines are registered as their shaders are made.
    const SceneDevice device(nullptr);
    ASSERT_TRUE(Kovan_SFX_CreateShaders(device.get()));
    ASSERT_TRUE(Kovan_PFX_CreateShaders(device.get()));
    Kovan_SFX_ReleaseShaders();
    Kovan_PFX_ReleaseShaders();
  }
  Kovan_PC_Fsfx_InstallBloomPass();
  Kovan_PC_FlatEnvironment_Create();
  const std::vector<UINT> firstFour = {0, 1, 2, 3};
  const std::vector<DWORD> stagesToThree = {0, 1, 2, 3};
  // The environment's: the glow, the fog's range, the level light, fog density and colour,
  // the ambient rows; the albedo and self-illumination maps.
  const std::vector<UINT> environment = {kKovanMaterialSelfIlluminationRegister, kKovanFrameFogRegister,
                                         kKovanEnvLevelLightRegister, kKovanEnvFogDensityRegister,
                                         kKovanEnvFogColourRegister, kKovanAmbientRegister,
                                         kKovanAmbientRegister + 1, kKovanAmbientRegister + 2};
  const std::vector<DWORD> maps = {kKovanEnvAlbedoStage, kKovanEnvSelfIlluminationStage};
  std::vector<RoutineCase> cases;
  for (const char* routine : {"ps_tone_curve", "ps_weighted_sum", "ps_constant_colour", "ps_constant_by_alpha",
                              "ps_triple_diffuse", "ps_colour_t1_alpha_t0", kKovanSFXTexturedPixelRoutine,
                              kKovanPFXParticlePixelRoutine})
    cases.push_back({routine, firstFour, stagesToThree});
  // The bloom's six registers, its near field read from the depths on stage 2; the depth of
  // field's three, its depths on stage 1.
  cases.push_back({"ps_fsfx_bloom", {0, 1, 2, 3, 4, 5}, {0, 1}, {2}, 8});
  Kovan_PC_Fsfx_InstallDepthOfFieldPass();
  cases.push_back({"ps_fsfx_depth_of_field", {0, 1, 2}, {0}, {1}, 8});
  for (const char* routine : kKovanEnvMaterialRoutines) cases.push_back({routine, environment, maps});
  // The G-buffer's: the tint, the specular switch and the far plane's inverse; the albedo and
  // specular maps.
  Kovan_PC_MaterialResponse_RegisterRoutines();
  for (const char* routine : {"ps_material_response_normal_depth", "ps_material_response_albedo"})
    cases.push_back({routine, {0, 1}, {0, 1}});
  Kovan_PC_MaterialShaders_RegisterRoutines();
  cases.push_back({kKovanMaterialLayerRoutine, {}, {0, 1}});
  Kovan_PC_SkinRoutines_Register();
  Kovan_FogPass_RegisterRoutine();
  cases.push_back({"ps_deferred_fog", {kKovanFogPassDepthRegister, kKovanFogPassColourRegister}, {0, 1}});
  for (const char* routine : {kKovanSkinPixelRoutine, kKovanDepthPixelRoutine}) cases.push_back({routine, {}, {0}});
  // The water's thirteen registers and six stages.
  Kovan_PC_EnvWater_Create();
  cases.push_back({"ps_env_water", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0, 1, 2, 3, 4, 5}});
  for (const RoutineCase& routine : cases) {
    for (uint32_t seed = 1; seed <= routine.seeds; ++seed) {
      ExpectCardDrawsAsSoftware(
          *backend, [&](Kovan_GlDrawBackend* drawing) { return RenderRoutine(routine, seed, drawing); },
          std::string(routine.routine) + ", seed " + std::to_string(seed));
    }
  }
  EXPECT_TRUE(backend->RoutinesWithoutCounterpart().empty());
}

// The deferred lights' routines over a seeded scene: depths (some of them the far plane's),
// an albedo with holes no object wrote and encoded normals with specular masks, lit by a
// point light, a cone or a directional light of seeded values through a camera turned about
// its vertical axis. The quad's pixels carry their viewport coordinates, the volume's their
// clip position.
struct LightVertex {
  float x, y, z, rhw;
  float u, v, w;
};

enum class LightKind { Point, Cone, Directional };

void SetLightConstants(IDirect3DDevice9* device, LightKind kind, SceneMaker& make) {
  const float turn = make.Unit() * 3.0f;
  const float c = std::cos(turn), s = std::sin(turn);
  const float eye[3] = {make.Unit() * 4 - 2, make.Unit() * 2 - 1, make.Unit() * 4 - 2};
  // Depth terms (a, b) of a projection from 0.1 to 10; the viewport and the target; the
  // screen's and the camera's rays; the camera's rows and its position.
  const float depthTerms[4] = {10.0f / 9.9f, -1.0f / 9.9f, 0, 0};
  const float sizes[2][4] = {{kWidth, kHeight, 0, 0}, {kWidth, kHeight, 0, 0}};
  const float rays[2][4] = {{2.0f / kWidth, 2.0f / kHeight, 0, 0}, {1.2f, 0.6f, 0, 0}};
  const float camera[4][4] = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {eye[0], eye[1], eye[2], 1}};
  // The light a few units in front of the camera, reaching about as far.
  const float ahead = 1.0f + make.Unit() * 3.0f;
  const float light[4][4] = {
      {eye[0] + s * ahead + make.Unit() - 0.5f, eye[1] + make.Unit() - 0.5f, eye[2] + c * ahead, 0.05f + make.Unit() * 0.1f},
      {0.5f + make.Unit() * 1.5f, 0.5f + make.Unit() * 1.5f, 0.5f + make.Unit() * 1.5f, 1},
      {0, 0, -make.Unit() * 0.3f, 2.0f + make.Unit() * 2.0f},
      {-s * 0.96f, 0.28f, -c * 0.96f, 0}};
  const float lightKind[4] = {kind == LightKind::Cone ? 1.0f : 0.0f, kind == LightKind::Directional ? 1.0f : 0.0f, 0, 0};
  device->SetPixelShaderConstantF(0, depthTerms, 1);
  device->SetPixelShaderConstantF(4, &light[0][0], 4);
  device->SetPixelShaderConstantF(8, lightKind, 1);
  device->SetPixelShaderConstantF(9, &sizes[0][0], 2);
  device->SetPixelShaderConstantF(18, &rays[0][0], 2);
  device->SetPixelShaderConstantF(36, &camera[0][0], 4);
}

std::vector<uint32_t> RenderLight(const char* routine, LightKind kind, uint32_t seed, Kovan_GlDrawBackend* backend) {
  const SceneDevice device(backend);
  SceneMaker make(seed);
  IDirect3DPixelShader9* shader = nullptr;
  device->CreatePixelShader(Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), routine).data(), &shader);
  IDirect3DSurface9* target = nullptr;
  device->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr);
  IDirect3DTexture9* depths = MakeFilledTexture<float>(device.get(), D3DFMT_R32F, [&] {
    return make.OneIn(8) ? 1.0f : 0.92f + make.Unit() * 0.0799f;
  });
  IDirect3DTexture9* normals = MakeFilledTexture<uint32_t>(device.get(), D3DFMT_A8R8G8B8, [&] { return make.Word(); });
  IDirect3DTexture9* albedo = MakeFilledTexture<uint32_t>(device.get(), D3DFMT_A8R8G8B8, [&] {
    return make.OneIn(6) ? make.Word() & 0x00FFFFFFu : make.Word() | 0x01000000u;
  });
  const std::pair<DWORD, IDirect3DTexture9*> stages[] = {{0, depths}, {5, normals}, {6, albedo}};
  for (const auto& [stage, texture] : stages) {
    device->SetTexture(stage, texture);
    for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER})
      device->SetSamplerState(stage, filter, D3DTEXF_POINT);
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
      device->SetSamplerState(stage, address, D3DTADDRESS_CLAMP);
  }
  SetLightConstants(device.get(), kind, make);
  // The quad covers the target, the pixel centre (x, y) at (x, y) / size; the volume's clip
  // position is the same place at w = 2.
  constexpr auto w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
  const bool volume = std::string(routine) == "ps_deferred_light_volume";
  std::vector<LightVertex> quad;
  for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}) {
    quad.push_back(volume ? LightVertex{u * w, v * h, 0, 1, (2 * u - 1) * 2, (1 - 2 * v) * 2, 2}
                          : LightVertex{u * w, v * h, 0, 1, u, v, 0});
  }
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
                                        {0, 16, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                        D3DDECL_END};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  device->CreateVertexDeclaration(elements, &declaration);
  device->SetVertexDeclaration(declaration);
  device->SetRenderTarget(0, target);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetPixelShader(shader);
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80402010, 1.0f, 0);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(LightVertex));
  device->EndScene();
  device->SetPixelShader(nullptr);
  for (const auto& stage : stages) device->SetTexture(stage.first, nullptr);
  std::vector<uint32_t> pixels = ReadTarget(target);
  for (IDirect3DTexture9* texture : {depths, normals, albedo}) texture->Release();
  declaration->Release();
  target->Release();
  shader->Release();
  return pixels;
}

TEST(GlRoutineTest, TheDeferredLightsCounterpartsLightAsTheRoutines) {
  std::string why;
  std::unique_ptr<Kovan_GlDrawBackend> backend = MakeTestBackend(&why);
  if (backend == nullptr) GTEST_SKIP() << why;
  Kovan_PhotonDraw_RegisterRoutines();
  for (const char* routine : {"ps_deferred_light", "ps_deferred_light_volume"}) {
    for (const LightKind kind : {LightKind::Point, LightKind::Cone, LightKind::Directional}) {
      for (uint32_t seed = 1; seed <= 2; ++seed) {
        const std::string what = std::string(routine) + ", light " + std::to_string(static_cast<int>(kind)) +
                                 ", seed " + std::to_string(seed);
        const std::vector<uint32_t> software = ExpectCardDrawsAsSoftware(
            *backend, [&](Kovan_GlDrawBackend* drawing) { return RenderLight(routine, kind, seed, drawing); }, what);
        const auto lit = std::count_if(software.begin(), software.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
        EXPECT_GT(lit, static_cast<long>(software.size() / 20)) << what << ": the scene is hardly lit";
      }
    }
  }
  EXPECT_TRUE(backend->RoutinesWithoutCounterpart().empty());
}

}  // namespace
