// The typed effect-parameter binders on an effect of the software device, the fog's
// parameter set, and the saved render targets.

#include <gtest/gtest.h>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "tests/render/lighting_fixture.h"
#include "tools/effects/Kovan_EffectFormWriter.h"

namespace {

// Checks that binders added to a parameter set write the expected values into an effect when the
// set is applied: static ones from a copy taken at the add, the others through the caller's
// pointer. Each test starts a 16 by 16 device and builds a small effect in memory, whose
// parameters the binders address by name. The order is add, then Bind, then Apply, and a bound set
// refuses further binders. The last two tests leave that effect alone and look at the fog's own
// set and at the saved render targets.
class LightingBindersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LightingTest_StartDevice(16, 16);
    Kovan_GfxEffectForm form;
    form.parameters = {Kovan_EffectForm_Parameter("g_abFlags", D3DXPT_BOOL, D3DXPC_SCALAR, 1, 1, 3),
                       Kovan_EffectForm_Float("g_fValue"), Kovan_EffectForm_Vector("g_xVector"),
                       Kovan_EffectForm_Texture("g_xTexture")};
    form.techniques = {Kovan_EffectForm_Technique("Main", 1)};
    const std::vector<uint8_t> bytes = Kovan_EffectForm_Write(form);
    effect_ = Kovan_PC_Effect_CreateFromBlob(Kovan_Hash_NameNoCase("BinderTest"), bytes.data(),
                                             static_cast<uint32_t>(bytes.size()));
    ASSERT_NE(effect_, nullptr);
  }
  void TearDown() override { LightingTest_StopDevice(); }

  // Reads back from the D3DX effect itself rather than from the set, so the result shows what
  // Apply really wrote.
  float Float(const char* name) const {
    float value = 0.0f;
    effect_->m_pxEffect->GetFloat(effect_->m_pxEffect->GetParameterByName(nullptr, name), &value);
    return value;
  }
  bool Flag(uint32_t element) const {
    ID3DXEffect* d3dx = effect_->m_pxEffect;
    BOOL value = 0;
    // An array element has a handle of its own: the array is found by name first, then the element
    // is taken from it.
    d3dx->GetBool(d3dx->GetParameterElement(d3dx->GetParameterByName(nullptr, "g_abFlags"), element), &value);
    return value != 0;
  }

  Kovan_PC_Effect* effect_ = nullptr;
};

TEST_F(LightingBindersTest, NonStaticBindersSendTheCallersValuesAtEveryApply) {
  bool flags[3] = {true, false, true};
  float value = 1.5f;
  IDirect3DBaseTexture9* textures[2] = {};
  const float vector[4] = {1, 2, 3, 4};
  Kovan_PC_EffectParameterSet set;
  ASSERT_TRUE(Kovan_PC_Binder_AddBool(set, "g_abFlags", flags, 3, false));
  ASSERT_TRUE(Kovan_PC_Binder_AddFloat(set, "g_fValue", &value, 1, false));
  ASSERT_TRUE(Kovan_PC_Binder_AddVector(set, "g_xVector", vector, 1, true));
  ASSERT_TRUE(Kovan_PC_Binder_AddTexture(set, "g_xTexture", textures, 2, false));
  ASSERT_TRUE(Kovan_PC_Binder_AddFloat(set, "g_fMissing", &value, 1, false));  // applies nothing
  set.Bind(effect_);
  set.Apply(nullptr);
  EXPECT_TRUE(Flag(0));
  EXPECT_FALSE(Flag(1));
  EXPECT_TRUE(Flag(2));
  EXPECT_FLOAT_EQ(Float("g_fValue"), 1.5f);
  // The non-static binders hold the addresses of these variables, so both must outlive the last
  // Apply; the second Apply picks up 4.0 without a new Bind.
  value = 4.0f;
  flags[1] = true;
  set.Apply(nullptr);
  EXPECT_FLOAT_EQ(Float("g_fValue"), 4.0f);
  EXPECT_TRUE(Flag(1));
  // Once bound, the set takes no more binders.
  EXPECT_FALSE(Kovan_PC_Binder_AddFloat(set, "g_fValue", &value, 1, false));
}

TEST_F(LightingBindersTest, StaticBindersKeepTheValuesOfTheirAdding) {
  float value = 2.0f;
  Kovan_PC_EffectParameterSet set;
  ASSERT_TRUE(Kovan_PC_Binder_AddFloat(set, "g_fValue", &value, 1, true));
  // Changed after the add but before Bind, so a binder that read the variable at either Bind or
  // Apply would send 9.
  value = 9.0f;
  set.Bind(effect_);
  // Zeroes the parameter after Bind, so the 2.0 read below can only have been written by Apply.
  effect_->SetFloat("g_fValue", 0.0f);
  set.Apply(nullptr);
  EXPECT_FLOAT_EQ(Float("g_fValue"), 2.0f);
}

TEST_F(LightingBindersTest, TheFogsParametersAreBoundToTheFogEffect) {
  const Kovan_PC_EffectParameterSet* parameters = Kovan_PC_Fog_GetParameters();
  ASSERT_NE(parameters, nullptr);
  EXPECT_EQ(parameters->BoundEffect(), Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Fog")));
}

TEST_F(LightingBindersTest, SavedRenderTargetsFollowTheDevicesCount) {
  Kovan_PC_SavedRenderTargets saved;
  saved.Save();
  EXPECT_EQ(saved.Count(), Kovan_Gfx_GetControl().caps.NumSimultaneousRTs);
  saved.RestoreExtra();
  saved.Release();
  EXPECT_EQ(saved.Count(), 0u);
  // A device reporting 12 gives 8.
  LightingTest_StopDevice();
  // The count has to change while the device is stopped, so that the one RenderInit starts reports
  // 12.
  Kovan_Gfx_GetControl().caps.NumSimultaneousRTs = 12;
  Kovan_PC_RenderInit();
  saved.Save();
  EXPECT_EQ(saved.Count(), 8u);
}

}  // namespace
