#pragma once
// The render chunk fixture with the renderer started as the program starts it for a
// level (physics chunk loaders, the level decals' reader, scenes, the environment's
// module set, textures, the material lookup texture and view 0's camera), on a software
// device of the size given, and everything stopped again at tear-down; and the frame's
// back buffer compared pixel by pixel with a shape the test computed.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/fx/Kovan_DecalRender.h"
#include "engine/physics/loaders/Kovan_PhysicsChunkLoaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_SceneLifecycle.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"
#include "tests/render/render_chunk_fixture.h"

class LevelRenderFixture : public RenderChunkFixture {
 protected:
  LevelRenderFixture(int32_t width, int32_t height) : m_iWidth(width), m_iHeight(height) {}

  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PhysicsChunkLoaders_Install();
    // The level's static decals have their reader, as the program's start installs it.
    Kovan_PC_RenderChunk_SetEffectsHook(Kovan_Decal_LoadRenderChunk);
    Kovan_Scene_Init();
    Kovan_Env_ModuleSet_Init();
    Kovan_PC_GetGraphicsOptions().width = m_iWidth;
    Kovan_PC_GetGraphicsOptions().height = m_iHeight;
    Kovan_PC_InstallTextureServices();
    Kovan_PC_RenderInit();
    ASSERT_NE(Kovan_PC_GetD3DDevice(), nullptr);
    Kovan_PC_CreateMaterialLookupTexture();
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_Reset();
    Kovan_RenderCamera_InstallServices();
  }
  void TearDown() override {
    Kovan_RenderCamera_ResetViews();
    Kovan_Env_ModuleSet_Shutdown();
    Kovan_PC_RenderChunk_SetEffectsHook(nullptr);
    Kovan_Decal_Clear();
    Kovan_Scene_Shutdown();
    Kovan_PolygonMeshes_Reset();
    Kovan_PC_ModelClear();
    Kovan_RenderMaterial_Clear(true);
    Kovan_PC_ReleaseMaterialLookupTexture();
    Kovan_PC_RenderShutdown();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
    RenderChunkFixture::TearDown();
  }

 protected:
  // The texel a loaded material's first texture holds at texture coordinate (0.25, 0.25),
  // where the sample's models sample it; 0 without one.
  static uint32_t MaterialTexelAtQuarter(uint32_t material) {
    const Kovan_RenderMaterial* found = Kovan_RenderMaterial_Find(material, false);
    if (found == nullptr || found->m_aiTextureSlots[0] < 0) return 0;
    IDirect3DBaseTexture9* texture = Kovan_PC_GetLoadedTexture(found->m_aiTextureSlots[0]);
    if (texture == nullptr) return 0;
    IDirect3DSurface9* level = texture->Level(0, 0);
    return Kovan_GfxTexel_Fetch(level->Format(), level->Bits(), level->Pitch(), level->Width() / 4,
                                level->Height() / 4);
  }

  // Each pixel of the back buffer against `texel` where `inside` holds at its centre and
  // `clear` elsewhere (colours without alpha); the first five mismatches are reported.
  // The count of pixels inside.
  uint32_t ExpectBackBufferShape(const std::function<bool(float, float)>& inside, uint32_t texel,
                                 uint32_t clear) const {
    IDirect3DSurface9* target = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    uint32_t covered = 0, mismatched = 0;
    for (int32_t y = 0; y < m_iHeight; ++y) {
      for (int32_t x = 0; x < m_iWidth; ++x) {
        const bool in = inside(static_cast<float>(x), static_cast<float>(y));
        covered += in ? 1 : 0;
        const uint32_t expected = (in ? texel : clear) & 0xFFFFFF;
        const uint32_t actual = target->ReadPixel(x, y) & 0xFFFFFF;
        if (actual != expected && ++mismatched <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << actual << " not " << expected;
      }
    }
    target->Release();
    EXPECT_EQ(mismatched, 0u);
    return covered;
  }

 private:
  int32_t m_iWidth;
  int32_t m_iHeight;
};
