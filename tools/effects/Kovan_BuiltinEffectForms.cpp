#include "tools/effects/Kovan_BuiltinEffectForms.h"

#include <string>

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

// The registered effects in table order. Their techniques and passes belong to the drawing
// code that uses each one; an effect whose code has not asked for more has one plain
// technique of one pass, so that nothing comes to rely on counts no user has asked for.
constexpr const char* kEffects[] = {
    "Env_ZPass",
    "Env_ZPassAABB",
    "Env_XRay",
    "Object_TextureAndLight",
    "Env_Water",
    "Env_Shadow",
    "Object_MaterialResponse",
    "ApplyShadows",
    "Object_Shadow",
    "Fog",
    "Skybox",
    "ApplyProjectedTexture_MaterialResponse",
    "FSFX_SM30_Bloom",
    "FSFX_ColourMap",
    "FSFX_SM30_DepthOfField",
    "FSFX_SM30_FishEye",
    "FSFX_SM30_DoubleVision",
    "FSFX_SM30_MotionBlur",
    "PFX_FastPath",
    "PFX_SlowPath",
    "Decals",
    "Coronas",
    "Lightshaft",
    "Bot_3D_Prelighting_Pass",
    "Bot_Billboard_Prelighting_Pass",
    "Bot_Imposter1_Prelighting_Pass",
    "Bot_Imposter2_Prelighting_Pass",
    "Bot_Imposter1_Interactive_Prelighting_Pass",
    "Bot_Imposter2_Interactive_Prelighting_Pass",
    "Carpet",
    "ApplyDeferredPhoton_MaterialResponse",
    "HDR",
    "WeatherEffect",
};

Kovan_GfxEffectForm SceneForm() {
  Kovan_GfxEffectForm form;
  form.parameters = SharedParameters();
  for (Kovan_GfxEffectParameterForm& parameter : SceneParameters()) form.parameters.push_back(parameter);
  form.techniques.push_back(Kovan_EffectForm_Technique("Technique0", 1));
  return form;
}

// The particle paths' own parameters (with the fog parameters both bind).
std::vector<Kovan_GfxEffectParameterForm> ParticleParameters(bool fastPath) {
  std::vector<Kovan_GfxEffectParameterForm> parameters = {
      Kovan_EffectForm_Bool("g_bCrossfadeTextureFrames"), Kovan_EffectForm_Bool("g_bFogEnabled"),
      Kovan_EffectForm_Texture("g_xFogTexture"), Kovan_EffectForm_Vector("g_xFogParams"),
      Kovan_EffectForm_Vector("g_xFogColour")};
  if (fastPath) {
    for (const char* name : {"g_bUseLighting", "g_bZReadEnable", "g_bVolumetric"}) {
      parameters.push_back(Kovan_EffectForm_Bool(name));
    }
    for (const char* name : {"g_xXDelta", "g_xYDelta", "g_xNearFarFade", "g_xLightColour",
                             "g_xPosOffsetAndSizeScale"}) {
      parameters.push_back(Kovan_EffectForm_Vector(name));
    }
    for (const char* name : {"g_fVolumetricDepthScale", "g_fTwoOverScreenWidth", "g_fTwoOverScreenHeight"}) {
      parameters.push_back(Kovan_EffectForm_Float(name));
    }
    parameters.push_back(Kovan_EffectForm_Texture("g_xDepthTexture"));
  } else {
    parameters.push_back(Kovan_EffectForm_Texture("g_xHeatHazeCaptureTexture"));
    parameters.push_back(Kovan_EffectForm_Vector("g_xOneOverScreenDimensions"));
  }
  return parameters;
}

// The HDR step's parameters and its seven passes: the four downsizes, adapting,
// adopting the measured luminance, and tone mapping.
Kovan_GfxEffectForm HDRForm() {
  Kovan_GfxEffectForm form;
  form.parameters = SharedParameters();
  for (const char* name : {"g_xDownsizeTexture", "g_xSceneLuminanceTexture", "g_xCurrentLuminanceTexture",
                           "g_xInputSceneTexture"})
    form.parameters.push_back(Kovan_EffectForm_Texture(name));
  for (const char* name : {"g_xTexCoordScale", "g_xViewportScale", "g_xScaleParams"})
    form.parameters.push_back(Kovan_EffectForm_Vector(name));
  for (const char* name : {"g_fMinLuminance", "g_fMaxLuminance", "g_fAdaptationFactor", "g_fKeyValue",
                           "g_fWhitePointSquared", "g_fFixedLuminance"})
    form.parameters.push_back(Kovan_EffectForm_Float(name));
  form.parameters.push_back(Kovan_EffectForm_Bool("g_bDynamicExposure"));
  form.techniques.push_back(Kovan_EffectForm_Technique("Technique0", 7));
  return form;
}

// The special effects' own parameters and passes: decals and coronas draw in two passes
// (decals: colour, then coverage; coronas: without and with depth pull).
struct SpecialEffectForm {
  const char* name;
  uint32_t passes;
  std::vector<Kovan_GfxEffectParameterForm> parameters;
  std::vector<std::string> passNames = {};  // when the passes go by names of their own
};

std::vector<SpecialEffectForm> SpecialEffectForms() {
  return {{"Decals",
           2,
           {Kovan_EffectForm_Vector("g_xPrelightingColourFilter"), Kovan_EffectForm_Vector("g_xFadeValues"),
            Kovan_EffectForm_Vector("g_xUVScroll")}},
          {"Coronas", 2, {Kovan_EffectForm_Vector("g_xOneOverScreenDimensions"), Kovan_EffectForm_Texture("g_xDepthTexture")}},
          {"Lightshaft",
           1,
           {Kovan_EffectForm_Texture("g_xTexture2"), Kovan_EffectForm_Texture("g_xDepthTexture"),
            Kovan_EffectForm_Vector("g_xOneOverScreenDimensions"), Kovan_EffectForm_Matrix("g_xPosOrient"),
            Kovan_EffectForm_Vector("g_xConeGeometry"), Kovan_EffectForm_Vector("g_xNearColour"),
            Kovan_EffectForm_Vector("g_xFarColour"), Kovan_EffectForm_Vector("g_xTextureParams")}},
          {"Skybox",
           1,
           {Kovan_EffectForm_Vector("SkyboxColour"), Kovan_EffectForm_Vector("FogColour"),
            Kovan_EffectForm_Float("FogBlendFactor"), Kovan_EffectForm_Float("g_xDistance"),
            Kovan_EffectForm_Bool("FlipTextureVertical"), Kovan_EffectForm_Matrix("g_xWorldViewProjMatrix"),
            Kovan_EffectForm_Vector("g_xSkyboxColour"), Kovan_EffectForm_Vector("g_xSunDir1"),
            Kovan_EffectForm_Vector("g_xSunDir2"), Kovan_EffectForm_Vector("g_xHazeColour1"),
            Kovan_EffectForm_Vector("g_xHazeColour2"), Kovan_EffectForm_Vector("g_xSunColour1"),
            Kovan_EffectForm_Vector("g_xSunColour2"), Kovan_EffectForm_Float("g_xHazeGradientPower1"),
            Kovan_EffectForm_Float("g_xHazeGradientPower2"), Kovan_EffectForm_Float("g_xSunGradientPower1"),
            Kovan_EffectForm_Float("g_xSunGradientPower2"), Kovan_EffectForm_Bool("g_bDisableHaze"),
            Kovan_EffectForm_Bool("g_bDisable2Haze"), Kovan_EffectForm_Bool("g_bDisableSun"),
            Kovan_EffectForm_Bool("g_bDisable2Sun"), Kovan_EffectForm_Bool("g_bMirrorBelowHorizon"),
            Kovan_EffectForm_Bool("g_b2MirrorBelowHorizon"), Kovan_EffectForm_Matrix("g_xFrustumToCamDir")}},
          {"FSFX_SM30_Bloom",
           1,
           {Kovan_EffectForm_Vector("g_xUVOffset"),
            Kovan_EffectForm_Bool("g_bBlur"), Kovan_EffectForm_Bool("g_bExtractBrightBits"),
            Kovan_EffectForm_Float("g_fSaturation"), Kovan_EffectForm_Vector("g_xOutputColour"),
            Kovan_EffectForm_Vector("g_xInputThreshold"), Kovan_EffectForm_Float("g_fInputScale"),
            Kovan_EffectForm_Bool("g_bAccumulate"), Kovan_EffectForm_Float("g_fAccumFade"),
            Kovan_EffectForm_Texture("g_xAccumTexture"), Kovan_EffectForm_Vector("g_xSecondaryUVOffset"),
            Kovan_EffectForm_Texture("g_xDepthTexture"), Kovan_EffectForm_Bool("g_bExtractNearDepthOfField"),
            Kovan_EffectForm_Vector("g_xOneOverScreenDimensions"), Kovan_EffectForm_Vector("g_xFocalDistances")}},
          {"WeatherEffect",
           1,
           {Kovan_EffectForm_Texture("ColourTexture"), Kovan_EffectForm_Texture("PreviousTexture"),
            Kovan_EffectForm_Float("g_fCurrentScrollPosition"), Kovan_EffectForm_Float("g_fCrossFade")}},
          {"FSFX_ColourMap",
           1,
           {Kovan_EffectForm_Texture("g_xInitialImageTexture"), Kovan_EffectForm_Texture("g_xColourMapTexture"),
            Kovan_EffectForm_Float("g_fIntensity")}},
          {"FSFX_SM30_DoubleVision",
           1,
           {Kovan_EffectForm_Float("g_fXOffset1"), Kovan_EffectForm_Float("g_fYOffset1"),
            Kovan_EffectForm_Float("g_fXOffset2"), Kovan_EffectForm_Float("g_fYOffset2")}},
          // Passes p0 to p3: one per lens mode.
          {"FSFX_SM30_FishEye",
           4,
           {Kovan_EffectForm_Float("g_fFOV"), Kovan_EffectForm_Float("g_fMult"),
            Kovan_EffectForm_Parameter("g_iFishEyeMode", D3DXPT_INT, D3DXPC_SCALAR, 1, 1),
            Kovan_EffectForm_Vector("g_xScale"), Kovan_EffectForm_Float("g_fOneOverTanFOV"),
            Kovan_EffectForm_Float("g_fSinHalfFOV"), Kovan_EffectForm_Float("g_fTanHalfFOV")}},
          {"FSFX_SM30_DepthOfField",
           1,
           {Kovan_EffectForm_Texture("g_xBlurredTexture"), Kovan_EffectForm_Texture("g_xDepthTexture"),
            Kovan_EffectForm_Vector("g_xFocalDistances"), Kovan_EffectForm_Vector("g_xOneOverScreenDimensions")}},
          {"FSFX_SM30_MotionBlur",
           4,
           {Kovan_EffectForm_Texture("g_xDepthTexture"), Kovan_EffectForm_Texture("g_xScreenTexture"),
            Kovan_EffectForm_Texture("g_xNoiseTexture"), Kovan_EffectForm_Texture("g_xVelocityMapTexture"),
            Kovan_EffectForm_Vector("g_xSreenSizeConsts"), Kovan_EffectForm_Vector("g_xScreenToWorldConsts"),
            Kovan_EffectForm_Vector("g_xDepthCutoffConsts"), Kovan_EffectForm_Vector("g_xVelocityMapPackUnpackConsts"),
            Kovan_EffectForm_Vector("g_xOtherConsts"), Kovan_EffectForm_Matrix("g_xInvViewMatrix"),
            Kovan_EffectForm_Matrix("g_xViewProjMatrix"), Kovan_EffectForm_Matrix("g_xPrevViewProjMatrix"),
            Kovan_EffectForm_Bool("g_bBlendIntoAlbedo")},
           {"GenerateBlurInfo", "DownsampleScreenAndGenerateCutoffInfo", "DoBlur", "Apply"}}};
}

// The full-screen fog pass's parameters: the fog parameter set's values and the scene's
// normal-depth texture.
std::vector<Kovan_GfxEffectParameterForm> FogParameters() {
  return {Kovan_EffectForm_Vector("g_xFogColour"),      Kovan_EffectForm_Float("g_fFogNearPlane"),
          Kovan_EffectForm_Float("g_fOneOverFogVolumeDepth"),
          Kovan_EffectForm_Parameter("g_fDepthTextureDimensions", D3DXPT_FLOAT, D3DXPC_VECTOR, 1, 2, 0),
          Kovan_EffectForm_Float("g_fFarClipPlane"),    Kovan_EffectForm_Texture("g_xFogTexture"),
          Kovan_EffectForm_Texture("g_xDepthTexture")};
}

// What the shadow apply pass gives its techniques for each caster.
std::vector<Kovan_GfxEffectParameterForm> ApplyShadowsParameters() {
  std::vector<Kovan_GfxEffectParameterForm> parameters;
  for (const char* name : {"g_xLightClipSpaceToCameraClipSpace", "g_xCameraViewSpaceToLightClipSpace",
                           "g_xCameraViewSpaceToLightViewSpace", "g_xCameraViewSpaceToWorldSpace", "g_xUVXForm"})
    parameters.push_back(Kovan_EffectForm_Matrix(name));
  for (const char* name : {"g_xLightPos", "g_xShadowDirection", "g_xSelfShadowBias"})
    parameters.push_back(Kovan_EffectForm_Vector(name));
  for (const char* name : {"g_fCameraTanHalfHorizFOV", "g_fCameraTanHalfVertFOV", "g_fTwoOverScreenWidth",
                           "g_fTwoOverScreenHeight", "g_fShadowFilterTextureScale", "g_fShadowStrength",
                           "g_fShadowFilterSize"})
    parameters.push_back(Kovan_EffectForm_Float(name));
  for (const char* name : {"g_bUseNoise", "g_bCreatingShadowMask"}) parameters.push_back(Kovan_EffectForm_Bool(name));
  for (const char* name : {"g_xNormalDepthBuffer", "g_xShadowBuffer", "g_xShadowBufferCube", "g_xKernelRotationTexture"})
    parameters.push_back(Kovan_EffectForm_Texture(name));
  return parameters;
}

// What the light pass gives its passes for each light, beside the material record's inputs.
std::vector<Kovan_GfxEffectParameterForm> PhotonParameters() {
  std::vector<Kovan_GfxEffectParameterForm> parameters;
  for (const char* name : {"g_xInvViewMatrix", "g_xLightOrientation"})
    parameters.push_back(Kovan_EffectForm_Matrix(name));
  for (const char* name : {"g_xTwoOverScreen", "g_xCameraTanHalfFOV", "g_xLightDirection", "g_xLightPosScale",
                           "g_xLightColour", "g_xFalloff", "g_xMeshScaleAndPos"})
    parameters.push_back(Kovan_EffectForm_Vector(name));
  parameters.push_back(Kovan_EffectForm_Float("g_fProjCubeLerpDist"));
  for (const char* name : {"g_bUseProjCube", "g_bUseDualProjCube", "g_bUseAngularRange"})
    parameters.push_back(Kovan_EffectForm_Bool(name));
  for (const char* name : {"g_xNormalDepthBuffer", "g_xAlbedoBuffer", "g_xProjCubeMap", "g_xProjCubeMapBlurred"})
    parameters.push_back(Kovan_EffectForm_Texture(name));
  return parameters;
}

// What the projector pass gives its passes for each projector, beside the material record's inputs.
std::vector<Kovan_GfxEffectParameterForm> ProjectorParameters() {
  std::vector<Kovan_GfxEffectParameterForm> parameters;
  for (const char* name : {"g_xProjectionMatrix", "g_xInvViewMatrix"}) parameters.push_back(Kovan_EffectForm_Matrix(name));
  for (const char* name : {"g_xNearPlane", "g_xNeutralColour", "g_xProjectorPosition", "g_xProjectionDirection",
                           "g_xDetailTextureScaleAndOffset", "g_xFalloff", "g_xLightColour"})
    parameters.push_back(Kovan_EffectForm_Vector(name));
  for (const char* name : {"g_fCameraTanHalfHorizFOV", "g_fCameraTanHalfVertFOV", "g_fTwoOverScreenWidth",
                           "g_fTwoOverScreenHeight", "g_fDistanceFade"})
    parameters.push_back(Kovan_EffectForm_Float(name));
  for (const char* name : {"g_xNormalDepthBuffer", "g_xAlbedoBuffer", "g_xProjectedTexture", "g_xDetailTexture"})
    parameters.push_back(Kovan_EffectForm_Texture(name));
  parameters.push_back(Kovan_EffectForm_Bool("g_bUseDetailTexture"));
  return parameters;
}

// The water effect's material inputs: the material textures of both layers with their
// switches, the materials texture's row and scale, and the material's ambient lighting.
std::vector<Kovan_GfxEffectParameterForm> MaterialParameters() {
  std::vector<Kovan_GfxEffectParameterForm> parameters;
  for (const char* name : {"g_xAlbedo", "g_xNormalMap", "g_xSpecularMap", "g_xTransparencyMap",
                           "g_xSelfIlluminationMap", "g_xEnvironmentMap", "g_xReflectivityMask", "g_xAlbedo2",
                           "g_xNormalMap2", "g_xSpecularMap2", "g_xTransparencyMap2", "g_xSelfIlluminationMap2",
                           "g_xEnvironmentMap2", "g_xReflectivityMask2", "g_xMaterialsTexture"})
    parameters.push_back(Kovan_EffectForm_Texture(name));
  for (const char* name : {"g_bUseAlbedo", "g_bUseNormalMap", "g_bUseSpecularMap", "g_bUseTransparencyMap",
                           "g_bUseSelfIlluminationMap", "g_bUseEnvironmentMap", "g_bUseReflectivityMask",
                           "g_bUseParallaxMap", "g_bDualAlbedo", "g_bDualNormalMap", "g_bDualSpecularMap",
                           "g_bDualTransparencyMap", "g_bDualSelfIlluminationMap", "g_bDualParallaxMap",
                           "g_bBlendIntoAlbedo"})
    parameters.push_back(Kovan_EffectForm_Bool(name));
  for (const char* name : {"g_xMaterialProperties", "g_xMaterialsTextureProperties", "g_xUV_Offsets",
                           "g_xSelfIlluminationParameters", "g_xAlbedoModifier", "g_xRedSH", "g_xGreenSH",
                           "g_xBlueSH", "g_xSHLightDirection", "g_xSHLightColour"})
    parameters.push_back(Kovan_EffectForm_Vector(name));
  return parameters;
}

// The water pass's own inputs beside the material's: its per-batch values, the frame's
// depth and capture textures, the reflection texture and the level fog.
std::vector<Kovan_GfxEffectParameterForm> WaterParameters() {
  std::vector<Kovan_GfxEffectParameterForm> parameters = {Kovan_EffectForm_Bool("g_bFogEnabled")};
  for (const char* name : {"g_fWaterFogScale", "g_fVolumetricDepthScale", "g_fRippleScale", "g_fDistortionScale",
                           "g_fTwoOverScreenWidth", "g_fTwoOverScreenHeight"})
    parameters.push_back(Kovan_EffectForm_Float(name));
  for (const char* name : {"g_xWaterReflectionColour", "g_xWaterRefractionColour", "g_xWaterFogColour", "g_xUVScroll",
                           "g_xUVScroll2", "g_xWavesX", "g_xWavesZ", "g_xFogParams", "g_xFogColour"})
    parameters.push_back(Kovan_EffectForm_Vector(name));
  for (const char* name : {"g_xDepthTexture", "g_xBackBufferTexture", "g_xReflectionTexture", "g_xFogTexture"})
    parameters.push_back(Kovan_EffectForm_Texture(name));
  return parameters;
}

// The foliage passes' inputs beside their batch's material: the self-illumination switch, the
// camera's axes, the dual-sided lighting blend of the mesh pass and the imposter passes'
// eighteen registers.
std::vector<Kovan_GfxEffectParameterForm> BotanicalParameters(const std::string& name) {
  std::vector<Kovan_GfxEffectParameterForm> parameters = MaterialParameters();
  parameters.push_back(Kovan_EffectForm_Bool("g_bUseSelfIlluminationGraphFXFlag"));
  for (const char* axis : {"g_xCameraRightVector", "g_xCameraUpVector", "g_xCameraForwardsVector"})
    parameters.push_back(Kovan_EffectForm_Vector(axis));
  if (name == "Bot_3D_Prelighting_Pass") parameters.push_back(Kovan_EffectForm_Float("g_fDualSidedLightingLerp"));
  if (name.starts_with("Bot_Imposter"))
    parameters.push_back(Kovan_EffectForm_Parameter("g_xImposterData", D3DXPT_FLOAT, D3DXPC_VECTOR, 1, 4, 18));
  return parameters;
}

Kovan_GfxEffectForm FormOf(const std::string& name) {
  if (name == "HDR") return HDRForm();
  Kovan_GfxEffectForm form = SceneForm();
  if (name == "Fog") {
    for (Kovan_GfxEffectParameterForm& parameter : FogParameters()) form.parameters.push_back(parameter);
  }
  // The shadow apply pass picks its technique by the map a caster drew: 0 a float map, 1
  // filtered, 2 a depth texture, 3 filtered, 4 the cube, 5 filtered.
  if (name == "ApplyShadows") {
    for (Kovan_GfxEffectParameterForm& parameter : ApplyShadowsParameters()) form.parameters.push_back(parameter);
    for (uint32_t technique = 1; technique < 6; ++technique)
      form.techniques.push_back(Kovan_EffectForm_Technique("Technique" + std::to_string(technique), 1));
  }
  // The environment's shadow pass picks its technique by the map it fills: 0 for a
  // projector's map, 1 for a face of a point light's cube.
  if (name == "Env_Shadow") form.techniques.push_back(Kovan_EffectForm_Technique("Technique1", 1));
  if (name == "Env_Water") {
    for (Kovan_GfxEffectParameterForm& parameter : MaterialParameters()) form.parameters.push_back(parameter);
    for (Kovan_GfxEffectParameterForm& parameter : WaterParameters()) form.parameters.push_back(parameter);
  }
  if (name.starts_with("Bot_")) {
    for (Kovan_GfxEffectParameterForm& parameter : BotanicalParameters(name)) form.parameters.push_back(parameter);
  }
  if (name == "PFX_FastPath" || name == "PFX_SlowPath") {
    for (Kovan_GfxEffectParameterForm& parameter : ParticleParameters(name == "PFX_FastPath")) {
      form.parameters.push_back(parameter);
    }
  }
  for (SpecialEffectForm& special : SpecialEffectForms()) {
    if (name != special.name) continue;
    for (Kovan_GfxEffectParameterForm& parameter : special.parameters) form.parameters.push_back(parameter);
    form.techniques = {Kovan_EffectForm_Technique("Technique0", special.passes)};
    if (!special.passNames.empty()) form.techniques[0].passes = special.passNames;
  }
  // The light pass draws a light's own shadow mask in pass 0 and the light in pass 1 (plain), 2
  // (a cone or a projected cube) or 3 (directional); a projector its mask in pass 0 and itself in
  // pass 1 (a light), 2 (coloured), 3 (blended) or 4 (a second light).
  if (name == "ApplyDeferredPhoton_MaterialResponse") {
    form.techniques[0] = Kovan_EffectForm_Technique("Technique0", 4);
    for (Kovan_GfxEffectParameterForm& parameter : PhotonParameters()) form.parameters.push_back(parameter);
    for (Kovan_GfxEffectParameterForm& parameter : MaterialParameters()) form.parameters.push_back(parameter);
  }
  if (name == "ApplyProjectedTexture_MaterialResponse") {
    form.techniques[0] = Kovan_EffectForm_Technique("Technique0", 5);
    for (Kovan_GfxEffectParameterForm& parameter : ProjectorParameters()) form.parameters.push_back(parameter);
    for (Kovan_GfxEffectParameterForm& parameter : MaterialParameters()) form.parameters.push_back(parameter);
  }
  // Objects write the G-buffer in technique 0 in the sorted list's first pass, 1 in its second.
  if (name == "Object_MaterialResponse") form.techniques.push_back(Kovan_EffectForm_Technique("Technique1", 1));
  // The sky draws its box in technique 0 and the procedural sky in technique 1.
  if (name == "Skybox") form.techniques.push_back(Kovan_EffectForm_Technique("Technique1", 1));
  return form;
}

}  // namespace

std::vector<Kovan_BuiltinEffectForm> Kovan_BuiltinEffectForms() {
  std::vector<Kovan_BuiltinEffectForm> forms;
  Kovan_GfxEffectForm shared;
  shared.parameters = SharedParameters();
  forms.push_back({"Shared", shared});
  for (const char* name : kEffects) forms.push_back({name, FormOf(name)});
  return forms;
}
