// The scene set on the software device: its format follows the device's render-target
// answer, its depth-stencil is a texture of its own wherever the device makes one, and the
// depths a scene is drawn with, into the set or into the back buffer, read back in a pixel
// routine; a reset makes the texture again.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "tests/render/render_fixture.h"

namespace {

// Checks which formats and depth surface the scene set takes from the device, then that depths
// drawn in a deferred pass can be sampled afterwards. The drawing tests share one path: Start
// builds the renderer, DrawNearHalf writes depths between the begin and end of the deferred pass,
// ShowSceneDepths turns them into grey in the back buffer, and ExpectNearHalfShown compares the
// pixels. Format refusals and render services are set before Start, because the scene set is made
// from them there.
constexpr uint32_t kWidth = 8, kHeight = 4;
// Differs from both the cleared 1 and 0, so neither an untouched depth nor a black pixel can pass
// for it.
constexpr float kNearDepth = 0.25f;

class SceneSetTest : public RenderFixture {
 protected:
  // Called from the test bodies instead of SetUp, so that a test can first change the device's
  // answers or the render services.
  void Start() {
    Kovan_PC_GetGraphicsOptions().width = kWidth;
    Kovan_PC_GetGraphicsOptions().height = kHeight;
    Kovan_PC_RenderInit();
    ASSERT_NE(Device(), nullptr);
  }
  void TearDown() override {
    // A test left early by a failed ASSERT may still be redirected, so the flag is cleared before
    // the base fixture tears down.
    Kovan_PC_SetRedirected(false);
    RenderFixture::TearDown();
  }

  // The left half of the target drawn at kNearDepth with the depth test on; the rest keeps
  // the cleared depth 1.
  void DrawNearHalf() {
    struct Vertex {
      float x, y, z, rhw;
      D3DCOLOR colour;
    };
    // Direct3D 9 puts pixel centres at whole coordinates, hence the half-pixel shift: x from -0.5
    // to 8 / 2 - 0.5 = 3.5 covers exactly columns 0 to 3, and y up to 3.5 covers all four rows.
    constexpr float kLeft = -0.5f, kRight = kWidth / 2 - 0.5f, kBottom = kHeight - 0.5f;
    const Vertex quad[4] = {{kLeft, -0.5f, kNearDepth, 1, 0xFFFFFFFF},
                            {kRight, -0.5f, kNearDepth, 1, 0xFFFFFFFF},
                            {kRight, kBottom, kNearDepth, 1, 0xFFFFFFFF},
                            {kLeft, kBottom, kNearDepth, 1, 0xFFFFFFFF}};
    Device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    // 0.25 passes against the cleared 1 and, with depth writes on, replaces it.
    Device()->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    Device()->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
  }

  // Every pixel of the back buffer shows the scene depth texture's depth at its centre as
  // grey, through a routine that reads it with Kovan_Gfx_SampleDepth.
  void ShowSceneDepths() {
    // The routine is found by its name, so this string and the one written into the shader code
    // below must stay the same. It samples stage 0, where the depth texture is bound before the
    // draw.
    Kovan_Gfx_RegisterPixelRoutine(
        "test_scene_depth",
        [](const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
          const float depth = Kovan_Gfx_SampleDepth(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1]);
          out[0] = out[1] = out[2] = depth;
          out[3] = 1.0f;
        });
    const std::vector<DWORD> code = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), "test_scene_depth");
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(Device()->CreatePixelShader(code.data(), &shader), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    Device()->SetRenderTarget(0, backBuffer);
    // GetBackBuffer added a reference; the device holds its own while the surface is the render
    // target.
    backBuffer->Release();
    struct Vertex {
      float x, y, z, rhw, u, v;
    };
    // With the half-pixel shift, pixel x gets u = (x + 0.5) / 8, so pixel 0 reads at 0.0625, the
    // centre of texel 0, and no pixel samples on a border between two depths.
    constexpr float kRight = kWidth - 0.5f, kBottom = kHeight - 0.5f;
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0, 0},
                            {kRight, -0.5f, 0, 1, 1, 0},
                            {kRight, kBottom, 0, 1, 1, 1},
                            {-0.5f, kBottom, 0, 1, 0, 1}};
    // Turns off depth writes as well as the test; otherwise this quad at z 0 could overwrite the
    // depths being shown.
    Device()->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    Device()->SetTexture(0, Kovan_PC_GetSceneDepthTexture());
    Device()->SetPixelShader(shader);
    Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    Device()->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    // Unbound so that neither the shader nor the depth texture stays in use by the device after
    // the draw.
    Device()->SetPixelShader(nullptr);
    Device()->SetTexture(0, nullptr);
    shader->Release();
  }

  void ExpectNearHalfShown() {
    // 0.25 x 255 = 63.75 is cut to 63 while the device may round to 64, hence the tolerance of 1
    // below. The cleared half is exactly 255.
    const uint32_t nearGrey = static_cast<uint32_t>(kNearDepth * 255.0f);
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        const uint32_t red = PixelAt(x, y) >> 16;
        if (x < kWidth / 2) {
          EXPECT_NEAR(static_cast<double>(red), nearGrey, 1.0);
        } else {
          EXPECT_EQ(red, 255u);
        }
      }
    }
  }
};

TEST_F(SceneSetTest, FormatAndDepthFollowTheDevicesAnswers) {
  struct Case {
    const char* what;
    bool floatTargetsRefused;
    bool depthTexturesRefused;
    D3DFORMAT format;
    bool depthTexture;
  };
  const Case cases[] = {
      {"software device", false, false, D3DFMT_A16B16G16R16F, true},
      {"float targets refused", true, false, D3DFMT_A8R8G8B8, true},
      {"no depth textures", false, true, D3DFMT_A16B16G16R16F, false},
      {"float targets refused, no depth textures", true, true, D3DFMT_A8R8G8B8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's refusals before this case adds its own.
    Kovan_Gfx_ResetControl();
    std::vector<D3DFORMAT>& refused = Kovan_Gfx_GetControl().refusedFormats;
    if (c.floatTargetsRefused) refused.push_back(D3DFMT_A16B16G16R16F);
    if (c.depthTexturesRefused) refused.push_back(D3DFMT_D24S8);
    Start();
    const Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets();
    ASSERT_NE(scene, nullptr);
    for (uint32_t i = 0; i < scene->m_uTargetCount; ++i) EXPECT_EQ(scene->m_aeFormats[i], c.format);
    ASSERT_EQ(Kovan_PC_GetSceneDepthTexture() != nullptr, c.depthTexture);
    if (c.depthTexture) {
      // Compares surface pointers: the set must use the texture's own level 0, not a copy of it.
      EXPECT_EQ(scene->m_pxDepthStencil, Kovan_PC_GetSceneDepthTexture()->Level(0, 0));
    } else {
      EXPECT_EQ(scene->m_pxDepthStencil, Kovan_PC_GetDepthStencilSurface());
    }
    // Shut down within the loop so that the next Start makes the set again under its own refusals.
    Kovan_PC_RenderShutdown();
  }
}

TEST_F(SceneSetTest, RenderTargetChecksAnswerOnlyWhatTheRasteriserWrites) {
  Start();
  IDirect3D9* direct3D = Kovan_PC_GetDirect3D();
  const auto answer = [direct3D](DWORD usage, D3DFORMAT format) {
    return direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage, D3DRTYPE_TEXTURE, format);
  };
  EXPECT_EQ(answer(D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8), D3D_OK);
  EXPECT_EQ(answer(D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F), D3D_OK);
  EXPECT_EQ(answer(D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(answer(0, D3DFMT_A32B32G32R32F), D3D_OK);  // sampled, it is made and read
  // Set after Start, yet the next answer changes: the switch is read at each check.
  Kovan_Gfx_GetControl().answerEveryTargetFormat = true;
  EXPECT_EQ(answer(D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F), D3D_OK);
}

TEST_F(SceneSetTest, TheBackBufferScenesDepthsAreReadBack) {
  Start();
  ASSERT_NE(Kovan_PC_GetSceneDepthTexture(), nullptr);
  Device()->BeginScene();
  Kovan_PC_BeginDeferredPass();
  // Makes sure the depths come from drawing into the back buffer, not into the set.
  ASSERT_FALSE(Kovan_PC_IsRedirected());
  DrawNearHalf();
  Kovan_PC_EndDeferredPass();
  ShowSceneDepths();
  Device()->EndScene();
  ExpectNearHalfShown();
}

TEST_F(SceneSetTest, TheSceneSetsDepthsAreReadBackAndSurviveAReset) {
  // Stands in for the full-screen effects and only ends the redirection.
  Kovan_PC_GetRenderServices().renderFullScreenEffects = [] { Kovan_PC_SetRedirected(false); };
  Start();
  Kovan_PC_BeginFrame();
  // The device is lost in the middle of a frame; the second pair of frame calls must leave it
  // operational again.
  Kovan_Gfx_MakeDeviceLost(Device(), 1);
  Kovan_PC_EndFrame();
  Kovan_PC_BeginFrame();
  Kovan_PC_EndFrame();
  ASSERT_EQ(Device()->State(), Kovan_GfxDeviceState::Operational);
  ASSERT_NE(Kovan_PC_GetSceneDepthTexture(), nullptr);
  // After the reset the set must point at the new texture's surface, not at the one released.
  EXPECT_EQ(Kovan_PC_GetDeferredTargets()->m_pxDepthStencil, Kovan_PC_GetSceneDepthTexture()->Level(0, 0));
  Device()->BeginScene();
  Kovan_PC_BeginDeferredPass();
  ASSERT_TRUE(Kovan_PC_IsRedirected());
  DrawNearHalf();
  Kovan_PC_EndDeferredPass();
  ShowSceneDepths();
  Device()->EndScene();
  ExpectNearHalfShown();
}

TEST_F(SceneSetTest, ATargetOfAnotherSizeKeepsItsOwnDepth) {
  Start();
  IDirect3DSurface9* small = nullptr;
  ASSERT_EQ(Device()->CreateRenderTarget(kWidth / 2, kHeight / 2, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0,
                                         &small, nullptr),
            D3D_OK);
  Device()->SetRenderTarget(0, small);
  Device()->SetDepthStencilSurface(nullptr);
  // The bound target is 4 x 2 and has no depth-stencil; beginning the scene must not attach the 8
  // x 4 scene's depth to it.
  Kovan_PC_BeginBackBufferScene();
  IDirect3DSurface9* depth = nullptr;
  EXPECT_EQ(Device()->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
  EXPECT_EQ(depth, nullptr);
  Kovan_PC_SelectHead(0);
  small->Release();
}

// A fresh pipeline has no depths at stage 0, and 99 is past its stages; both must give exactly 1,
// so the stage index has to be checked before it is used.
TEST(DepthSampleTest, StagesWithoutDepthsReadTheFarPlane) {
  IDirect3DDevice9::Pipeline pipeline;
  EXPECT_EQ(Kovan_Gfx_SampleDepth(pipeline, 0, 0.5f, 0.5f), 1.0f);
  EXPECT_EQ(Kovan_Gfx_SampleDepth(pipeline, 99, 0.5f, 0.5f), 1.0f);
}

}  // namespace
