// The sample level's first frame, headless on the software device: its look loaded
// (textures, materials and their pixel shaders, the two-bone model), the frame begun,
// the model drawn at rest in front of the start camera through the renderer's own path
// (material pair, lookup texture, bone palette) and the frame ended. The back buffer
// must equal the image computed here: the clear colour, and the stone texture's texel
// wherever a pixel centre lies inside a projected triangle of the model.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/physics/loaders/Kovan_PhysicsChunkLoaders.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_SceneLifecycle.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"
#include "tests/render/level_render_fixture.h"
#include "tools/sample/Kovan_SampleContent.h"

namespace {

constexpr int32_t kWidth = 160, kHeight = 90;
constexpr uint32_t kClear = 0xFF203040;
// The sample model's vertices as its writer lays them out (bones at rest: the palette
// is the identity, so these are the model-space positions).
constexpr float kCorners[8][3] = {{-1.6f, -0.8f, 0}, {-0.2f, -0.8f, 0}, {-0.2f, 0.8f, 0}, {-1.6f, 0.8f, 0},
                                  {0.2f, -0.6f, 0},  {1.4f, -0.6f, 0},  {1.4f, 0.7f, 0},  {0.2f, 0.7f, 0}};
constexpr uint16_t kIndices[12] = {0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5};

float Edge(const float a[2], const float b[2], float x, float y) {
  return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

class SampleFrameTest : public LevelRenderFixture {
 protected:
  SampleFrameTest() : LevelRenderFixture(kWidth, kHeight) {}

  void LoadSample() {
    for (const Kovan_SampleFile& file : Kovan_SampleContent_Build())
      if (file.m_sPath == "Envs\\Demo_SPS.pc") WriteFile("Envs/Demo_SPS.pc", file.m_xBytes);
    for (const Kovan_SampleFile& file : Kovan_SampleContent_BuildTextures())
      if (file.m_sPath == "Graphics\\Textures\\stone.dds") WriteFile("Graphics/Textures/stone.dds", file.m_xBytes);
    ASSERT_TRUE(Kovan_Resource_LoadFilePlain("Envs\\Demo_SPS.pc"));
    Kovan_Texture_LoadPending();
  }

  // Each vertex through the world matrix and the view-projection the frame applied.
  void Project(const float world[4][4], float screen[8][2]) const {
    const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
    for (int v = 0; v < 8; ++v) {
      const float local[4] = {kCorners[v][0], kCorners[v][1], kCorners[v][2], 1};
      float placed[4], clip[4];
      for (int c = 0; c < 4; ++c)
        placed[c] = local[0] * world[0][c] + local[1] * world[1][c] + local[2] * world[2][c] + local[3] * world[3][c];
      for (int c = 0; c < 4; ++c)
        clip[c] = placed[0] * viewProjection.m[0][c] + placed[1] * viewProjection.m[1][c] +
                  placed[2] * viewProjection.m[2][c] + placed[3] * viewProjection.m[3][c];
      screen[v][0] = (clip[0] / clip[3] * 0.5f + 0.5f) * kWidth;
      screen[v][1] = (0.5f - clip[1] / clip[3] * 0.5f) * kHeight;
    }
  }

  static bool Covered(const float screen[8][2], float x, float y) {
    for (int t = 0; t < 4; ++t) {
      const float* a = screen[kIndices[3 * t]];
      const float* b = screen[kIndices[3 * t + 1]];
      const float* c = screen[kIndices[3 * t + 2]];
      const float e0 = Edge(a, b, x, y), e1 = Edge(b, c, x, y), e2 = Edge(c, a, x, y);
      if ((e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0)) return true;
    }
    return false;
  }
};

TEST_F(SampleFrameTest, TheFirstFrameShowsTheModelInItsStoneTexture) {
  LoadSample();
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 0);
  ASSERT_NE(Kovan_PC_MaterialShaderCache_Find(0x10000001), nullptr);
  const Kovan_RenderMaterial* stone = Kovan_RenderMaterial_Find(0x5A3E0001, false);
  ASSERT_NE(stone, nullptr);
  ASSERT_GE(stone->m_aiTextureSlots[0], 0);
  IDirect3DBaseTexture9* stoneTexture = Kovan_PC_GetLoadedTexture(stone->m_aiTextureSlots[0]);
  ASSERT_NE(stoneTexture, nullptr);
  IDirect3DSurface9* level = stoneTexture->Level(0, 0);
  // The texel the model's coordinate (0.25, 0.25) samples.
  const uint32_t texel =
      Kovan_GfxTexel_Fetch(level->Format(), level->Bits(), level->Pitch(), level->Width() / 4, level->Height() / 4);

  const float palette[2][4][4] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
                                  {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const Kovan_PC_SkinLevel chain{Kovan_Hash_NameNoCase("SampleTwoBones"), 2, nullptr, 0.0f};
  Kovan_PC_AnimatedDraw draw;
  draw.m_pxLevel = &chain;
  draw.m_afWorld[3][2] = 5.0f;  // 5 in front of the start camera
  draw.m_pafPalette = palette;
  draw.m_uPaletteCount = 2;

  Kovan_PC_BeginFrame();
  Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  Kovan_PC_DrawAnimated(draw, 1);
  float screen[8][2];
  Project(draw.m_afWorld, screen);
  Kovan_PC_EndFrame();

  const uint32_t covered =
      ExpectBackBufferShape([&](float x, float y) { return Covered(screen, x, y); }, texel, kClear);
  EXPECT_GT(covered, 800u);  // both quads, about a sixteenth of the frame
  EXPECT_NE(texel & 0xFFFFFF, kClear & 0xFFFFFF);
  EXPECT_EQ(Kovan_Gfx_GetControl().missingRoutineDraws, 0u);
}

}  // namespace
