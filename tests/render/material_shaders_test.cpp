// Material pixel shaders: the PC render data's material effects filling the cache by
// permutation word (duplicates dropped and logged, empty entries skipped, counts past the
// chunk refused, short code read safely), and the skinned draw applying each part's pair
// (its cached shader and blending), integer constant i0 and the material lookup texture.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_SkinRoutines.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/render/colour_draws.h"
#include "tests/render/render_chunk_fixture.h"
#include "tests/render/skin_model_fixture.h"

namespace {

constexpr uint32_t kModelId = 0x5eed0014;
constexpr uint32_t kOpaqueHash = 0xA1, kBlendedHash = 0xA2;

void RedRoutine(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline&, float out[4]) {
  out[0] = 1.0f;
  out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
}

class MaterialShadersTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = true;  // these cases read the device's draw log
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_GetGraphicsOptions().width = 32;
    Kovan_PC_GetGraphicsOptions().height = 32;
    Kovan_PC_RenderInit();
    ASSERT_NE(Kovan_PC_GetD3DDevice(), nullptr);
    Kovan_Gfx_RegisterPixelRoutine("ps_test_red", RedRoutine);
  }
  void TearDown() override {
    Kovan_PC_ModelClear();
    Kovan_RenderMaterial_Clear(true);
    Kovan_PC_ReleaseMaterialLookupTexture();
    Kovan_PC_RenderShutdown();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
    RenderChunkFixture::TearDown();
  }

  void MakeModel(const std::vector<std::pair<uint32_t, int32_t>>& parts) {
    ASSERT_TRUE(MakeSkinModel(kModelId, parts));
  }

  // Drawn with identity world and view-projection in view 0.
  void DrawModel() {
    static const float kIdentityPalette[1][4][4] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    static const Kovan_PC_SkinLevel level{kModelId, 1, nullptr, 0.0f};
    Kovan_PC_AnimatedDraw draw;
    draw.m_pxLevel = &level;
    draw.m_pafPalette = kIdentityPalette;
    draw.m_uPaletteCount = 1;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    Kovan_PC_SetViewProjection(identity, identity);
    Kovan_Gfx_GetControl().drawLog.clear();
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    Kovan_PC_Skin_Draw(draw, level, false);
    device->EndScene();
  }
};

TEST_F(MaterialShadersTest, MaterialEffectsFillTheCacheByWord) {
  const Kovan_Bytes red = Kovan_PcRender_PixelShaderCode("ps_test_red");
  Kovan_ChunkWriter chunks;
  Kovan_PcRender_Add(chunks, 0, 0, kKovanPcMaterialEffects, "effects",
                     Kovan_PcRender_MaterialEffects({{0x11, red},
                                                     {0x22, {}},                   // empty: skipped
                                                     {0x11, red},                  // the word has one
                                                     {0x33, {0x01, 0x00, 0xFF}}}));  // short, not a shader
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_PC_MaterialShaderCache_Count(), 2u);
  ASSERT_NE(Kovan_PC_MaterialShaderCache_Find(0x11), nullptr);
  EXPECT_NE(Kovan_PC_MaterialShaderCache_Find(0x11)->m_pxShader, nullptr);
  EXPECT_EQ(Kovan_PC_MaterialShaderCache_Find(0x22), nullptr);
  ASSERT_NE(Kovan_PC_MaterialShaderCache_Find(0x33), nullptr);
  EXPECT_EQ(Kovan_PC_MaterialShaderCache_Find(0x33)->m_pxShader, nullptr);
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 1);
  // A material clear empties the cache with the materials.
  Kovan_RenderMaterial_Clear(true);
  EXPECT_EQ(Kovan_PC_MaterialShaderCache_Count(), 0u);
}

// An entry's samplers come from its code's sampler table by name: the named ones get
// their stages (slot s of layer l at 2s + l); an unknown name, a stage past the sixteen
// pixel samplers and code without a table leave -1; a table that runs past its count makes
// the code no shader at all.
TEST_F(MaterialShadersTest, EachEntryFindsItsSamplersByNameInItsCodesTable) {
  const Kovan_Bytes named = Kovan_PcRender_PixelShaderCode("ps_test_red", {{"g_xAlbedoSampler", 4},
                                                                           {"g_xNormalMap2Sampler", 6},
                                                                           {"g_xNormalDetailMap2Sampler", 15},
                                                                           {"g_xSomethingElse", 9},
                                                                           {"g_xSpecularMapSampler", 16}});
  Kovan_Bytes broken = named;
  broken[broken.size() - 4] = 0x00;  // the end token overwritten
  Kovan_ChunkWriter chunks;
  Kovan_PcRender_Add(
      chunks, 0, 0, kKovanPcMaterialEffects, "effects",
      Kovan_PcRender_MaterialEffects(
          {{0x11, named}, {0x22, Kovan_PcRender_PixelShaderCode("ps_test_red")}, {0x33, broken}}));
  ASSERT_TRUE(Load(chunks));
  const Kovan_PC_MaterialShader* withTable = Kovan_PC_MaterialShaderCache_Find(0x11);
  ASSERT_NE(withTable, nullptr);
  ASSERT_NE(withTable->m_pxShader, nullptr);
  for (int32_t index = 0; index < kKovanMaterialSamplerCount; ++index) {
    const int32_t expected = index == 0 ? 4 : index == 3 ? 6 : index == 19 ? 15 : -1;
    EXPECT_EQ(withTable->m_aiSamplers[index], expected) << index;
  }
  const Kovan_PC_MaterialShader* withoutTable = Kovan_PC_MaterialShaderCache_Find(0x22);
  ASSERT_NE(withoutTable, nullptr);
  EXPECT_NE(withoutTable->m_pxShader, nullptr);
  for (int32_t stage : withoutTable->m_aiSamplers) EXPECT_EQ(stage, -1);
  const Kovan_PC_MaterialShader* unread = Kovan_PC_MaterialShaderCache_Find(0x33);
  ASSERT_NE(unread, nullptr);
  EXPECT_EQ(unread->m_pxShader, nullptr);
  for (int32_t stage : unread->m_aiSamplers) EXPECT_EQ(stage, -1);
}

TEST_F(MaterialShadersTest, CountsAndSizesPastTheChunkAreRefused) {
  Kovan_Bytes many = Kovan_PcRender_MaterialEffects({{0x11, Kovan_PcRender_PixelShaderCode("ps_test_red")}});
  many[0] = 0xFF;  // count
  Kovan_Bytes large = Kovan_PcRender_MaterialEffects({{0x12, Kovan_PcRender_PixelShaderCode("ps_test_red")}});
  large[9] = 0x7F;  // size of the first entry
  Kovan_ChunkWriter chunks;
  Kovan_PcRender_Add(chunks, 0, 0, kKovanPcMaterialEffects, "many", many);
  Kovan_PcRender_Add(chunks, 0, 0, kKovanPcMaterialEffects, "large", large);
  Load(chunks);
  EXPECT_EQ(Kovan_PC_MaterialShaderCache_Count(), 0u);
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 2);
}

TEST_F(MaterialShadersTest, EachPartSetsItsIntegerConstantAndItsPairsShader) {
  Kovan_RenderMaterial* opaque = Kovan_RenderMaterial_Create(kOpaqueHash);
  ASSERT_NE(opaque, nullptr);
  opaque->m_uPermutationBits = 0x40;
  const uint32_t word = Kovan_RenderMaterial_PermutationWord(opaque, nullptr, true);
  const Kovan_Bytes red = Kovan_PcRender_PixelShaderCode("ps_test_red");
  ASSERT_NE(Kovan_PC_MaterialShaderCache_Add(word, red.data()), nullptr);
  // A part without a material keeps the skin's own routine (it samples the bound
  // texture: none, so white); the opaque material's part draws through the cached red.
  MakeModel({{0, 7}, {kOpaqueHash, -3}});
  DrawModel();
  const auto draws = ColourDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->vertexIntConstant0[0], 7);
  EXPECT_EQ(draws[0]->vertexIntConstant0[2], 1);
  EXPECT_EQ(draws[1]->vertexIntConstant0[0], -3);
  EXPECT_EQ(draws[1]->vertexIntConstant0[1], 0);
  EXPECT_EQ(draws[1]->vertexIntConstant0[2], 1);
  EXPECT_NE(draws[0]->pixelShader, draws[1]->pixelShader);
  EXPECT_EQ(draws[1]->pixelShader, Kovan_PC_MaterialShaderCache_Find(word)->m_pxShader);
  IDirect3DSurface9* target = nullptr;
  Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
  EXPECT_EQ(target->ReadPixel(16, 16) & 0xFFFFFF, 0xFF0000u);  // the second part drew over the first
  target->Release();
  // The skin's shaders are put back afterwards: the cached one does not stay bound.
  IDirect3DPixelShader9* bound = nullptr;
  Kovan_PC_GetD3DDevice()->GetPixelShader(&bound);
  EXPECT_NE(bound, Kovan_PC_MaterialShaderCache_Find(word)->m_pxShader);
  if (bound != nullptr) bound->Release();
}

TEST_F(MaterialShadersTest, ThePairSetsTheMaterialsBlending) {
  struct Case {
    int32_t blendMode;
    uint32_t drawFlags;
    DWORD alphaBlend, srcBlend, destBlend, zWrite;
  } cases[] = {
      {0, 0, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 1},
      {1, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0},
      {2, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0},
      {2, 0x11, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 1},  // drawn as not blended, bit 4: opaque
  };
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  for (const Case& c : cases) {
    Kovan_RenderMaterial material;
    material.m_iBlendMode = c.blendMode;
    material.m_uDrawFlags = c.drawFlags;
    Kovan_PC_ApplyMaterialBlend(&material);
    DWORD alphaBlend = 0, src = 0, dest = 0, zWrite = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &alphaBlend);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
    EXPECT_EQ(alphaBlend, c.alphaBlend) << c.blendMode << " " << c.drawFlags;
    EXPECT_EQ(zWrite, c.zWrite) << c.blendMode << " " << c.drawFlags;
    if (c.alphaBlend == 0) continue;
    device->GetRenderState(D3DRS_SRCBLEND, &src);
    device->GetRenderState(D3DRS_DESTBLEND, &dest);
    EXPECT_EQ(src, c.srcBlend) << c.blendMode;
    EXPECT_EQ(dest, c.destBlend) << c.blendMode;
  }
}

TEST_F(MaterialShadersTest, TheLookupTextureIsBoundClampedOnStageZero) {
  MakeModel({{0, 0}});
  DrawModel();
  EXPECT_EQ(ColourDraws()[0]->textures[0], nullptr);  // none made yet
  Kovan_PC_CreateMaterialLookupTexture();
  ASSERT_NE(Kovan_PC_GetMaterialLookupTexture(), nullptr);
  DrawModel();
  const auto draws = ColourDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->textures[0], Kovan_PC_GetMaterialLookupTexture());
  DWORD address = 0, filter = 0;
  Kovan_PC_GetD3DDevice()->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
  Kovan_PC_GetD3DDevice()->GetSamplerState(7, D3DSAMP_MIPFILTER, &filter);
  EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_CLAMP));
  EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR));
}

}  // namespace
