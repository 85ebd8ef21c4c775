// Depth samples in a pixel routine: a draw resolves each stage's depths once, so a draw after
// the stage's texture changed (or after its depths were written) must read the new depths,
// on the band threads as on the drawing thread, and the texel rule holds at the level's edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "tests/platform/gfx/gfx_test_device.h"

namespace {

constexpr UINT kSize = 128;  // large enough for a routine's draw to go in bands

// The depth at the pixel's coordinate as its grey.
void ShowDepth(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = Kovan_Gfx_SampleDepth(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1]);
  out[3] = 1.0f;
}

class GfxDepthSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    device_ = MakeTestDevice(d3d_, kSize, kSize);
    ASSERT_NE(device_, nullptr);
    Kovan_Gfx_RegisterPixelRoutine("test_show_depth", ShowDepth);
    const std::vector<DWORD> form = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), "test_show_depth");
    ASSERT_EQ(device_->CreatePixelShader(form.data(), &shader_), D3D_OK);
    for (IDirect3DTexture9*& texture : depths_)
      ASSERT_EQ(device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT,
                                       &texture, nullptr),
                D3D_OK);
  }
  void TearDown() override {
    for (IDirect3DTexture9* texture : depths_)
      if (texture != nullptr) texture->Release();
    if (shader_ != nullptr) shader_->Release();
    device_->Release();
    d3d_->Release();
    Kovan_Gfx_ResetControl();
  }
  // Makes `surface` target 0 over the first depth texture, both cleared (the floats to 1), and
  // hands back the target it replaces, referenced.
  IDirect3DSurface9* BindFloatMap(IDirect3DSurface9* surface) {
    IDirect3DSurface9* back = nullptr;
    device_->GetRenderTarget(0, &back);
    device_->SetRenderTarget(0, surface);
    device_->SetDepthStencilSurface(depths_[0]->Level(0, 0));
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    return back;
  }
  // An R32F colour target of the test's size (a float shadow map); null when refused.
  IDirect3DTexture9* MakeFloatMap() {
    IDirect3DTexture9* map = nullptr;
    return device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &map,
                                  nullptr) == D3D_OK
               ? map
               : nullptr;
  }
  // The pixel shader of `routine`, registered as `name`; null when refused.
  IDirect3DPixelShader9* MakeShader(const char* name, Kovan_GfxPixelRoutine routine) {
    Kovan_Gfx_RegisterPixelRoutine(name, routine);
    const std::vector<DWORD> form = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), name);
    IDirect3DPixelShader9* shader = nullptr;
    return device_->CreatePixelShader(form.data(), &shader) == D3D_OK ? shader : nullptr;
  }
  static void Fill(IDirect3DTexture9* texture, float depth) {
    std::vector<float>& depths = texture->Level(0, 0)->Depth();
    depths.assign(static_cast<size_t>(kSize) * kSize, depth);
  }
  // The red byte of the pixel at the centre after a full-screen quad showing stage 0's depths.
  uint32_t Shown(IDirect3DTexture9* texture) { return (ShownPixel(texture) >> 16) & 0xFF; }
  // That pixel whole (0xAARRGGBB).
  uint32_t ShownPixel(IDirect3DBaseTexture9* texture) {
    device_->BeginScene();
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetPixelShader(shader_);
    device_->SetTexture(0, texture);
    DrawTexturedQuad(device_, kSize);
    device_->EndScene();
    IDirect3DSurface9* target = device_->GetPipeline().renderTargets[0];
    return target->ReadPixel(kSize / 2, kSize / 2);
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DPixelShader9* shader_ = nullptr;
  IDirect3DTexture9* depths_[2] = {};
};

TEST_F(GfxDepthSampleTest, EachDrawReadsTheDepthsItsStageHoldsThen) {
  for (const uint32_t threads : {0u, 3u}) {
    SCOPED_TRACE(testing::Message() << threads << " band threads");
    Kovan_Gfx_GetControl().bandThreads = threads;
    Fill(depths_[0], 0.2f);
    Fill(depths_[1], 0.6f);
    EXPECT_EQ(Shown(depths_[0]), 51u);
    EXPECT_EQ(Shown(depths_[1]), 153u);
    Fill(depths_[1], 0.8f);
    EXPECT_EQ(Shown(depths_[1]), 204u);
    EXPECT_EQ(Shown(nullptr), 255u);  // no texture: the far plane
  }
}

// Red: face c0.x of the depth cube on stage 0; green: the next face, read in the same draw.
void ShowCubeDepths(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const auto face = static_cast<uint32_t>(pipeline.pixelConstants[0]);
  const float u = in.texcoord[0][0], v = in.texcoord[0][1];
  out[0] = Kovan_Gfx_SampleCubeDepth(pipeline, 0, face, u, v);
  out[1] = Kovan_Gfx_SampleCubeDepth(pipeline, 0, (face + 1) % Kovan_Gfx_CubeFaces, u, v);
  out[2] = 0.0f;
  out[3] = 1.0f;
}

// A depth cube's faces take the depth test's writes one by one (each bound as the depth
// surface and cleared to its own depth) and a routine reads each face by its number, two faces
// in one draw; a face past the sixth, and any face but the first of a 2D texture, read as the
// far plane.
TEST_F(GfxDepthSampleTest, ARoutineReadsEachFaceOfADepthCube) {
  constexpr UINT kEdge = 16;
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(kEdge, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT, &cube,
                                       nullptr),
            D3D_OK);
  IDirect3DSurface9* colour = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(kEdge, kEdge, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, false, &colour,
                                        nullptr),
            D3D_OK);
  IDirect3DSurface9* screen = nullptr;
  device_->GetRenderTarget(0, &screen);
  const auto depthOf = [](uint32_t face) { return static_cast<float>(face + 1) / 10.0f; };
  for (uint32_t face = 0; face < Kovan_Gfx_CubeFaces; ++face) {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface), D3D_OK);
    device_->SetRenderTarget(0, colour);
    device_->SetDepthStencilSurface(surface);
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, depthOf(face), 0);
    surface->Release();
  }
  device_->SetRenderTarget(0, screen);
  device_->SetDepthStencilSurface(nullptr);
  screen->Release();
  colour->Release();
  Kovan_Gfx_RegisterPixelRoutine("test_show_cube_depths", ShowCubeDepths);
  const std::vector<DWORD> form = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), "test_show_cube_depths");
  IDirect3DPixelShader9* cubeShader = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(form.data(), &cubeShader), D3D_OK);
  std::swap(shader_, cubeShader);
  const auto byte = [](float depth) { return static_cast<uint32_t>(std::lround(depth * 255.0f)); };
  for (const uint32_t threads : {0u, 3u}) {
    Kovan_Gfx_GetControl().bandThreads = threads;
    for (uint32_t face = 0; face < Kovan_Gfx_CubeFaces; ++face) {
      const float faceRegister[4] = {static_cast<float>(face), 0.0f, 0.0f, 0.0f};
      device_->SetPixelShaderConstantF(0, faceRegister, 1);
      const uint32_t pixel = ShownPixel(cube);
      EXPECT_EQ((pixel >> 16) & 0xFF, byte(depthOf(face))) << "face " << face << ", " << threads << " threads";
      EXPECT_EQ((pixel >> 8) & 0xFF, byte(depthOf((face + 1) % Kovan_Gfx_CubeFaces))) << "the face after " << face;
    }
  }
  std::swap(shader_, cubeShader);
  cubeShader->Release();
  const IDirect3DDevice9::Pipeline& pipeline = device_->GetPipeline();
  device_->SetTexture(0, cube);
  for (uint32_t face = 0; face < Kovan_Gfx_CubeFaces; ++face)
    EXPECT_EQ(Kovan_Gfx_SampleCubeDepth(pipeline, 0, face, 0.5f, 0.5f), depthOf(face)) << "face " << face;
  EXPECT_EQ(Kovan_Gfx_SampleCubeDepth(pipeline, 0, Kovan_Gfx_CubeFaces, 0.5f, 0.5f), 1.0f);
  Fill(depths_[0], 0.3f);
  device_->SetTexture(0, depths_[0]);
  EXPECT_EQ(Kovan_Gfx_SampleCubeDepth(pipeline, 0, 0, 0.5f, 0.5f), 0.3f);
  EXPECT_EQ(Kovan_Gfx_SampleCubeDepth(pipeline, 0, 1, 0.5f, 0.5f), 1.0f);
  device_->SetTexture(0, nullptr);
  cube->Release();
}

// Red: the float in pixel register c0.x.
void WriteRegister(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = pipeline.pixelConstants[0];
  out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
}

// A float depth of the pixel's place (unclamped beyond 1), and the threads that shaded. While
// `g_bAwaitSecondThread`, the first thread to shade waits (a bounded wait) until another shades
// too, which only a draw shared among threads can bring about.
std::mutex g_xShadingThreadsLock;
std::condition_variable g_xSecondThread;
std::set<std::thread::id> g_xShadingThreads;
bool g_bAwaitSecondThread = false;
void WritePlaceDepth(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline&, float out[4]) {
  out[0] = in.texcoord[0][0] * 1.5f + in.texcoord[0][1] * 0.25f;
  out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  std::unique_lock<std::mutex> lock(g_xShadingThreadsLock);
  g_xShadingThreads.insert(std::this_thread::get_id());
  if (!g_bAwaitSecondThread) return;
  if (g_xShadingThreads.size() > 1) {
    g_bAwaitSecondThread = false;
    g_xSecondThread.notify_all();
    return;
  }
  g_xSecondThread.wait_for(lock, std::chrono::seconds(30), [] { return g_xShadingThreads.size() > 1; });
  g_bAwaitSecondThread = false;
}

// A large routine draw into an R32F target (a float shadow map: two overlapping triangles through
// the depth test) is shared among the band threads as an 8-bit target's is, each band through the
// one-pixel output stage, and writes the very floats the drawing thread writes alone.
TEST_F(GfxDepthSampleTest, AFloatTargetsLargeDrawIsSharedAmongTheBandThreadsWithTheSameFloats) {
  IDirect3DTexture9* map = MakeFloatMap();
  IDirect3DPixelShader9* writer = MakeShader("test_write_place_depth", WritePlaceDepth);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(writer, nullptr);
  IDirect3DSurface9* surface = map->Level(0, 0);
  IDirect3DSurface9* back = BindFloatMap(surface);
  struct Vertex {
    float x, y, z, rhw, u, v;
  };
  constexpr float kEnd = kSize - 0.5f;
  const Vertex near[3] = {{-0.5f, -0.5f, 0.3f, 1, 0, 0}, {kEnd, -0.5f, 0.6f, 1, 1, 0}, {-0.5f, kEnd, 0.6f, 1, 0, 1}};
  const Vertex far[3] = {{kEnd, kEnd, 0.2f, 1, 1, 1}, {-0.5f, 20.0f, 0.9f, 1, 0, 0.2f}, {kEnd, -0.5f, 0.5f, 1, 1, 0}};
  const auto drawn = [&](uint32_t threads) {
    Kovan_Gfx_GetControl().bandThreads = threads;
    g_xShadingThreads.clear();
    g_bAwaitSecondThread = threads > 0;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    device_->SetPixelShader(writer);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, near, sizeof(Vertex));
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, far, sizeof(Vertex));
    device_->EndScene();
    std::vector<float> floats(static_cast<size_t>(kSize) * kSize);
    for (UINT y = 0; y < kSize; ++y)
      std::memcpy(floats.data() + y * kSize, surface->ReadBits() + y * surface->Pitch(), kSize * sizeof(float));
    return floats;
  };
  const std::vector<float> alone = drawn(0);
  EXPECT_EQ(g_xShadingThreads.size(), 1u);
  const std::vector<float> shared = drawn(3);
  EXPECT_GT(g_xShadingThreads.size(), 1u);
  EXPECT_EQ(shared, alone);
  EXPECT_GT(std::count_if(alone.begin(), alone.end(), [](float f) { return f > 1.0f; }), 100) << "unclamped";
  device_->SetRenderTarget(0, back);
  device_->SetDepthStencilSurface(nullptr);
  back->Release();
  writer->Release();
  map->Release();
}

// An R32F colour target (a float shadow map) holds the red float a routine writes, unclamped,
// through the depth test, the red write mask and maximum blending; it clears to 1 from opaque
// white; bound to a stage its floats are read back as a depth texture's are.
TEST_F(GfxDepthSampleTest, AnR32FTargetHoldsTheFloatsItsRoutineWritesAndIsReadAsDepths) {
  ASSERT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                    D3DFMT_R32F),
            D3D_OK);
  IDirect3DTexture9* map = MakeFloatMap();
  IDirect3DPixelShader9* writer = MakeShader("test_write_register", WriteRegister);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(writer, nullptr);
  IDirect3DSurface9* surface = map->Level(0, 0);
  IDirect3DSurface9* back = BindFloatMap(surface);
  const auto texel = [&] {
    float value = 0.0f;
    std::memcpy(&value, surface->ReadBits() + (kSize / 2) * surface->Pitch() + (kSize / 2) * 4, sizeof(value));
    return value;
  };
  EXPECT_EQ(texel(), 1.0f);
  struct Vertex {
    float x, y, z, rhw;
  };
  const auto draw = [&](float value, float z) {
    constexpr float kEnd = kSize - 0.5f;
    const Vertex quad[4] = {{-0.5f, -0.5f, z, 1}, {kEnd, -0.5f, z, 1}, {kEnd, kEnd, z, 1}, {-0.5f, kEnd, z, 1}};
    const float constant[4] = {value, 0, 0, 0};
    device_->SetPixelShaderConstantF(0, constant, 1);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
  };
  device_->BeginScene();
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device_->SetFVF(D3DFVF_XYZRHW);
  device_->SetPixelShader(writer);
  draw(0.6f, 0.5f);
  EXPECT_EQ(texel(), 0.6f);
  draw(0.2f, 0.7f);  // behind: the depth test keeps 0.6
  EXPECT_EQ(texel(), 0.6f);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xE);  // no red
  draw(0.2f, 0.4f);
  EXPECT_EQ(texel(), 0.6f);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_MAX);
  draw(0.3f, 0.4f);
  EXPECT_EQ(texel(), 0.6f);
  draw(2.5f, 0.4f);  // unclamped
  EXPECT_EQ(texel(), 2.5f);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  draw(0.8f, 0.4f);
  device_->EndScene();
  device_->SetRenderTarget(0, back);
  device_->SetDepthStencilSurface(nullptr);
  back->Release();
  writer->Release();
  EXPECT_EQ(Shown(map), 204u);
  map->Release();
}

TEST(GfxDepthViewTest, TheTexelHoldingACoordinateIsClampedToTheLevel) {
  const float depths[6] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};  // 3 wide, 2 high
  const Kovan_GfxDepthView view{depths, 3, 2};
  const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
  struct Case {
    float u, v, depth;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},        {0.34f, 0.0f, 0.1f},  {0.99f, 0.99f, 0.5f}, {1.0f, 1.0f, 0.5f},
      {-5.0f, 0.7f, 0.3f},       {7.0f, -1.0f, 0.2f},  {nan, nan, 0.0f},     {infinity, -infinity, 0.2f},
      {1.0f / 3.0f, 0.5f, 0.4f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Kovan_Gfx_SampleDepthView(view, c.u, c.v), c.depth) << c.u << ", " << c.v;
  EXPECT_EQ(Kovan_Gfx_SampleDepthView(Kovan_GfxDepthView{}, 0.5f, 0.5f), 1.0f);
}

}  // namespace
