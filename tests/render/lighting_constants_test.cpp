// The material blend states and the ambient registers on the software device.

#include <gtest/gtest.h>

#include <array>
#include <bit>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "engine/render/lighting/Kovan_PC_LightingConstants.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/render/lighting_fixture.h"

namespace {

class LightingConstantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LightingTest_StartDevice(32, 16);
    Kovan_Lighting_GetPublished() = Kovan_Lighting_Published{};
  }
  void TearDown() override {
    Kovan_Lighting_GetPublished() = Kovan_Lighting_Published{};
    LightingTest_StopDevice();
  }
  static DWORD State(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    Kovan_PC_GetD3DDevice()->GetRenderState(state, &value);
    return value;
  }
};

Kovan_RenderMaterial Material(int32_t blendMode, uint32_t drawFlags) {
  Kovan_RenderMaterial material;
  material.m_iBlendMode = blendMode;
  material.m_uDrawFlags = drawFlags;
  return material;
}

TEST_F(LightingConstantsTest, BlendStatesFollowTheMaterial) {
  const struct {
    const char* name;
    Kovan_RenderMaterial material;
    bool depthWrite;
    int32_t preset;
    float bias;
    DWORD target1, target2;
  } kCases[] = {
      {"additive decal", Material(1, kKovanMaterialDrawDecal), false, 5, kKovanDecalDepthBias, 0, 7},
      {"alpha-blended", Material(2, 0), false, 1, 0.0f, 0xF, 0xF},
      {"refracting alpha-blended draws opaque", Material(2, kKovanMaterialDrawRefracting), true, 0, 0.0f, 0xF,
       0xF},
      {"opaque", Material(0, 0), true, 0, 0.0f, 0xF, 0xF},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Kovan_PC_Lighting_SetMaterialBlend(&c.material);
    EXPECT_EQ(Kovan_PC_GetRenderStates().m_bDepthWrite, c.depthWrite);
    EXPECT_EQ(Kovan_PC_GetRenderStates().m_iBlendPreset, c.preset);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(State(D3DRS_DEPTHBIAS)), c.bias);
    EXPECT_EQ(State(D3DRS_COLORWRITEENABLE1), c.target1);
    EXPECT_EQ(State(D3DRS_COLORWRITEENABLE2), c.target2);
  }
  // An opaque decal keeps the write masks as they were.
  Kovan_PC_GetD3DDevice()->SetRenderState(D3DRS_COLORWRITEENABLE1, 3);
  const Kovan_RenderMaterial opaqueDecal = Material(0, kKovanMaterialDrawDecal);
  Kovan_PC_Lighting_SetMaterialBlend(&opaqueDecal);
  EXPECT_EQ(State(D3DRS_COLORWRITEENABLE1), 3u);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(State(D3DRS_DEPTHBIAS)), kKovanDecalDepthBias);
}

TEST_F(LightingConstantsTest, AmbientRegistersFromThePublishedSets) {
  LightingTest_PublishGreySets(2);
  Kovan_Lighting_Published& published = Kovan_Lighting_GetPublished();
  float registers[24];
  // Without a material: the sum, as (x, y, z, constant), and no dominant light.
  Kovan_PC_Lighting_AmbientRegisters(nullptr, registers);
  EXPECT_FLOAT_EQ(registers[1], 0.25f);
  EXPECT_FLOAT_EQ(registers[3], 0.6f);
  for (int32_t i = 12; i < 24; ++i) EXPECT_FLOAT_EQ(registers[i], 0.0f) << i;
  // A blended material adds the light set and has a dominant light along the y terms.
  Kovan_Fog_SetColour(0.2f, 0.3f, 0.4f);
  Kovan_RenderMaterial blended = Material(2, 0);
  blended.m_afColour[3] = 0.0f;  // no tint
  Kovan_PC_Lighting_AmbientRegisters(&blended, registers);
  EXPECT_FLOAT_EQ(registers[3], 0.6f);
  EXPECT_FLOAT_EQ(registers[13], 1.0f);          // direction (0, 1, 0)
  EXPECT_FLOAT_EQ(registers[16], 0.6f + 0.25f);  // constant + y
  EXPECT_FLOAT_EQ(registers[19], 0.85f * 3 * 0.33333334f);
  EXPECT_FLOAT_EQ(registers[21], 0.3f);  // the fog colour
  // Zero linear terms point the dominant light straight down.
  for (int32_t channel = 0; channel < 3; ++channel) published.m_xSample.At(channel, 2) = 0.0f;
  Kovan_PC_Lighting_AmbientRegisters(&blended, registers);
  EXPECT_FLOAT_EQ(registers[12], 0.0f);
  EXPECT_FLOAT_EQ(registers[13], -1.0f);
  // An additive material has no fog colour.
  const Kovan_RenderMaterial additive = Material(1, 0);
  Kovan_PC_Lighting_AmbientRegisters(&additive, registers);
  EXPECT_FLOAT_EQ(registers[21], 0.0f);
  Kovan_PC_Lighting_SetAmbientConstants(&additive);
  EXPECT_EQ(Kovan_PC_GetD3DDevice()->GetPipeline().pixelConstants[kKovanAmbientRegister * 4 + 3],
            registers[3]);
  Kovan_Fog_SetCurrent(Kovan_FogSettings{});
}

TEST_F(LightingConstantsTest, FrameRegistersOfTheTranslucentPass) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const auto& pipeline = device->GetPipeline();
  Kovan_FogSettings fog;
  fog.m_fNear = 4.0f;
  fog.m_fFar = 12.0f;
  fog.m_fDensity = 0.5f;
  Kovan_Fog_SetCurrent(fog);
  Kovan_Fog_SetEnabled(true);
  const Kovan_FogSettings& current = Kovan_Fog_GetCurrent();
  Kovan_PC_Lighting_SetFrameConstants(true);
  const float* c = pipeline.pixelConstants.data();
  EXPECT_FLOAT_EQ(c[kKovanFrameFogRegister * 4 + 0], 4.0f);
  EXPECT_FLOAT_EQ(c[kKovanFrameFogRegister * 4 + 1], current.m_fInverseRange);
  // The 32 x 16 back buffer.
  EXPECT_FLOAT_EQ(c[kKovanFrameScreenRegister * 4 + 0], 1.0f / 32.0f);
  EXPECT_FLOAT_EQ(c[kKovanFrameScreenRegister * 4 + 3], 0.5f / 16.0f);
  const D3DXMATRIX& view = Kovan_PC_GetViewMatrix();
  for (int32_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(c[kKovanFrameViewRegister * 4 + i], (&view.m[0][0])[i]) << i;
  EXPECT_EQ(pipeline.textures[kKovanFrameFogStage], Kovan_PC_Fog_GetTexture());
  EXPECT_EQ(pipeline.samplerStates[kKovanFrameNormalDepthStage][D3DSAMP_MAGFILTER], static_cast<DWORD>(D3DTEXF_POINT));
  EXPECT_EQ(pipeline.samplerStates[0][D3DSAMP_MIPFILTER], static_cast<DWORD>(D3DTEXF_LINEAR));
  // The opaque pass sets only the samplers; fog off leaves the fog register as it was.
  device->SetPixelShaderConstantF(kKovanFrameScreenRegister, std::array<float, 4>{}.data(), 1);
  Kovan_PC_Lighting_SetFrameConstants(false);
  EXPECT_FLOAT_EQ(c[kKovanFrameScreenRegister * 4], 0.0f);
  Kovan_Fog_SetEnabled(false);
  device->SetPixelShaderConstantF(kKovanFrameFogRegister, std::array<float, 4>{}.data(), 1);
  Kovan_PC_Lighting_SetFrameConstants(true);
  EXPECT_FLOAT_EQ(c[kKovanFrameFogRegister * 4], 0.0f);
  Kovan_Fog_SetCurrent(Kovan_FogSettings{});
}

// b2 (fog on) is the translucent pass's and b3 (alpha blended) the material's; each is
// written every time, so a stale TRUE from the previous draw cannot leak into the next.
TEST_F(LightingConstantsTest, BooleanRegistersFollowFogXRayAndAlphaBlending) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const struct {
    bool fog, xray;
    int32_t blendMode;
    uint32_t drawFlags;
    BOOL b2, b3;
  } kCases[] = {
      {true, false, 2, 0, 1, 1},
      {true, true, 2, 0, 0, 1},
      {false, false, 1, 0, 0, 0},
      {true, false, 0, 0, 1, 0},
      // A refracting material draws opaque but its blend mode still says alpha blended.
      {false, false, 2, kKovanMaterialDrawRefracting, 0, 1},
  };
  for (const auto& c : kCases) {
    const BOOL stale[4] = {1, 1, 1, 1};
    device->SetPixelShaderConstantB(0, stale, 4);
    Kovan_Fog_SetEnabled(c.fog);
    Kovan_Visibility_XRayMode() = c.xray;
    Kovan_PC_Lighting_SetFrameConstants(true);
    const Kovan_RenderMaterial material = Material(c.blendMode, c.drawFlags);
    Kovan_PC_Lighting_SetMaterialConstants(0, &material, nullptr, nullptr);
    BOOL b[4] = {};
    ASSERT_EQ(device->GetPixelShaderConstantB(0, b, 4), D3D_OK);
    EXPECT_EQ(b[kKovanFrameFogOnRegister], c.b2) << c.fog << c.xray << c.blendMode;
    EXPECT_EQ(b[kKovanMaterialAlphaBlendedRegister], c.b3) << c.blendMode;
  }
  Kovan_PC_Lighting_SetMaterialConstants(0, nullptr, nullptr, nullptr);
  BOOL b3 = 1;
  device->GetPixelShaderConstantB(kKovanMaterialAlphaBlendedRegister, &b3, 1);
  EXPECT_EQ(b3, 0);
  // Past b15 the device refuses, as it does for the other register files.
  EXPECT_EQ(device->SetPixelShaderConstantB(15, &b3, 2), D3DERR_INVALIDCALL);
  Kovan_Visibility_XRayMode() = false;
  Kovan_Fog_SetEnabled(false);
}

TEST_F(LightingConstantsTest, MaterialRegistersOfAPairAndOfNoMaterial) {
  Kovan_RenderMaterial material;
  material.m_iLookupRow = 3;
  material.m_fScalar4 = 0.75f;
  material.m_fEnvironmentScalar = 2.0f;  // self-illumination strength, mix 0
  Kovan_RenderMaterial second;
  second.m_afFurtherMapParameters[0] = 8.0f;
  float r[24];
  Kovan_PC_Lighting_MaterialRegisters(&material, &second, nullptr, r);
  EXPECT_FLOAT_EQ(r[0], 3.5f / 1024.0f);
  EXPECT_FLOAT_EQ(r[4], 1.0f / 256.0f);
  EXPECT_FLOAT_EQ(r[8], 4.0f);    // layer 1's detail parameters
  EXPECT_FLOAT_EQ(r[9], 0.25f);
  EXPECT_FLOAT_EQ(r[12], 8.0f);   // layer 2's
  EXPECT_FLOAT_EQ(r[19], 2.0f);   // (1 - mix) x strength
  EXPECT_FLOAT_EQ(r[20], 1.0f);   // no tint hook: white
  EXPECT_FLOAT_EQ(r[23], 0.75f);
  Kovan_PC_Lighting_MaterialRegisters(&material, nullptr, nullptr, r);
  EXPECT_FLOAT_EQ(r[12], 0.0f);
  Kovan_PC_Lighting_MaterialRegisters(nullptr, nullptr, nullptr, r);
  EXPECT_FLOAT_EQ(r[0], 0.00048828125f);
  EXPECT_FLOAT_EQ(r[8], 0.0f);
  EXPECT_FLOAT_EQ(r[19], 0.0f);
  EXPECT_FLOAT_EQ(r[23], 0.0f);
}

// The shader's sampler table decides where each texture goes: albedo (read as sRGB)
// and specular (linear) of layer 1 are bound, the normal sampler is left as it was
// since the material has no normal map, and a key without a shader unbinds the shader.
TEST_F(LightingConstantsTest, MaterialTexturesGoWhereTheShadersSamplersAre) {
  constexpr uint32_t kKey = 0x2A;
  constexpr int32_t kAlbedoStage = 4, kSpecularStage = 5, kNormalStage = 6;
  Kovan_PC_MaterialShader* shader = Kovan_PC_MaterialShaderCache_Add(kKey, nullptr);
  ASSERT_NE(shader, nullptr);
  shader->m_aiSamplers[0] = kAlbedoStage;    // albedo, layer 1
  shader->m_aiSamplers[2] = kNormalStage;    // normal, layer 1
  shader->m_aiSamplers[4] = kSpecularStage;  // specular, layer 1
  Kovan_RenderMaterial material;
  material.m_aiTextureSlots[0] = 3;
  material.m_aiTextureSlots[2] = 7;
  Kovan_PC_RequestTexture(kNormalStage, 42);
  ASSERT_TRUE(Kovan_PC_UseGammaCorrection());
  Kovan_PC_Lighting_SetMaterialConstants(kKey, &material, nullptr, nullptr);
  const Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  EXPECT_EQ(states.m_aiTextureSlot[kAlbedoStage], 3);
  EXPECT_EQ(states.m_aiTextureSlot[kSpecularStage], 7);
  EXPECT_EQ(states.m_aiTextureSlot[kNormalStage], 42);
  const auto& samplers = Kovan_PC_GetD3DDevice()->GetPipeline().samplerStates;
  EXPECT_EQ(samplers[kAlbedoStage][D3DSAMP_SRGBTEXTURE], 1u);
  EXPECT_EQ(samplers[kSpecularStage][D3DSAMP_SRGBTEXTURE], 0u);
  EXPECT_EQ(samplers[kAlbedoStage][D3DSAMP_ADDRESSU], static_cast<DWORD>(D3DTADDRESS_WRAP));
  EXPECT_FLOAT_EQ(Kovan_PC_GetD3DDevice()->GetPipeline().pixelConstants[0], 0.5f / 1024.0f);
  Kovan_PC_Lighting_SetMaterialConstants(kKey + 1, &material, nullptr, nullptr);
  EXPECT_EQ(Kovan_PC_GetD3DDevice()->GetPipeline().pixelShader, nullptr);
  Kovan_PC_MaterialShaderCache_Clear();
}

TEST_F(LightingConstantsTest, TintingMovesEachColumnTowardsItsLuminance) {
  Kovan_Lighting_CoefficientSet set;
  const float terms[3] = {1.0f, 0.5f, 0.0f};
  for (int32_t channel = 0; channel < 3; ++channel)
    for (int32_t term = 0; term < 4; ++term)
      set.At(channel, term) = terms[channel] * static_cast<float>(term + 1);
  Kovan_Lighting_TintCoefficients(&set, 1.0f, 0.0f, 0.5f, 2.0f);  // amount clamped to 1
  for (int32_t term = 0; term < 4; ++term) {
    const float l = (0.3f + 0.59f * 0.5f) * static_cast<float>(term + 1);
    EXPECT_FLOAT_EQ(set.At(0, term), l);
    EXPECT_FLOAT_EQ(set.At(1, term), 0.0f);
    EXPECT_FLOAT_EQ(set.At(2, term), 0.5f * l);
  }
}

}  // namespace
