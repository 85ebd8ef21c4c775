/*
 * Draws the queued water batches over the scene and owns the shaders, parameter set and values
 * this takes. Kovan_PC_EnvWater_Create has to succeed first; without a pixel shader a pass only
 * empties the queue. A pass clears alpha, runs the particle layer, takes a scene capture if none
 * is valid, then turns each batch's material and the game time into values held in one shared
 * WaterState. Those values reach the GPU twice, through the effect's bound parameters and through
 * raw pixel registers. The shading exists as the C++ routine WaterPixel and as GLSL text reading
 * the same registers, so a change to one belongs in the other.
 */
#include "engine/render/lighting/Kovan_PC_EnvWater.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_BoundShaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxGlsl.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// Each name is used twice in Kovan_PC_EnvWater_Create, once to register the routine and once to
// write the shader form that refers to it, so both uses have to agree.
constexpr char kPixelRoutine[] = "ps_env_water";
constexpr char kVertexRoutine[] = "vs_env_water";
constexpr uint32_t kNormalSlot = 1, kTransparencySlot = 3, kEnvironmentSlot = 5;

// The routine's stages and pixel registers (docs/LIGHTING.md, "Water").
enum Stage : uint32_t { kNormalStage, kNormal2Stage, kCaptureStage, kDepthStage, kTransparencyStage, kReflectionStage };
// The order is a contract: SetBatchRegisters uploads its rows from register 0 in this order and
// fills the reflection to second wave registers with one loop, and the GLSL text uses the bare
// numbers.
enum Register : uint32_t {
  kScreenRegister,       // 2 / W, 2 / H, distortion scale, ripple scale
  kDepthRegister,        // water fog scale, volumetric depth scale, far plane, transparency map used
  kReflectionRegister,
  kRefractionRegister,
  kWaterFogRegister,
  kScrollRegister,
  kScroll2Register,
  kWavesXRegister,
  kWavesZRegister,
  kFogRegister,          // fog near, inverse range, density, fog on
  kFogColourRegister,
  kCameraRegister,       // camera position, normal map used
  kReflectionUsedRegister,  // reflection texture used, second normal map used
  kRegisterCount
};
// Varyings: the texture coordinate; (view depth, world x, y, z); clip (x, y, w).
constexpr uint32_t kUvVarying = 0, kPlaceVarying = 1, kClipVarying = 2;
// A unit slope pushes the refraction look-up this many pixels aside.
constexpr float kDistortionPixels = 8.0f;
// The share of reflection when looking straight at the surface; it rises to 1 at a grazing angle.
constexpr float kFresnelAtNormal = 0.02f;
// Preset 1: source alpha, inverse source alpha.
constexpr int32_t kWaterBlend = 1;
constexpr DWORD kAlphaOnly = 0x8;  // the colour write mask's alpha bit
constexpr DWORD kAllChannels = 0xF;

// The single instance behind the whole pass. It owns the parameter set, which holds addresses of
// fields inside values, so values is refilled or reset in place and must not move while the set
// lives.
struct WaterState {
  Kovan_PC_WaterValues values;
  Kovan_PC_EffectParameterSet* parameters = nullptr;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  Kovan_PC_WaterParticleLayer particleLayer = nullptr;
  Kovan_PC_WaterReport report;
};

WaterState& State() {
  static WaterState s_xState;
  return s_xState;
}

// A register is four floats in one flat array, so register 11 starts at float 44.
const float* At(const IDirect3DDevice9::Pipeline& pipeline, uint32_t index) {
  return pipeline.pixelConstants.data() + index * 4;
}

// Multiplies the position as a row vector (w = 1) by the view-projection matrix, one constant
// register per matrix row, and passes on what WaterPixel needs to find its place on screen and in
// the world.
void WaterVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* p = in.position;
  for (int32_t column = 0; column < 4; ++column) {
    float sum = 0.0f;
    for (int32_t row = 0; row < 4; ++row)
      sum += (row < 3 ? p[row] : 1.0f) * constants[(kKovanEnvViewProjectionRegister + row) * 4 + column];
    out->position[column] = sum;
  }
  // View depth is a plane equation: the dot product with the register's first three values plus
  // its fourth.
  const float* depth = constants + kKovanEnvViewDepthRegister * 4;
  out->texcoord[kUvVarying][0] = in.texcoord[0][0];
  out->texcoord[kUvVarying][1] = in.texcoord[0][1];
  out->texcoord[kPlaceVarying][0] = p[0] * depth[0] + p[1] * depth[1] + p[2] * depth[2] + depth[3];
  for (int32_t axis = 0; axis < 3; ++axis) out->texcoord[kPlaceVarying][1 + axis] = p[axis];
  out->texcoord[kClipVarying][0] = out->position[0];
  out->texcoord[kClipVarying][1] = out->position[1];
  // The third component is w, not z, because WaterPixel does the perspective divide itself.
  out->texcoord[kClipVarying][2] = out->position[3];
}

// The surface's slope along x and z: the two scrolled normal maps' (r, g) read as -1..1,
// averaged and scaled by the ripple scale, plus each wave's derivative.
void Slope(const IDirect3DDevice9::Pipeline& pipeline, const float uv[2], const float world[3], float slope[2]) {
  slope[0] = slope[1] = 0.0f;
  // Without a normal map the surface still moves, as the waves below are added either way.
  if (At(pipeline, kCameraRegister)[3] != 0.0f) {
    const float* screen = At(pipeline, kScreenRegister);
    float first[4], second[4];
    const float* scroll = At(pipeline, kScrollRegister);
    const float* scroll2 = At(pipeline, kScroll2Register);
    Kovan_Gfx_Sample(pipeline, kNormalStage, uv[0] * scroll[2] + scroll[0], uv[1] * scroll[2] + scroll[1], first);
    // With no second normal map the first is sampled again at the second scroll, so two layers
    // still drift across each other.
    const uint32_t stage2 = At(pipeline, kReflectionUsedRegister)[1] != 0.0f ? kNormal2Stage : kNormalStage;
    Kovan_Gfx_Sample(pipeline, stage2, uv[0] * scroll2[2] + scroll2[0], uv[1] * scroll2[2] + scroll2[1], second);
    // Averaging 2a - 1 and 2b - 1 gives a + b - 1. Two texels of 0.5 give a flat 0; two of 0.75
    // give 0.5 before the ripple scale.
    for (int32_t axis = 0; axis < 2; ++axis)
      slope[axis] = (first[axis] + second[axis] - 1.0f) * screen[3];
  }
  const float* waves[2] = {At(pipeline, kWavesXRegister), At(pipeline, kWavesZRegister)};
  const float along[2] = {world[0], world[2]};
  for (int32_t axis = 0; axis < 2; ++axis) {
    const float* w = waves[axis];
    // The derivative of amplitude x sin(frequency x position + phase), so a wave adds its slope
    // here while the vertices stay where they are.
    slope[axis] += w[0] * w[1] * std::cos(w[1] * along[axis] + w[2]);
  }
}

// The view depth of the scene under a screen point: the normal-depth texture's alpha
// times the far plane; where nothing was drawn (alpha 0) the far plane.
float SceneDepth(const IDirect3DDevice9::Pipeline& pipeline, float u, float v) {
  float texel[4];
  Kovan_Gfx_Sample(pipeline, kDepthStage, u, v, texel);
  // With a far plane of 1000, an alpha of 0.25 means a depth of 250. An empty texel counts as the
  // far plane, so water over nothing is fogged as deep water.
  const float far = At(pipeline, kDepthRegister)[2];
  return texel[3] > 0.0f ? texel[3] * far : far;
}

// A zero vector is left as it is, which avoids a division by zero when the camera sits exactly on
// the surface point.
void Normalise(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0.0f)
    for (int32_t i = 0; i < 3; ++i) v[i] /= length;
}

// The reflection of the view ray in the rippled surface, looked up in the reflection
// texture (white without one) and tinted; *facing is |view . normal|.
void Reflection(const IDirect3DDevice9::Pipeline& pipeline, const float world[3], const float slope[2],
                float out[4], float* facing) {
  const float* camera = At(pipeline, kCameraRegister);
  float view[3] = {world[0] - camera[0], world[1] - camera[1], world[2] - camera[2]};
  Normalise(view);
  // y grows downwards, so the still surface faces -y.
  float normal[3] = {-slope[0], -1.0f, -slope[1]};
  Normalise(normal);
  // Negative when the surface is seen from above and positive from below; the absolute value gives
  // both sides the same Fresnel term.
  const float d = view[0] * normal[0] + view[1] * normal[1] + view[2] * normal[2];
  *facing = std::fabs(d);
  float texel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (At(pipeline, kReflectionUsedRegister)[0] != 0.0f) {
    // Mirrors the view ray as v - 2(v . n)n and maps its x and z from -1..1 to 0..1. Looking
    // straight down on still water gives 0 for both, the centre of the texture at (0.5, 0.5). The
    // y part is not needed for the look-up.
    const float rx = view[0] - 2.0f * d * normal[0], rz = view[2] - 2.0f * d * normal[2];
    Kovan_Gfx_Sample(pipeline, kReflectionStage, 0.5f + 0.5f * rx, 0.5f + 0.5f * rz, texel);
  }
  const float* tint = At(pipeline, kReflectionRegister);
  // The factor 2 makes a tint of 0.5 neutral, so material colours can brighten as well as darken.
  for (int32_t c = 0; c < 3; ++c) out[c] = texel[c] * tint[c] * 2.0f;
}

// Builds the pixel from back to front: the captured scene, water fog by thickness, reflection by
// Fresnel, then the level's fog. The slope is worked out first because both the refraction look-up
// and the reflection depend on it.
void WaterPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* place = in.texcoord[kPlaceVarying];
  const float waterDepth = place[0];
  const float world[3] = {place[1], place[2], place[3]};
  float slope[2];
  Slope(pipeline, in.texcoord[kUvVarying], world, slope);
  const float* screen = At(pipeline, kScreenRegister);
  const float* clip = in.texcoord[kClipVarying];
  // Guards the divide below against a w of zero.
  const float w = clip[2] != 0.0f ? clip[2] : 1.0f;
  // Clip space to texture space, with v flipped because clip y points up. The last term is half a
  // pixel: for a width of 1280, 0.25 x 2 / 1280 equals 0.5 / 1280.
  const float su = 0.5f + 0.5f * clip[0] / w + 0.25f * screen[0];
  const float sv = 0.5f - 0.5f * clip[1] / w + 0.25f * screen[1];
  // Refraction looks aside, unless what it would show lies in front of the water.
  const float push = 0.5f * kDistortionPixels * screen[2];
  // The screen registers hold 2 / size, so the 0.5 in push cancels that 2. A slope of 1 with a
  // distortion scale of 1 moves the look-up 8 / W, which is 8 pixels.
  float u = su + slope[0] * push * screen[0], v = sv + slope[1] * push * screen[1];
  float sceneDepth = SceneDepth(pipeline, u, v);
  // Without this fallback, an object standing in front of the water would smear into the ripples
  // around it. The depth is read again so that the thickness matches the texel finally shown.
  if (sceneDepth <= waterDepth) {
    u = su, v = sv;
    sceneDepth = SceneDepth(pipeline, u, v);
  }
  float under[4];
  Kovan_Gfx_Sample(pipeline, kCaptureStage, u, v, under);
  const float* depthTerms = At(pipeline, kDepthRegister);
  // The unshifted point can also lie at or before the surface; clamping keeps the exponent below
  // from turning positive and the murk from going negative.
  const float thickness = std::max(sceneDepth - waterDepth, 0.0f);
  // Thickness 2 with a depth scale of 5 and a fog scale of 0.1 gives 1 - exp(-1), about 0.63. Zero
  // thickness gives no murk, so the water fades out at the shoreline.
  const float murk = 1.0f - std::exp(-thickness * depthTerms[1] * depthTerms[0]);
  const float* refraction = At(pipeline, kRefractionRegister);
  const float* murkColour = At(pipeline, kWaterFogRegister);
  float reflected[4], facing = 1.0f;
  Reflection(pipeline, world, slope, reflected, &facing);
  // Schlick's approximation: facing 1 gives 0.02, facing 0.5 gives about 0.05 and facing 0 gives
  // 1.
  const float fresnel = kFresnelAtNormal + (1.0f - kFresnelAtNormal) * std::pow(1.0f - facing, 5.0f);
  // Linear fog scaled by density: near 100, inverse range 0.01 and density 0.8 at depth 150 give
  // 0.5 x 0.8 = 0.4.
  const float* fog = At(pipeline, kFogRegister);
  const float fogAmount =
      fog[3] != 0.0f ? std::clamp(std::clamp((waterDepth - fog[0]) * fog[1], 0.0f, 1.0f) * fog[2], 0.0f, 1.0f) : 0.0f;
  const float* fogColour = At(pipeline, kFogColourRegister);
  for (int32_t c = 0; c < 3; ++c) {
    // As with the reflection tint, 0.5 leaves the captured colour unchanged.
    const float refracted = under[c] * refraction[c] * 2.0f;
    const float seen = refracted + (murkColour[c] - refracted) * murk;
    const float surface = seen + (reflected[c] - seen) * fresnel;
    out[c] = std::clamp(surface + (fogColour[c] - surface) * fogAmount, 0.0f, 1.0f);
  }
  out[3] = 1.0f;
  // Alpha is the blend factor against the target. At 1 the surface replaces what was drawn, which
  // is already part of the colour through the capture; a lower map value lets the target show
  // directly.
  if (depthTerms[3] != 0.0f) {
    float texel[4];
    Kovan_Gfx_Sample(pipeline, kTransparencyStage, in.texcoord[kUvVarying][0], in.texcoord[kUvVarying][1], texel);
    out[3] = texel[3];
  }
}

// A slot of -1 is empty, and a null material counts as having no textures, which lets callers pass
// a missing second layer without checking. The slot itself is not range checked.
bool HasTexture(const Kovan_RenderMaterial* material, uint32_t slot) {
  return material != nullptr && material->m_aiTextureSlots[slot] != -1;
}

IDirect3DBaseTexture9* TextureOf(const Kovan_RenderMaterial* material, uint32_t slot) {
  return HasTexture(material, slot) ? Kovan_PC_GetTexture(material->m_aiTextureSlots[slot])
                                    : Kovan_PC_GetDefaultTexture();
}

// (a x t, b x t, c, 0) of three material values, the first two rates.
void Scrolled(const float* source, float t, float out[4]) {
  // Only the offsets grow with time; the scale stays fixed. Source (0.1, 0.02, 4) at t = 10 gives
  // (1, 0.2, 4, 0), so a u of 0.5 is sampled at 0.5 x 4 + 1 = 3.
  out[0] = source[0] * t;
  out[1] = source[1] * t;
  out[2] = source[2];
  out[3] = 0.0f;
}

// (amplitude, frequency, speed x t, 0).
void Wave(const float* source, float t, float out[4]) {
  // Source (0.2, 3, 2) at t = 1.5 gives (0.2, 3, 3, 0), the third value being the phase that Slope
  // adds inside the cosine.
  out[0] = source[0];
  out[1] = source[1];
  out[2] = source[2] * t;
  out[3] = 0.0f;
}

// Hands the binder the address of each field rather than its value. Later batches only overwrite
// the fields and call Apply, with no need to look parameters up by name again.
void CreateParameterSet(WaterState& s) {
  s.parameters = new Kovan_PC_EffectParameterSet();
  Kovan_PC_WaterValues& v = s.values;
  Kovan_PC_EffectParameterSet& set = *s.parameters;
  Kovan_PC_Binder_AddBool(set, "g_bUseTransparencyMap", &v.m_bUseTransparencyMap, 1, false);
  Kovan_PC_Binder_AddBool(set, "g_bDualNormalMap", &v.m_bDualNormalMap, 1, false);
  const struct {
    const char* name;
    const float* value;
  } kFloats[] = {{"g_fWaterFogScale", &v.m_fWaterFogScale},       {"g_fVolumetricDepthScale", &v.m_fVolumetricDepthScale},
                 {"g_fRippleScale", &v.m_fRippleScale},           {"g_fDistortionScale", &v.m_fDistortionScale},
                 {"g_fTwoOverScreenWidth", &v.m_fTwoOverScreenWidth}, {"g_fTwoOverScreenHeight", &v.m_fTwoOverScreenHeight}};
  for (const auto& f : kFloats) Kovan_PC_Binder_AddFloat(set, f.name, f.value, 1, false);
  const struct {
    const char* name;
    const float* value;
  } kVectors[] = {{"g_xWaterReflectionColour", v.m_afReflectionColour}, {"g_xWaterRefractionColour", v.m_afRefractionColour},
                  {"g_xWaterFogColour", v.m_afFogColour},               {"g_xUVScroll", v.m_afScroll},
                  {"g_xUVScroll2", v.m_afScroll2},                      {"g_xWavesX", v.m_afWavesX},
                  {"g_xWavesZ", v.m_afWavesZ}};
  for (const auto& f : kVectors) Kovan_PC_Binder_AddVector(set, f.name, f.value, 1, false);
  const struct {
    const char* name;
    IDirect3DBaseTexture9* const* value;
  } kTextures[] = {{"g_xDepthTexture", &v.m_pxDepthTexture},         {"g_xBackBufferTexture", &v.m_pxBackBufferTexture},
                   {"g_xTransparencyMap", &v.m_pxTransparencyMap},   {"g_xNormalMap", &v.m_pxNormalMap},
                   {"g_xNormalMap2", &v.m_pxNormalMap2},             {"g_xReflectionTexture", &v.m_pxReflectionTexture}};
  for (const auto& f : kTextures) Kovan_PC_Binder_AddTexture(set, f.name, f.value, 1, false);
  // If the effect is not found the set exists but stays unbound; DrawWaterList looks the effect up
  // for itself and refuses to draw without it.
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Env_Water"));
  if (effect != nullptr) set.Bind(effect);
}

}  // namespace

// Fills only what depends on the material and the time. The screen size, depth texture and capture
// texture are left alone, since DrawWaterList sets them once for the whole list.
void Kovan_PC_Env_WaterValuesOf(const Kovan_RenderMaterial& m, const Kovan_RenderMaterial* second, float t,
                                Kovan_PC_WaterValues* out) {
  out->m_bUseTransparencyMap = HasTexture(&m, kTransparencySlot);
  out->m_bDualNormalMap = HasTexture(second, kNormalSlot);
  out->m_fWaterFogScale = m.m_afUnitParameters[0];
  // The material gives a depth and the shader wants a rate, hence the division: 2 becomes 2.5,
  // while 0 or less is read as 1 and becomes 5.
  out->m_fVolumetricDepthScale = 5.0f / (m.m_fUnitParameter > 0.0f ? m.m_fUnitParameter : 1.0f);
  out->m_fRippleScale = m.m_afUnitParameters[1];
  out->m_fDistortionScale = m.m_afUnitParameters[2];
  // The eight half parameters are two colours in a row, reflection first and refraction after it.
  std::copy(m.m_afHalfParameters, m.m_afHalfParameters + 4, out->m_afReflectionColour);
  std::copy(m.m_afHalfParameters + 4, m.m_afHalfParameters + 8, out->m_afRefractionColour);
  // Copies the whole source array, which therefore must not hold more than the four floats of the
  // fog colour.
  std::copy(std::begin(m.m_afQuarterParameters), std::end(m.m_afQuarterParameters), out->m_afFogColour);
  Scrolled(m.m_afRangeA, t, out->m_afScroll);
  Scrolled(m.m_afRangeA + 3, t, out->m_afScroll2);
  Wave(m.m_afRangeB, t, out->m_afWavesX);
  Wave(m.m_afRangeB + 3, t, out->m_afWavesZ);
  out->m_pxTransparencyMap = TextureOf(&m, kTransparencySlot);
  out->m_pxNormalMap = TextureOf(&m, kNormalSlot);
  out->m_pxNormalMap2 = TextureOf(second, kNormalSlot);
  out->m_pxReflectionTexture = TextureOf(&m, kEnvironmentSlot);
}

// A live reference, not a snapshot. After a pass that drew, its depth and capture textures read
// null because DrawWaterList clears them at the end.
const Kovan_PC_WaterValues& Kovan_PC_Env_GetWaterValues() { return State().values; }
const Kovan_PC_WaterReport& Kovan_PC_Env_GetLastWaterReport() { return State().report; }

void Kovan_PC_Env_SetWaterParticleLayer(Kovan_PC_WaterParticleLayer layer) { State().particleLayer = layer; }
Kovan_PC_WaterParticleLayer Kovan_PC_Env_GetWaterParticleLayer() { return State().particleLayer; }

namespace {

// Only the alpha channel is cleared (to 0), so that the water layer's particles can leave
// their coverage there before the surface is drawn.
void ClearAlpha(IDirect3DDevice9* device) {
  // Alpha and stencil tests could reject pixels of the quad and leave old coverage behind, so both
  // are turned off first.
  device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  device->SetRenderState(D3DRS_ALPHAREF, 0);
  device->SetRenderState(D3DRS_STENCILENABLE, 0);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, kAlphaOnly);
  Kovan_Render_ScreenQuad quad;
  quad.SetRect(0.0f, 0.0f, static_cast<float>(Kovan_PC_GetBackBufferWidth()),
               static_cast<float>(Kovan_PC_GetBackBufferHeight()));
  quad.corners[0].colour = 0x00FFFFFF;
  quad.textureSlot = -1;
  Kovan_PC_AddScreenQuad(quad, nullptr);
  // The quad has to be flushed while the alpha-only mask is set; drawn after the mask is restored,
  // it would write its colour over the scene.
  Kovan_PC_FlushQuadBatches();
  device->SetRenderState(D3DRS_COLORWRITEENABLE, kAllChannels);
}

// Sets what is common to all batches, once per list. The depth test stays on with writing off, so
// nearer scenery hides the water while the water leaves the depth buffer untouched.
void SetWaterStates(IDirect3DDevice9* device, const WaterState& s) {
  device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  device->SetRenderState(D3DRS_ALPHAREF, 10);
  Kovan_PC_RequestCullMode(0);
  Kovan_PC_RequestDepthWrite(false);
  Kovan_PC_RequestDepthFunc(D3DCMP_LESSEQUAL);
  Kovan_PC_RequestBlendMode(kWaterBlend);
  device->SetRenderState(D3DRS_ZENABLE, 1);
  device->SetVertexDeclaration(Kovan_PC_FlatEnvironment_GetDeclaration());
  device->SetVertexShader(s.vertexShader);
  device->SetPixelShader(s.pixelShader);
  Kovan_PC_FlatEnvironment_SetViewConstants(device);
  for (uint32_t stage = kNormalStage; stage <= kReflectionStage; ++stage) {
    // The capture and depth are read at screen positions: clamping stops a pushed look-up from
    // wrapping to the opposite edge, and point filtering keeps depths from being blended across an
    // object's outline. The other maps wrap, as their scroll offsets grow without limit.
    const bool screen = stage == kCaptureStage || stage == kDepthStage;
    const DWORD address = screen ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
    device->SetSamplerState(stage, D3DSAMP_ADDRESSU, address);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSV, address);
    const DWORD filter = screen ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    device->SetSamplerState(stage, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(stage, D3DSAMP_MAGFILTER, filter);
  }
}

// The texture goes straight to the device, so the recorded slot no longer describes the stage and
// is marked stale.
void SetTexture(IDirect3DDevice9* device, uint32_t stage, IDirect3DBaseTexture9* texture) {
  device->SetTexture(stage, texture);
  Kovan_PC_GetRenderStates().m_aiTextureSlot[stage] = Kovan_PC_TextureStale;
}

// The routine's registers and stages from the batch's values and the frame's fog.
void SetBatchRegisters(IDirect3DDevice9* device, const WaterState& s, const Kovan_RenderMaterial& material,
                       const Kovan_RenderMaterial* second) {
  // Reads the shared values, so Kovan_PC_Env_WaterValuesOf must have filled them for this batch.
  // With no current camera the far plane falls back to 1 and the eye to the origin.
  const Kovan_PC_WaterValues& v = s.values;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const float far = camera != nullptr ? camera->m_fFarPlane : 1.0f;
  const float* eye = camera != nullptr ? camera->m_afPosition : nullptr;
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  float r[kRegisterCount][4] = {
      {v.m_fTwoOverScreenWidth, v.m_fTwoOverScreenHeight, v.m_fDistortionScale, v.m_fRippleScale},
      {v.m_fWaterFogScale, v.m_fVolumetricDepthScale, far, v.m_bUseTransparencyMap ? 1.0f : 0.0f},
      {}, {}, {}, {}, {}, {}, {},
      {fog.m_fNear, fog.m_fInverseRange, fog.m_fDensity, Kovan_Fog_IsActive() ? 1.0f : 0.0f},
      {fog.m_afColour[0], fog.m_afColour[1], fog.m_afColour[2], fog.m_afColour[3]},
      {eye != nullptr ? eye[0] : 0.0f, eye != nullptr ? eye[1] : 0.0f, eye != nullptr ? eye[2] : 0.0f,
       HasTexture(&material, kNormalSlot) ? 1.0f : 0.0f},
      {HasTexture(&material, kEnvironmentSlot) ? 1.0f : 0.0f, v.m_bDualNormalMap ? 1.0f : 0.0f, 0.0f, 0.0f}};
  const float* vectors[] = {v.m_afReflectionColour, v.m_afRefractionColour, v.m_afFogColour, v.m_afScroll,
                            v.m_afScroll2,          v.m_afWavesX,           v.m_afWavesZ};
  // Fills the seven rows left empty above. The order of the vectors has to follow the register
  // enum from the reflection colour to the second wave.
  for (uint32_t i = 0; i < 7; ++i) std::copy(vectors[i], vectors[i] + 4, r[kReflectionRegister + i]);
  device->SetPixelShaderConstantF(0, &r[0][0], kRegisterCount);
  SetTexture(device, kNormalStage, v.m_pxNormalMap);
  SetTexture(device, kNormal2Stage, second != nullptr ? v.m_pxNormalMap2 : v.m_pxNormalMap);
  SetTexture(device, kCaptureStage, v.m_pxBackBufferTexture);
  SetTexture(device, kDepthStage, v.m_pxDepthTexture);
  SetTexture(device, kTransparencyStage, v.m_pxTransparencyMap);
  SetTexture(device, kReflectionStage, v.m_pxReflectionTexture);
}

// False when the batch has no material or nothing to draw.
bool DrawQueued(IDirect3DDevice9* device, WaterState& s, Kovan_PC_Effect* effect, uint32_t index) {
  // Layer 0 decides whether the batch is water to draw; layer 1 is optional and supplies only a
  // second normal map.
  const Kovan_RenderMaterial* material = Kovan_PC_Env_GetBatchMaterial(index, 0);
  if (material == nullptr || !Kovan_PC_Env_CanDrawBatch(index)) return false;
  const Kovan_RenderMaterial* second = Kovan_PC_Env_GetBatchMaterial(index, 1);
  // The values come first because both the parameter set and the registers below are read from
  // them.
  Kovan_PC_Env_WaterValuesOf(*material, second, Kovan_Time_GetClock().scaledTotal, &s.values);
  Kovan_PC_Fog_SetMaterialEffectParameters(true, material, effect);
  s.parameters->Apply(nullptr);  // a bound set applies to its own effect
  SetBatchRegisters(device, s, *material, second);
  // An effect that reports no passes is still drawn once.
  for (uint32_t pass = 0; pass < std::max(effect->m_uPassCount, 1u); ++pass) {
    effect->BeginPass(pass);
    Kovan_PC_Env_DrawBatchGeometry(device, index);
    effect->EndPass();
  }
  return true;
}

// The batches queued this frame, drawn with "Env_Water"; false when the effect is missing
// (the list then stays as it is).
bool DrawWaterList(IDirect3DDevice9* device, WaterState& s) {
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("Env_Water", 0);
  if (effect == nullptr || effect->m_pxEffect == nullptr || s.parameters == nullptr) return false;
  // Remembered before SetWaterStates turns culling off, so that the caller's mode can be put back.
  const int32_t cullMode = Kovan_PC_GetRenderStates().m_iCullMode;
  SetWaterStates(device, s);
  Kovan_PC_WaterValues& v = s.values;
  // At least 1 is used for the size, so a back buffer without extent cannot cause a division by
  // zero.
  v.m_fTwoOverScreenWidth = 2.0f / static_cast<float>(std::max(Kovan_PC_GetBackBufferWidth(), 1));
  v.m_fTwoOverScreenHeight = 2.0f / static_cast<float>(std::max(Kovan_PC_GetBackBufferHeight(), 1));
  const Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets();
  // The second deferred target is the one whose alpha holds the scene depth; a set with fewer
  // targets leaves the texture null.
  v.m_pxDepthTexture = scene != nullptr && scene->m_uTargetCount > 1 ? scene->m_apxTextures[1] : nullptr;
  v.m_pxBackBufferTexture = Kovan_PC_GetSceneCaptureTexture();
  const uint32_t count = Kovan_PC_Env_GetWaterCount();
  // Counts only batches that were really drawn. The function still returns true when the count
  // stays 0, so the list is emptied all the same.
  s.report.m_uBatches = 0;
  for (uint32_t slot = 0; slot < count; ++slot)
    s.report.m_uBatches += DrawQueued(device, s, effect, Kovan_PC_Env_GetWaterBatch(slot)) ? 1 : 0;
  Kovan_PC_Effect_EndIfCurrent(effect);
  Kovan_PC_RequestBlendMode(0);
  // The effect lets go of the frame's textures.
  v.m_pxDepthTexture = nullptr;
  v.m_pxBackBufferTexture = nullptr;
  s.parameters->Apply(nullptr);
  Kovan_PC_RequestCullMode(cullMode);
  Kovan_PC_RequestDepthWrite(true);
  // The capture was taken before the water was drawn and no longer matches the target, so a later
  // user has to take a new one.
  Kovan_PC_InvalidateSceneCaptures();
  return true;
}

// WaterPixel as a graphics card shades it (Kovan_GfxGlsl.h), in the same stages, registers
// and varyings, whose numbers the text spells out.
static_assert(kScreenRegister == 0 && kDepthRegister == 1 && kReflectionRegister == 2 && kRefractionRegister == 3 &&
              kWaterFogRegister == 4 && kScrollRegister == 5 && kScroll2Register == 6 && kWavesXRegister == 7 &&
              kWavesZRegister == 8 && kFogRegister == 9 && kFogColourRegister == 10 && kCameraRegister == 11 &&
              kReflectionUsedRegister == 12);
// These checks stop the build when a stage, register, varying or constant changes without the
// numbers written out in the GLSL text.
static_assert(kNormalStage == 0 && kNormal2Stage == 1 && kCaptureStage == 2 && kDepthStage == 3 &&
              kTransparencyStage == 4 && kReflectionStage == 5);
static_assert(kUvVarying == 0 && kPlaceVarying == 1 && kClipVarying == 2);
static_assert(kDistortionPixels == 8.0f && kFresnelAtNormal == 0.02f);
// The 0.98 in the Fresnel line is 1 - 0.02. The max around 1 - abs(d) is needed here because
// rounding can push abs(d) just over 1, and GLSL leaves pow of a negative base undefined.
const char* const kWaterGlsl = R"(
  vec2 uv = kTexcoord[0].xy;
  float waterDepth = kTexcoord[1].x;
  vec3 world = kTexcoord[1].yzw;
  vec2 slope = vec2(0.0);
  if (kC[11].w != 0.0) {
    vec4 first = texture(kSampler0, uv * kC[5].z + kC[5].xy);
    vec2 at2 = uv * kC[6].z + kC[6].xy;
    vec4 second = kC[12].y != 0.0 ? texture(kSampler1, at2) : texture(kSampler0, at2);
    slope = (first.xy + second.xy - 1.0) * kC[0].w;
  }
  slope.x += kC[7].x * kC[7].y * cos(kC[7].y * world.x + kC[7].z);
  slope.y += kC[8].x * kC[8].y * cos(kC[8].y * world.z + kC[8].z);
  vec3 clip = kTexcoord[2].xyz;
  float w = clip.z != 0.0 ? clip.z : 1.0;
  vec2 still = vec2(0.5 + 0.5 * clip.x / w + 0.25 * kC[0].x, 0.5 - 0.5 * clip.y / w + 0.25 * kC[0].y);
  float push = 0.5 * 8.0 * kC[0].z;
  vec2 at = still + slope * push * kC[0].xy;
  float far = kC[1].z;
  float scene = texture(kSampler3, at).a;
  float sceneDepth = scene > 0.0 ? scene * far : far;
  if (sceneDepth <= waterDepth) {
    at = still;
    scene = texture(kSampler3, at).a;
    sceneDepth = scene > 0.0 ? scene * far : far;
  }
  vec4 under = texture(kSampler2, at);
  float murk = 1.0 - exp(-max(sceneDepth - waterDepth, 0.0) * kC[1].y * kC[1].x);
  vec3 view = world - kC[11].xyz;
  if (length(view) > 0.0) view = normalize(view);
  vec3 normal = normalize(vec3(-slope.x, -1.0, -slope.y));
  float d = dot(view, normal);
  vec4 mirrored = vec4(1.0);
  if (kC[12].x != 0.0)
    mirrored = texture(kSampler5, vec2(0.5 + 0.5 * (view.x - 2.0 * d * normal.x), 0.5 + 0.5 * (view.z - 2.0 * d * normal.z)));
  vec3 reflected = mirrored.rgb * kC[2].rgb * 2.0;
  float fresnel = 0.02 + 0.98 * pow(max(1.0 - abs(d), 0.0), 5.0);
  float fog = kC[9].w != 0.0 ? clamp(clamp((waterDepth - kC[9].x) * kC[9].y, 0.0, 1.0) * kC[9].z, 0.0, 1.0) : 0.0;
  vec3 refracted = under.rgb * kC[3].rgb * 2.0;
  vec3 seen = refracted + (kC[4].rgb - refracted) * murk;
  vec3 surface = seen + (reflected - seen) * fresnel;
  kOut = vec4(clamp(surface + (kC[10].rgb - surface) * fog, 0.0, 1.0), 1.0);
  if (kC[1].w != 0.0) kOut.a = texture(kSampler4, uv).a;)";

}  // namespace

// The order matters: alpha is cleared before the particles leave their coverage in it, and the
// scene is captured before any surface is drawn, so water never refracts itself.
void Kovan_PC_Env_RenderWater(bool enabled) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  WaterState& s = State();
  // Even a skipped pass empties the queue, so batches do not pile up from frame to frame.
  if (!enabled || Kovan_PC_Env_GetWaterCount() == 0 || device == nullptr || s.pixelShader == nullptr) {
    Kovan_PC_Env_ClearWater();
    return;
  }
  // Lives until the function returns, so it spans the alpha quad, the particle layer and the
  // batches.
  const Kovan_PC_BoundShaders restore(device);
  ClearAlpha(device);
  s.report.m_bParticleLayer = s.particleLayer != nullptr;
  if (s.particleLayer != nullptr) s.particleLayer();
  // The pass samples a texture of the deferred set, and Direct3D 9 does not allow a texture to be
  // read while it is bound as a render target.
  Kovan_PC_ClearRenderTargetsFrom(1);
  // A capture that is still valid is reused; the report is true only when this pass had to take
  // its own.
  s.report.m_bCaptured = !Kovan_PC_IsSceneCaptureValid();
  if (s.report.m_bCaptured) Kovan_PC_CaptureScene();
  if (DrawWaterList(device, s)) Kovan_PC_Env_ClearWater();
}

// Returns false without a device, leaving existing shaders as they are. Otherwise it may be called
// again, since it releases the old objects before making new ones.
bool Kovan_PC_EnvWater_Create() {
  // The routine is registered with or without a device, so that it can be drawn by any.
  Kovan_Gfx_RegisterPixelRoutine(kPixelRoutine, WaterPixel);
  Kovan_Gfx_RegisterPixelGlsl(kPixelRoutine, kWaterGlsl);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  Kovan_PC_EnvWater_Release();
  WaterState& s = State();
  Kovan_Gfx_RegisterVertexRoutine(kVertexRoutine, WaterVertex);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kPixelRoutine);
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kVertexRoutine);
  // If the vertex shader fails, the pixel shader already exists, so the release below cleans up
  // after a half-finished start.
  if (device->CreatePixelShader(pixel.data(), &s.pixelShader) != D3D_OK ||
      device->CreateVertexShader(vertex.data(), &s.vertexShader) != D3D_OK) {
    Kovan_PC_EnvWater_Release();
    return false;
  }
  CreateParameterSet(s);
  return true;
}

// The particle layer and the last report are kept, so a layer installed earlier survives a new
// Create.
void Kovan_PC_EnvWater_Release() {
  WaterState& s = State();
  delete s.parameters;
  s.parameters = nullptr;
  s.values = Kovan_PC_WaterValues{};
  Kovan_PC_Release(s.vertexShader);
  Kovan_PC_Release(s.pixelShader);
}
