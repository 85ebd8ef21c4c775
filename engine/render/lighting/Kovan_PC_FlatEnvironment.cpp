#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "engine/render/Kovan_PC_BoundShaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/render/lighting/Kovan_LightingServices.h"
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_LightingConstants.h"
#include "engine/render/lighting/Kovan_PC_MaterialConstants.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxGlsl.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

constexpr int32_t kSelfIlluminationSlot = 4;
constexpr uint32_t kDepthVarying = 1;
constexpr uint32_t kAlphaReference = 10;
constexpr uint32_t kUvRegister = 1;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr DWORD kSrgbStages = 15;
constexpr DWORD kFrameStages = 16;  // the stages the frame registers filter

const D3DVERTEXELEMENT9 kEnvVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, kKovanEnvVertexUvOffset, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END};

IDirect3DVertexDeclaration9* g_pxDeclaration = nullptr;
IDirect3DVertexShader9* g_pxVertexShader = nullptr;

const float* Register(const float* constants, uint32_t index) { return constants + index * 4; }

// The position through view x projection, the texture coordinate moved by layer 1's UV
// offset and the view depth for the fog.
void LitVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* p = in.position;
  for (int32_t column = 0; column < 4; ++column) {
    float sum = 0.0f;
    for (int32_t row = 0; row < 4; ++row)
      sum += (row < 3 ? p[row] : 1.0f) * Register(constants, kKovanEnvViewProjectionRegister + row)[column];
    out->position[column] = sum;
  }
  const float* depth = Register(constants, kKovanEnvViewDepthRegister);
  const float* offsets = Register(constants, kUvRegister);
  out->texcoord[0][0] = in.texcoord[0][0] + offsets[0];
  out->texcoord[0][1] = in.texcoord[0][1] + offsets[1];
  out->texcoord[kDepthVarying][0] = p[0] * depth[0] + p[1] * depth[1] + p[2] * depth[2] + depth[3];
}

// What lights a draw's texels, read from the pixel constants once a row.
struct LightConstants {
  explicit LightConstants(const IDirect3DDevice9::Pipeline& pipeline)
      : level(Register(pipeline.pixelConstants.data(), kKovanEnvLevelLightRegister)),
        fog(Register(pipeline.pixelConstants.data(), kKovanFrameFogRegister)),
        fogDensity(pipeline.pixelBoolConstants[kKovanFrameFogOnRegister] != 0
                       ? Register(pipeline.pixelConstants.data(), kKovanEnvFogDensityRegister)[0]
                       : 0.0f),
        fogColour(Register(pipeline.pixelConstants.data(), kKovanEnvFogColourRegister)),
        glow(Register(pipeline.pixelConstants.data(), kKovanMaterialSelfIlluminationRegister)) {
    for (int32_t channel = 0; channel < 3; ++channel)
      ambient[channel] =
          std::clamp(Register(pipeline.pixelConstants.data(), kKovanAmbientRegister + channel)[3], 0.0f, 1.0f);
  }
  const float* level;
  const float* fog;
  float fogDensity;
  const float* fogColour;
  const float* glow;
  float ambient[3];
};

// How far a pixel at that view depth is blended towards the fog colour, 0..1.
[[gnu::always_inline]] inline float FogAmount(const LightConstants& light, float depth) {
  float amount = 0.0f;
  if (light.fogDensity != 0.0f)
    amount = std::clamp((depth - light.fog[0]) * light.fog[1], 0.0f, 1.0f) * light.fogDensity;
  return std::clamp(amount, 0.0f, 1.0f);
}

// One channel of the texel's colour lit by the level light and the batch's ambient, plus
// what the material gives off where its self-illumination map covers it (`cover`, the map's
// channel times its alpha), fogged.
[[gnu::always_inline]] inline float LitChannel(const LightConstants& light, int32_t channel, float texel,
                                               float cover, float amount) {
  const float emitted = cover * (light.glow[channel] + texel * light.glow[3]);
  const float lit = texel * light.ambient[channel] * light.level[channel] + emitted;
  return lit + (light.fogColour[channel] - lit) * amount;
}

// The material shader of a word with (kAlbedo) or without an albedo map and with (kGlows)
// or without a self-illumination map.
template <bool kAlbedo, bool kGlows>
void LitPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float u = in.texcoord[0][0], v = in.texcoord[0][1];
  std::fill(out, out + 4, 1.0f);
  if constexpr (kAlbedo) Kovan_Gfx_Sample(pipeline, kKovanEnvAlbedoStage, u, v, out);
  const LightConstants light(pipeline);
  float map[4] = {};
  if constexpr (kGlows) Kovan_Gfx_Sample(pipeline, kKovanEnvSelfIlluminationStage, u, v, map);
  const float amount = FogAmount(light, in.texcoord[kDepthVarying][0]);
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel] = LitChannel(light, channel, out[channel], map[channel] * map[3], amount);
}

// LitPixel a row at a time: the row's texels sampled in one pass, then lit a channel at a
// time across the row.
template <bool kAlbedo, bool kGlows>
void LitRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  thread_local std::vector<uint32_t> texels, glowTexels;
  thread_local std::vector<float> amounts;
  const auto count = static_cast<size_t>(row.count);
  texels.resize(count);
  amounts.resize(count);
  if constexpr (kAlbedo)
    Kovan_Gfx_SampleWords(pipeline, kKovanEnvAlbedoStage, row.texcoord[0], 0, 1, row.count, texels.data());
  else
    std::fill(texels.begin(), texels.end(), kWhite);
  const LightConstants light(pipeline);
  // Without a self-illumination map nothing covers the texels.
  if constexpr (kGlows) {
    glowTexels.resize(count);
    Kovan_Gfx_SampleWords(pipeline, kKovanEnvSelfIlluminationStage, row.texcoord[0], 0, 1, row.count,
                          glowTexels.data());
  }
  const Kovan_GfxRowAttribute& depth = row.texcoord[kDepthVarying];
  for (size_t i = 0; i < count; ++i) amounts[i] = FogAmount(light, depth.At(0, static_cast<int32_t>(i)));
  // Kovan_Gfx_UnpackColour's quotients (byte / 255), looked up here.
  static constexpr std::array<float, 256> kUnitOfByte = [] {
    std::array<float, 256> values{};
    for (int32_t i = 0; i < 256; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
    return values;
  }();
  for (int32_t channel = 0; channel < 3; ++channel) {
    const int32_t shift = 16 - 8 * channel;
    float* lit = out[channel];
    for (size_t i = 0; i < count; ++i) {
      float cover = 0.0f;
      if constexpr (kGlows)
        cover = kUnitOfByte[(glowTexels[i] >> shift) & 0xFF] * kUnitOfByte[glowTexels[i] >> 24];
      lit[i] = LitChannel(light, channel, kUnitOfByte[(texels[i] >> shift) & 0xFF], cover, amounts[i]);
    }
  }
  for (size_t i = 0; i < count; ++i) out[3][i] = kUnitOfByte[texels[i] >> 24];
}

// LitPixel as a graphics card shades it (Kovan_GfxGlsl.h), in the same registers and stages.
std::string LitGlsl(bool albedo, bool glows) {
  const auto c = [](uint32_t index) { return "kC[" + std::to_string(index) + "]"; };
  const auto sample = [](uint32_t stage) { return "texture(kSampler" + std::to_string(stage) + ", uv)"; };
  const std::string fog = c(kKovanFrameFogRegister), glow = c(kKovanMaterialSelfIlluminationRegister);
  return "  vec2 uv = kTexcoord[0].xy;\n"
         "  vec4 texel = " + (albedo ? sample(kKovanEnvAlbedoStage) : "vec4(1.0)") + ";\n"
         "  vec4 map = " + (glows ? sample(kKovanEnvSelfIlluminationStage) : "vec4(0.0)") + ";\n"
         "  float density = kB[" + std::to_string(kKovanFrameFogOnRegister) + "] ? " +
         c(kKovanEnvFogDensityRegister) + ".x : 0.0;\n"
         "  float amount = density != 0.0 ? clamp((kTexcoord[" + std::to_string(kDepthVarying) + "].x - " + fog +
         ".x) * " + fog + ".y, 0.0, 1.0) * density : 0.0;\n"
         "  amount = clamp(amount, 0.0, 1.0);\n"
         "  vec3 ambient = clamp(vec3(" + c(kKovanAmbientRegister) + ".w, " + c(kKovanAmbientRegister + 1) + ".w, " +
         c(kKovanAmbientRegister + 2) + ".w), 0.0, 1.0);\n"
         "  vec3 emitted = map.rgb * map.a * (" + glow + ".rgb + texel.rgb * " + glow + ".w);\n"
         "  vec3 lit = texel.rgb * ambient * " + c(kKovanEnvLevelLightRegister) + ".rgb + emitted;\n"
         "  kOut = vec4(lit + (" + c(kKovanEnvFogColourRegister) + ".rgb - lit) * amount, texel.a);";
}

template <bool kAlbedo, bool kGlows>
void RegisterMaterialRoutine() {
  const char* name = kKovanEnvMaterialRoutines[(kAlbedo ? 1 : 0) + (kGlows ? 2 : 0)];
  Kovan_Gfx_RegisterPixelRoutine(name, LitPixel<kAlbedo, kGlows>);
  Kovan_Gfx_RegisterPixelGlsl(name, LitGlsl(kAlbedo, kGlows));
  Kovan_Gfx_RegisterPixelRowRoutine(name, LitRow<kAlbedo, kGlows>,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1) |
                                        Kovan_Gfx_ReadsTexcoord(kDepthVarying, 0));
}

Kovan_Vector3 BatchCentre(const Kovan_PC_EnvironmentBatch& batch) {
  float box[6];
  for (uint32_t i = 0; i < 6; ++i)
    box[i] = std::bit_cast<float>(batch.m_auWords[kKovanEnvBatchBoundsWord + i]);
  return {0.5f * (box[0] + box[1]), 0.5f * (box[2] + box[3]), 0.5f * (box[4] + box[5])};
}

void SetBatchAmbient(uint32_t index) {
  float rgb[3];
  Kovan_PC_GetBatchAmbient(index, rgb);
  Kovan_Lighting_SetFlatAmbient(rgb[0], rgb[1], rgb[2]);
  Kovan_PC_Lighting_SetAmbientConstants(nullptr);
}

// A blended batch is lit by the dynamic lights around its centre alone: their light set is
// published with no sample set, and the material's lighting registers are filled from it.
void SetBatchLightSet(uint32_t index, const Kovan_RenderMaterial* material) {
  Kovan_Lighting_Published& published = Kovan_Lighting_GetPublished();
  Kovan_Lighting_LightSet(&published.m_xLight, BatchCentre(Kovan_PC_GetEnvironmentGeometry().m_axBatches[index]));
  published.m_xSample = Kovan_Lighting_CoefficientSet{};
  published.m_xSum = published.m_xLight;
  Kovan_PC_Lighting_SetAmbientConstants(material);
}

// The level's light colour and fog colour and density, which the environment's shaders
// read beside the material shaders' frame registers.
void SetSceneConstants(IDirect3DDevice9* device) {
  float level[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  Kovan_PC_GetFlatAmbient(level);
  device->SetPixelShaderConstantF(kKovanEnvLevelLightRegister, level, 1);
  const Kovan_FogSettings& current = Kovan_Fog_GetCurrent();
  const float density[4] = {current.m_fDensity, 0.0f, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kKovanEnvFogDensityRegister, density, 1);
  device->SetPixelShaderConstantF(kKovanEnvFogColourRegister, current.m_afColour, 1);
}

}  // namespace

void Kovan_PC_FlatEnvironment_SetViewConstants(IDirect3DDevice9* device) {
  const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
  device->SetVertexShaderConstantF(kKovanEnvViewProjectionRegister, &viewProjection.m[0][0], 4);
  float camera[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (const Kovan_RenderCamera* current = Kovan_RenderCamera_GetCurrent(); current != nullptr)
    std::copy(current->m_afPosition, current->m_afPosition + 3, camera);
  device->SetVertexShaderConstantF(kKovanEnvCameraRegister, camera, 1);
  const D3DXMATRIX& view = Kovan_PC_GetViewMatrix();
  const float depth[4] = {view.m[0][2], view.m[1][2], view.m[2][2], view.m[3][2]};
  device->SetVertexShaderConstantF(kKovanEnvViewDepthRegister, depth, 1);
}

namespace {

Kovan_PC_GlowReport g_xGlowReport;
Kovan_PC_LitReport g_xLitReport;

void CountShader(uint32_t word) {
  Kovan_PC_LitReport& report = g_xLitReport;
  ++report.m_uBatches;
  const Kovan_PC_MaterialShader* shader = Kovan_PC_MaterialShaderCache_Find(word);
  if (shader == nullptr || shader->m_pxShader == nullptr) {
    ++report.m_uWithoutShader;
    return;
  }
  const uint32_t told = std::min(report.m_uShaders, Kovan_PC_LitReport::kWordsTold);
  if (std::find(report.m_auWords, report.m_auWords + told, word) != report.m_auWords + told) return;
  if (told < Kovan_PC_LitReport::kWordsTold) report.m_auWords[told] = word;
  ++report.m_uShaders;
}

// A batch with a self-illumination map counts as glowing while its material gives off
// anything (the animation's own playback: the level has no owner).
void CountGlow(const Kovan_RenderMaterial* material) {
  if (material == nullptr || material->m_aiTextureSlots[kSelfIlluminationSlot] == -1) return;
  float glow[4] = {};
  Kovan_PC_MaterialSelfIllumination(*material, nullptr, glow);
  const bool glows = std::any_of(glow, glow + 4, [](float value) { return value != 0.0f; });
  ++(glows ? g_xGlowReport.m_uGlowing : g_xGlowReport.m_uDark);
}

// The prelighting colour filter (the prelighting colour times the lighting scale) and the
// blending of the batch's first material, sent when the pair changes; the game hears of the
// pair's identifiers (-1 for a missing material) through the material stencil callback.
void SetMaterialState(IDirect3DDevice9* device, const Kovan_RenderMaterial* material,
                      const Kovan_RenderMaterial* second) {
  float filter[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  if (material != nullptr)
    for (int32_t i = 0; i < 4; ++i) filter[i] = material->m_afColour[i] * material->m_fScalar;
  device->SetVertexShaderConstantF(kKovanEnvPrelightingRegister, filter, 1);
  Kovan_PC_Lighting_SetMaterialBlend(material);
  if (const Kovan_MaterialStencilCallback hook = Kovan_RenderMaterial_GetStencilCallback(); hook != nullptr)
    hook(material != nullptr ? material->m_iStencil : -1, second != nullptr ? second->m_iStencil : -1);
  ++g_xLitReport.m_uMaterialChanges;
}

// The opaque batches drawn this pass, written into the G-buffer after them (kept between
// frames so that the pass allocates nothing once it has grown).
std::vector<Kovan_PC_MaterialResponseDraw> g_axResponses;

void AddResponse(const Kovan_PC_EnvironmentGeometry& g, uint32_t index,
                 const Kovan_RenderMaterial* material) {
  const Kovan_PC_EnvironmentBatch& batch = g.m_axBatches[index];
  Kovan_PC_MaterialResponseDraw draw;
  draw.m_pxVertices = g.m_apxVertexBuffers[batch.VertexBuffer()];
  draw.m_uStride = kKovanEnvVertexBytes;
  draw.m_pxIndices = g.m_apxIndexBuffers[batch.IndexBuffer()];
  draw.m_eType = g.PrimitiveType();
  draw.m_iBaseVertex = g.BaseVertex(batch);
  draw.m_uMinIndex = g.MinIndex(batch);
  draw.m_uVertexCount = batch.VertexCount();
  draw.m_uStartIndex = batch.FirstIndex();
  draw.m_uPrimitiveCount = batch.PrimitiveCount();
  draw.m_xWorld = Kovan_PC_MaterialResponse_Identity();
  draw.m_pxMaterial = material;
  g_axResponses.push_back(draw);
}

}  // namespace

void Kovan_PC_GetFlatAmbient(float rgb[3]) {
  const uint32_t colour = Kovan_Render_GetLevelLightColour();
  for (int32_t channel = 0; channel < 3; ++channel)
    rgb[channel] = colour == 0 ? 1.0f : ((colour >> (16 - channel * 8)) & 0xff) / 255.0f;
}

void Kovan_PC_GetBatchAmbient(uint32_t batch, float rgb[3]) {
  const std::vector<Kovan_PC_EnvironmentBatch>& batches = Kovan_PC_GetEnvironmentGeometry().m_axBatches;
  if (Kovan_Lighting_ProbeTree::GetCount() < 2 || batch >= batches.size()) {
    std::fill(rgb, rgb + 3, 1.0f);
    return;
  }
  Kovan_Lighting_CoefficientSet set;
  Kovan_Lighting_ProbeTree::SampleSet(&set, BatchCentre(batches[batch]));
  for (int32_t channel = 0; channel < 3; ++channel) rgb[channel] = std::clamp(set.At(channel, 0), 0.0f, 1.0f);
}

namespace {

bool CanDraw(IDirect3DDevice9* device) {
  return device != nullptr && Kovan_PC_GetEnvironmentGeometry().m_bLoaded && g_pxDeclaration != nullptr &&
         g_pxVertexShader != nullptr;
}

// The states a pass changes that later draws read as they were: the stencil and alpha
// tests and the samplers' filters and addressing (the deferred passes read their G-buffer texels
// point-sampled, the G-buffer's albedo repeats its texture on stage 0).
struct PassStates {
  static constexpr D3DSAMPLERSTATETYPE kFilters[5] = {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER,
                                                      D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV};
  explicit PassStates(IDirect3DDevice9* device) : m_bStencilTest(Kovan_PC_GetRenderStates().m_bStencilTest) {
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &m_uAlphaTest);
    device->GetRenderState(D3DRS_ALPHAREF, &m_uAlphaReference);
    for (DWORD stage = 0; stage < kFrameStages; ++stage)
      for (size_t i = 0; i < 5; ++i) device->GetSamplerState(stage, kFilters[i], &m_auFilters[stage][i]);
  }
  void PutBack(IDirect3DDevice9* device) const {
    Kovan_PC_GetRenderStates().SetStencilTest(m_bStencilTest);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, m_uAlphaTest);
    device->SetRenderState(D3DRS_ALPHAREF, m_uAlphaReference);
    for (DWORD stage = 0; stage < kFrameStages; ++stage)
      for (size_t i = 0; i < 5; ++i) device->SetSamplerState(stage, kFilters[i], m_auFilters[stage][i]);
  }
  bool m_bStencilTest = false;  // the game's material hook may switch it on
  DWORD m_uAlphaTest = 0;
  DWORD m_uAlphaReference = 0;
  DWORD m_auFilters[kFrameStages][5] = {};
};

// The opaque batches drawn into the scene set are fogged with the rest of the scene by the
// deferred frame's full-screen fog, from the depths they write; drawn straight into the back
// buffer, or blended over the scene, they are fogged as they are drawn.
void TurnFogOffWhenFoggedLater(IDirect3DDevice9* device, bool translucent) {
  if (translucent || !Kovan_PC_IsRedirected()) return;
  const BOOL off = 0;
  device->SetPixelShaderConstantB(kKovanFrameFogOnRegister, &off, 1);
}

// The states every lit pass draws with: the view, the environment's vertex shader, the
// material shaders' frame registers (their fog too, unless the full-screen fog comes later)
// and the scene's own.
void BeginPass(IDirect3DDevice9* device, bool translucent) {
  Kovan_PC_ApplyView();
  device->SetVertexDeclaration(g_pxDeclaration);
  device->SetVertexShader(g_pxVertexShader);
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetDither(true);
  states.SetLighting(false);
  // The level's surfaces are one-sided: their backs, wound clockwise, are never seen.
  states.SetCullMode(Kovan_PC_CullClockwise);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  device->SetRenderState(D3DRS_ALPHAREF, kAlphaReference);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  Kovan_PC_FlatEnvironment_SetViewConstants(device);
  Kovan_PC_Lighting_SetFrameConstants(true);
  TurnFogOffWhenFoggedLater(device, translucent);
  SetSceneConstants(device);
}

// What the pass leaves behind: no bias, every channel of the extra targets written, no
// sRGB reads, the stencil and alpha tests and filters as they were and no texture bound (the frame's
// scene targets among them).
void EndPass(IDirect3DDevice9* device, const PassStates& before) {
  Kovan_PC_Lighting_SetMaterialBlend(nullptr);
  device->SetRenderState(D3DRS_DEPTHBIAS, 0);
  before.PutBack(device);
  for (DWORD stage = 0; stage < kSrgbStages; ++stage)
    device->SetSamplerState(stage, D3DSAMP_SRGBTEXTURE, 0);
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  for (DWORD stage = 0; stage < kFrameStages; ++stage) {
    device->SetTexture(stage, nullptr);
    if (stage < Kovan_PC_StageCount) states.m_aiTextureSlot[stage] = Kovan_PC_TextureStale;
  }
}

// Whether the pass draws a batch of that first material: not one kept out of the lit
// passes (mode 2), and opaque ones (blended decals too) in the opaque pass, blended ones in
// the translucent pass.
bool PassDraws(bool translucent, const Kovan_RenderMaterial* material) {
  if (material != nullptr && material->TestModeTwo()) return false;
  return (material != nullptr && material->IsBlended()) == translucent;
}

}  // namespace

void Kovan_PC_Env_RenderLit(bool translucent) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
  // Each frame's water list and counts start with its opaque pass.
  if (!translucent) {
    Kovan_PC_Env_ClearWater();
    g_xGlowReport = {};
    g_xLitReport = {};
  }
  if (!CanDraw(device)) return;
  Kovan_Env_UpdateVisibility();
  const int32_t cullBefore = Kovan_PC_GetRenderStates().m_iCullMode;
  const Kovan_PC_BoundShaders restore(device);
  const PassStates before(device);
  BeginPass(device, translucent);
  bool sent = false;
  uint64_t previousPair = 0;
  for (uint32_t i = 0; i < g.m_axBatches.size(); ++i) {
    const Kovan_PC_EnvironmentBatch& batch = g.m_axBatches[i];
    if (!Kovan_Env_IsBatchVisible(i)) continue;
    const Kovan_RenderMaterial* material = Kovan_PC_Env_GetBatchMaterial(i, 0);
    if (!PassDraws(translucent, material)) continue;
    if (material != nullptr && Kovan_RenderMaterial_IsWater(*material)) {
      Kovan_PC_Env_QueueWater(i);
      continue;
    }
    if (!Kovan_PC_Env_CanDrawBatch(i)) continue;
    const Kovan_RenderMaterial* second = Kovan_PC_Env_GetBatchMaterial(i, 1);
    const uint64_t pair = uint64_t{batch.m_auWords[kKovanEnvBatchMaterialWord]} << 32 |
                          batch.m_auWords[kKovanEnvBatchSecondMaterialWord];
    if (!sent || pair != previousPair) SetMaterialState(device, material, second);
    sent = true;
    previousPair = pair;
    if (translucent)
      SetBatchLightSet(i, material);
    else
      SetBatchAmbient(i);
    const uint32_t word = Kovan_RenderMaterial_PermutationWord(material, second, false);
    Kovan_PC_Lighting_SetMaterialConstants(word, material, second, nullptr);
    CountShader(word);
    CountGlow(material);
    Kovan_PC_Env_DrawBatchGeometry(device, i);
    if (!translucent) AddResponse(g, i, material);
  }
  EndPass(device, before);
  // The G-buffer takes the faces the pass drew, so the culling lasts through its write.
  Kovan_PC_MaterialResponse_Write(g_axResponses.data(), static_cast<uint32_t>(g_axResponses.size()));
  g_axResponses.clear();
  Kovan_PC_RequestCullMode(cullBefore);
}

const Kovan_PC_LitReport& Kovan_PC_Env_GetLitReport() { return g_xLitReport; }

const Kovan_PC_GlowReport& Kovan_PC_Env_GetGlowReport() { return g_xGlowReport; }

bool Kovan_PC_Env_CanDrawBatch(uint32_t index) {
  const Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
  if (index >= g.m_axBatches.size()) return false;  // queued for geometry a reset let go
  const Kovan_PC_EnvironmentBatch& batch = g.m_axBatches[index];
  return batch.VertexBuffer() < g.m_apxVertexBuffers.size() && batch.IndexBuffer() < g.m_apxIndexBuffers.size() &&
         g.m_apxVertexBuffers[batch.VertexBuffer()] != nullptr &&
         g.m_apxIndexBuffers[batch.IndexBuffer()] != nullptr && batch.PrimitiveCount() != 0;
}

void Kovan_PC_Env_DrawBatchGeometry(IDirect3DDevice9* device, uint32_t index) {
  if (device == nullptr || !Kovan_PC_Env_CanDrawBatch(index)) return;
  const Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
  const Kovan_PC_EnvironmentBatch& batch = g.m_axBatches[index];
  device->SetStreamSource(0, g.m_apxVertexBuffers[batch.VertexBuffer()], 0, kKovanEnvVertexBytes);
  device->SetIndices(g.m_apxIndexBuffers[batch.IndexBuffer()]);
  device->DrawIndexedPrimitive(g.PrimitiveType(), g.BaseVertex(batch), g.MinIndex(batch), batch.VertexCount(),
                               batch.FirstIndex(), batch.PrimitiveCount());
  Kovan_Render_FrameStats& stats = Kovan_Render_GetFrameStats();
  stats.m_auTriangles[kKovanEnvTriangleCounter] += batch.PrimitiveCount();
  stats.m_uTotalTriangles += batch.PrimitiveCount();
}

IDirect3DVertexDeclaration9* Kovan_PC_FlatEnvironment_GetDeclaration() { return g_pxDeclaration; }

bool Kovan_PC_FlatEnvironment_Create() {
  // The routines are registered with or without a device, so that they can be drawn by any.
  RegisterMaterialRoutine<false, false>();
  RegisterMaterialRoutine<true, false>();
  RegisterMaterialRoutine<false, true>();
  RegisterMaterialRoutine<true, true>();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  Kovan_PC_FlatEnvironment_Release();
  Kovan_Gfx_RegisterVertexRoutine(kKovanEnvVertexRoutine, LitVertex);
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanEnvVertexRoutine);
  if (device->CreateVertexShader(vertex.data(), &g_pxVertexShader) == D3D_OK &&
      device->CreateVertexDeclaration(kEnvVertex, &g_pxDeclaration) == D3D_OK)
    return true;
  Kovan_PC_FlatEnvironment_Release();
  return false;
}

void Kovan_PC_FlatEnvironment_Release() {
  Kovan_PC_Release(g_pxDeclaration);
  Kovan_PC_MaterialResponse_Release();
  Kovan_PC_Release(g_pxVertexShader);
}
