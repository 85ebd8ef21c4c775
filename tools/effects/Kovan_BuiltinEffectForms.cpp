#include "tools/effects/Kovan_BuiltinEffectForms.h"

#include "tools/effects/Kovan_EffectFormWriter.h"

namespace {

// The four parameters every effect shares through the pool.
std::vector<Kovan_GfxEffectParameterForm> SharedParameters() {
  return {Kovan_EffectForm_Matrix("g_xViewProjectionMatrix", true),
          Kovan_EffectForm_Float("g_fCurrentTime", true), Kovan_EffectForm_Vector("g_xCameraPosition", true),
          Kovan_EffectForm_Bool("g_bUseGammaCorrection", true)};
}

// What the drawing code sets on the scene effects: the texture of a screen quad, the
// world matrix, the material textures' switches and texture-coordinate animation.
std::vector<Kovan_GfxEffectParameterForm> SceneParameters() {
  return {Kovan_EffectForm_Texture("g_xTexture"),
          Kovan_EffectForm_Matrix("g_xWorldMatrix"),
          Kovan_EffectForm_Bool("g_bDualPassTexture"),
          Kovan_EffectForm_Bool("g_bDualPassNormalMap"),
          Kovan_EffectForm_Vector("g_xTextureCoordOffsetAndScale"),
          Kovan_EffectForm_Vector("g_xColour"),
          Kovan_EffectForm_Parameter("g_axBoneMatrices", D3DXPT_FLOAT, D3DXPC_MATRIX_ROWS, 4, 3, 32)};
}

struct EffectRow {
  const char* name;
  uint32_t techniques;
  uint32_t passes;
};

// Technique and pass counts per registered effect (full-screen chains run two passes).
constexpr EffectRow kEffects[] = {
    {"Env_ZPass", 1, 1},
    {"Env_ZPassAABB", 1, 1},
    {"Env_XRay", 1, 1},
    {"Object_TextureAndLight", 2, 1},
    {"Env_Water", 1, 1},
    {"Env_Shadow", 1, 1},
    {"Object_MaterialResponse", 2, 1},
    {"ApplyShadows", 1, 1},
    {"Object_Shadow", 1, 1},
    {"Fog", 1, 1},
    {"Skybox", 1, 1},
    {"ApplyProjectedTexture_MaterialResponse", 1, 1},
    {"FSFX_SM30_Bloom", 3, 2},
    {"FSFX_ColourMap", 1, 1},
    {"FSFX_SM30_DepthOfField", 2, 2},
    {"FSFX_SM30_FishEye", 1, 1},
    {"FSFX_SM30_DoubleVision", 1, 1},
    {"FSFX_SM30_MotionBlur", 1, 2},
    {"PFX_FastPath", 1, 1},
    {"PFX_SlowPath", 1, 1},
    {"Decals", 1, 1},
    {"Coronas", 1, 1},
    {"Lightshaft", 1, 2},
    {"Bot_3D_Prelighting_Pass", 1, 1},
    {"Bot_Billboard_Prelighting_Pass", 1, 1},
    {"Bot_Imposter1_Prelighting_Pass", 1, 1},
    {"Bot_Imposter2_Prelighting_Pass", 1, 1},
    {"Bot_Imposter1_Interactive_Prelighting_Pass", 1, 1},
    {"Bot_Imposter2_Interactive_Prelighting_Pass", 1, 1},
    {"Carpet", 1, 1},
    {"ApplyDeferredPhoton_MaterialResponse", 1, 1},
    {"HDR", 4, 1},
    {"WeatherEffect", 1, 1},
};

Kovan_GfxEffectForm SceneForm(const EffectRow& row) {
  Kovan_GfxEffectForm form;
  form.parameters = SharedParameters();
  for (Kovan_GfxEffectParameterForm& parameter : SceneParameters()) form.parameters.push_back(parameter);
  for (uint32_t t = 0; t < row.techniques; ++t) {
    std::string name = "Technique";
    name += std::to_string(t);
    form.techniques.push_back(Kovan_EffectForm_Technique(name, row.passes));
  }
  return form;
}

}  // namespace

std::vector<Kovan_BuiltinEffectForm> Kovan_BuiltinEffectForms() {
  std::vector<Kovan_BuiltinEffectForm> forms;
  Kovan_GfxEffectForm shared;
  shared.parameters = SharedParameters();
  forms.push_back({"Shared", shared});
  for (const EffectRow& row : kEffects) forms.push_back({row.name, SceneForm(row)});
  return forms;
}
