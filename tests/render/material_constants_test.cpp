// Render materials as the material effects' inputs: the constant record (its derived
// values, flags, binders and effect form), the direct effect form with and without a
// material, and the material's ambient lighting as effect parameters, read back from the
// water effect on the software device.

#include <gtest/gtest.h>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/render/lighting/Kovan_PC_LightingConstants.h"
#include "engine/render/lighting/Kovan_PC_MaterialConstants.h"
#include "tests/render/lighting_fixture.h"
#include "tests/support/Kovan_FakeClock.h"

namespace {

constexpr int32_t kAlbedoSlot = 0;
constexpr int32_t kNormalSlot = 1;

class MaterialConstantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LightingTest_StartDevice(16, 16);
    Kovan_Lighting_GetPublished() = Kovan_Lighting_Published{};
    effect_ = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Env_Water"));
    ASSERT_NE(effect_, nullptr);
  }
  void TearDown() override {
    Kovan_PC_SetAlbedoTintHook(nullptr);
    Kovan_Lighting_GetPublished() = Kovan_Lighting_Published{};
    LightingTest_StopDevice();
  }
  D3DXVECTOR4 Vector(const char* name) const {
    D3DXVECTOR4 value{-9, -9, -9, -9};
    effect_->m_pxEffect->GetVector(effect_->m_pxEffect->GetParameterByName(nullptr, name), &value);
    return value;
  }
  bool Bool(const char* name) const {
    BOOL value = 0;
    effect_->m_pxEffect->GetBool(effect_->m_pxEffect->GetParameterByName(nullptr, name), &value);
    return value != 0;
  }
  IDirect3DBaseTexture9* Texture(const char* name) const {
    IDirect3DBaseTexture9* value = nullptr;
    effect_->m_pxEffect->GetTexture(effect_->m_pxEffect->GetParameterByName(nullptr, name), &value);
    if (value != nullptr) value->Release();
    return value;
  }

  Kovan_PC_Effect* effect_ = nullptr;
};

// Row 3, property value 0.25, parallax 0.08; self-illumination strength 2, mix 0.25,
// colour (1, 0.5, 0).
Kovan_RenderMaterial Lit() {
  Kovan_RenderMaterial material;
  material.m_iLookupRow = 3;
  material.m_fScalar2 = 0.25f;
  material.m_fParallaxScalar = 0.08f;
  material.m_fEnvironmentScalar = 2.0f;
  material.m_fEnvironmentValue = 0.25f;
  material.m_afEnvironmentColour[0] = 1.0f;
  material.m_afEnvironmentColour[1] = 0.5f;
  return material;
}

TEST_F(MaterialConstantsTest, TheRecordDerivesItsValuesFromTheMaterialPair) {
  Kovan_RenderMaterial material = Lit();
  material.m_aiTextureSlots[kAlbedoSlot] = 0;
  Kovan_RenderMaterial second;
  second.m_aiTextureSlots[kNormalSlot] = 0;
  Kovan_PC_MaterialConstants constants;
  EXPECT_FLOAT_EQ(constants.m_afMaterialsTextureProperties[0], 1.0f);
  ASSERT_TRUE(constants.SetFromMaterials(material, &second, nullptr));
  EXPECT_FLOAT_EQ(constants.m_afMaterialProperties[0], 3.5f / 1024.0f);
  EXPECT_FLOAT_EQ(constants.m_afMaterialProperties[1], 0.25f);
  EXPECT_FLOAT_EQ(constants.m_afMaterialProperties[3], -0.04f);
  EXPECT_TRUE(constants.m_abUse[kAlbedoSlot]);
  EXPECT_FALSE(constants.m_abUse[kNormalSlot]);
  // Only the second layer's normal map counts as dual.
  for (int32_t slot = 0; slot < kKovanMaterialDualFlags; ++slot)
    EXPECT_EQ(constants.m_abDual[slot], slot == kNormalSlot) << slot;
  // (r s m, g s m, b s m, (1 - m) s)
  EXPECT_FLOAT_EQ(constants.m_afSelfIllumination[0], 0.5f);
  EXPECT_FLOAT_EQ(constants.m_afSelfIllumination[1], 0.25f);
  EXPECT_FLOAT_EQ(constants.m_afSelfIllumination[3], 1.5f);
  // Slots without a texture get the default texture, never null.
  EXPECT_EQ(constants.m_apxLayer1[kNormalSlot], Kovan_PC_GetDefaultTexture());
  // An owner's override replaces the material's own self-illumination.
  Kovan_RenderMaterial::EnvironmentOverride override{true, 1.0f, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}};
  const Kovan_PC_MaterialOwner owner{&override, nullptr, nullptr};
  constants.SetFromMaterial(material, &owner);
  EXPECT_FLOAT_EQ(constants.m_afSelfIllumination[0], 0.0f);
  EXPECT_FLOAT_EQ(constants.m_afSelfIllumination[2], 1.0f);
  EXPECT_FLOAT_EQ(constants.m_afSelfIllumination[3], 0.0f);
  for (bool dual : constants.m_abDual) EXPECT_FALSE(dual);
  constants.ClearUseFlags();
  for (bool use : constants.m_abUse) EXPECT_FALSE(use);
  ASSERT_TRUE(constants.SetMaterialsTexture());
  EXPECT_EQ(constants.m_pxMaterialsTexture, Kovan_PC_GetMaterialLookupTexture());
  EXPECT_FLOAT_EQ(constants.m_afMaterialsTextureProperties[0], 1.0f / 256.0f);
  EXPECT_FLOAT_EQ(constants.m_afMaterialsTextureProperties[1], Kovan_PC_GetMaterialLookupScale());
}

// A material whose UV animation clears bit 0 is dark: the animation's own playback for a
// material drawn for nobody (and for the record, which has no owner's state), the owner's
// playback for one drawn for an owner; an owner's override lights it whatever the key.
TEST_F(MaterialConstantsTest, SelfIlluminationFollowsTheKeyOfTheOwnersPlaybackOfTheAnimation) {
  // Each case is a frame of its own: the registry answers a frame's repeated question once.
  Kovan_FakeClock::Install();
  LightingTest_InstallUvAnimations();
  struct Forget {
    ~Forget() {
      LightingTest_RemoveUvAnimations();
      Kovan_FakeClock::Remove();
    }
  } forget;
  Kovan_RenderMaterial material = Lit();
  material.m_uAnimationId = LightingTest_AddBlink("Test.Blink", 2.0f);
  ASSERT_NE(material.m_uAnimationId, 0u);
  Kovan_Animation_UvPlayback& own =
      Kovan_Animation_GetUvAnimations().Find(material.m_uAnimationId)->m_xGlobal;
  Kovan_Animation_UvPlayback ownersLit, ownersDark;
  ownersDark.m_iState = 1;
  Kovan_RenderMaterial::EnvironmentOverride override{true, 1.0f, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}};
  const struct {
    float ownTime;
    const Kovan_Animation_UvPlayback* owners;
    const Kovan_RenderMaterial::EnvironmentOverride* override;
    float strength;  // the fourth value, (1 - mix) x strength
  } kCases[] = {
      {0.5f, nullptr, nullptr, 1.5f},     // the first half of the own playback's period
      {1.5f, nullptr, nullptr, 0.0f},     // its second half
      {2.5f, nullptr, nullptr, 1.5f},     // looped round
      {1.5f, &ownersLit, nullptr, 1.5f},  // dark on its own, lit for this owner
      {0.5f, &ownersDark, nullptr, 0.0f}, {0.5f, &ownersDark, &override, 0.0f},  // the override's mix is 1
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "own time " << c.ownTime
                                    << (c.owners == &ownersDark ? ", dark owner" : ""));
    Kovan_FakeClock::Advance(16);
    own.m_fTime = c.ownTime;
    const Kovan_PC_MaterialOwner owner{c.override, c.owners, nullptr};
    float values[4];
    Kovan_PC_MaterialSelfIllumination(material, c.owners != nullptr ? &owner : nullptr, values);
    EXPECT_FLOAT_EQ(values[3], c.strength);
    EXPECT_FLOAT_EQ(values[2], c.override != nullptr ? 1.0f : 0.0f);
    Kovan_PC_Material_ApplyToEffect(&material, nullptr, c.owners != nullptr ? &owner : nullptr, effect_);
    EXPECT_FLOAT_EQ(Vector("g_xSelfIlluminationParameters").w, c.strength);
    EXPECT_FLOAT_EQ(Vector("g_xSelfIlluminationParameters").z, c.override != nullptr ? 1.0f : 0.0f);
  }
  // The record's UV offsets come from the animation's own playback, its self-illumination
  // with the owner: lit for this owner, dark on its own.
  Kovan_FakeClock::Advance(16);
  own.m_fTime = 1.5f;
  const Kovan_PC_MaterialOwner lit{nullptr, &ownersLit, nullptr};
  Kovan_PC_MaterialConstants constants;
  constants.SetFromMaterial(material, &lit);
  EXPECT_FLOAT_EQ(constants.m_afSelfIllumination[3], 1.5f);
}

TEST_F(MaterialConstantsTest, OnlyABlendedDecalBlendsIntoTheAlbedo) {
  const struct {
    int32_t blendMode;
    uint32_t drawFlags;
    bool blends;
  } kCases[] = {{2, 0x1, true}, {1, 0x1, true}, {0, 0x1, false}, {2, 0x0, false}};
  for (const auto& c : kCases) {
    Kovan_RenderMaterial material;
    material.m_iBlendMode = c.blendMode;
    material.m_uDrawFlags = c.drawFlags;
    Kovan_PC_MaterialConstants constants;
    constants.SetFromMaterial(material, nullptr);
    EXPECT_EQ(constants.m_bBlendIntoAlbedo, c.blends) << c.blendMode << " " << c.drawFlags;
  }
}

TEST_F(MaterialConstantsTest, TheRecordsEffectFormLeavesTheModifierAndBlendAlone) {
  effect_->SetVector("g_xAlbedoModifier", {0.1f, 0.2f, 0.3f, 0.4f});
  effect_->SetBool("g_bBlendIntoAlbedo", true);
  Kovan_RenderMaterial material = Lit();
  Kovan_PC_MaterialConstants constants;
  constants.SetFromMaterial(material, nullptr);
  constants.ApplyToEffect(effect_);
  EXPECT_FLOAT_EQ(Vector("g_xAlbedoModifier").x, 0.1f);
  EXPECT_TRUE(Bool("g_bBlendIntoAlbedo"));
  EXPECT_FLOAT_EQ(Vector("g_xMaterialProperties").x, 3.5f / 1024.0f);
  EXPECT_FLOAT_EQ(Vector("g_xSelfIlluminationParameters").w, 1.5f);
}

// The binders hold the record's addresses: a refill after binding is what the next apply
// sends, the albedo modifier included (a bound set applies to its own effect).
TEST_F(MaterialConstantsTest, ABoundSetSendsTheRecordAsRefilledBeforeEachApply) {
  Kovan_PC_MaterialConstants constants;
  Kovan_PC_EffectParameterSet set;
  constants.Register(set);
  set.Bind(effect_);
  Kovan_RenderMaterial material = Lit();
  material.m_iBlendMode = 2;
  material.m_uDrawFlags = 0x1;
  Kovan_PC_SetAlbedoTintHook([](const void*, int32_t, float rgba[4]) {
    rgba[0] = 0.5f;
    return true;
  });
  constants.SetFromMaterial(material, nullptr);
  set.Apply(nullptr);
  EXPECT_FLOAT_EQ(Vector("g_xMaterialProperties").x, 3.5f / 1024.0f);
  EXPECT_FLOAT_EQ(Vector("g_xAlbedoModifier").x, 0.5f);
  EXPECT_TRUE(Bool("g_bBlendIntoAlbedo"));
  material.m_iLookupRow = 9;
  constants.SetFromMaterial(material, nullptr);
  set.Apply(nullptr);
  EXPECT_FLOAT_EQ(Vector("g_xMaterialProperties").x, 9.5f / 1024.0f);
}

TEST_F(MaterialConstantsTest, TheDirectFormWithAndWithoutAMaterial) {
  Kovan_RenderMaterial material = Lit();
  material.m_aiTextureSlots[kAlbedoSlot] = 0;
  Kovan_PC_Material_ApplyToEffect(&material, nullptr, nullptr, effect_);
  EXPECT_TRUE(Bool("g_bUseAlbedo"));
  EXPECT_FALSE(Bool("g_bDualAlbedo"));
  EXPECT_EQ(Texture("g_xAlbedo2"), Kovan_PC_GetDefaultTexture());
  EXPECT_FLOAT_EQ(Vector("g_xMaterialProperties").x, 3.5f / 1024.0f);
  EXPECT_FLOAT_EQ(Vector("g_xAlbedoModifier").w, 1.0f);
  EXPECT_FLOAT_EQ(Vector("g_xMaterialsTextureProperties").y, Kovan_PC_GetMaterialLookupScale());
  // Without a material the row marks the texture's middle and the switches go off;
  // dual flags stay as the last material left them.
  effect_->SetBool("g_bDualNormalMap", true);
  Kovan_PC_Material_ApplyToEffect(nullptr, nullptr, nullptr, effect_);
  EXPECT_FALSE(Bool("g_bUseAlbedo"));
  EXPECT_TRUE(Bool("g_bDualNormalMap"));
  EXPECT_FLOAT_EQ(Vector("g_xMaterialProperties").x, 0.5f);
  EXPECT_FLOAT_EQ(Vector("g_xSelfIlluminationParameters").w, 0.0f);
}

TEST_F(MaterialConstantsTest, TheAmbientLightingAsEffectParameters) {
  LightingTest_PublishGreySets(1);
  float registers[24];
  Kovan_RenderMaterial blended;
  blended.m_iBlendMode = 2;
  Kovan_PC_Lighting_AmbientRegisters(&blended, registers);
  Kovan_PC_Lighting_SetSHEffectParameters(&blended, effect_);
  EXPECT_FLOAT_EQ(Vector("g_xRedSH").x, registers[0]);
  EXPECT_FLOAT_EQ(Vector("g_xBlueSH").w, registers[11]);
  EXPECT_FLOAT_EQ(Vector("g_xSHLightDirection").x, 1.0f);
  EXPECT_FLOAT_EQ(Vector("g_xSHLightDirection").w, 1.0f);
  EXPECT_FLOAT_EQ(Vector("g_xSHLightColour").x, 0.6f + 0.25f);
  // A decal gets the coefficients but no dominant light.
  effect_->SetVector("g_xSHLightDirection", {0, 0, 0, 0});
  blended.m_uDrawFlags = 0x1;
  Kovan_PC_Lighting_SetSHEffectParameters(&blended, effect_);
  EXPECT_FLOAT_EQ(Vector("g_xSHLightDirection").w, 0.0f);
  EXPECT_FLOAT_EQ(Vector("g_xRedSH").w, 0.5f);
}

}  // namespace
