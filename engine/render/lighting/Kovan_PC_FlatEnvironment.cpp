#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "engine/render/Kovan_PC_BoundShaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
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
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// The material layer's stage, as the material shaders use it (stage 0 holds the lookup),
// and the stage of its self-illumination map.
constexpr int32_t kTextureStage = 1;
constexpr int32_t kGlowStage = 2;
constexpr int32_t kSelfIlluminationSlot = 4;
constexpr int32_t kBlendedPass = 1;
constexpr uint32_t kDepthVarying = 1;

const D3DVERTEXELEMENT9 kEnvVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, kKovanEnvVertexUvOffset, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END};

IDirect3DVertexDeclaration9* g_pxDeclaration = nullptr;
IDirect3DVertexShader9* g_pxVertexShader = nullptr;
IDirect3DPixelShader9* g_pxPixelShader = nullptr;

const float* Register(const float* constants, uint32_t index) { return constants + index * 4; }

void LitVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* p = in.position;
  for (int32_t column = 0; column < 4; ++column) {
    float sum = 0.0f;
    for (int32_t row = 0; row < 4; ++row)
      sum += (row < 3 ? p[row] : 1.0f) * Register(constants, kKovanEnvViewProjectionRegister + row)[column];
    out->position[column] = sum;
  }
  const float* depth = Register(constants, kKovanEnvViewDepthRegister);
  out->texcoord[0][0] = in.texcoord[0][0];
  out->texcoord[0][1] = in.texcoord[0][1];
  out->texcoord[kDepthVarying][0] = p[0] * depth[0] + p[1] * depth[1] + p[2] * depth[2] + depth[3];
}

// What lights a draw's texels, read from the pixel constants once a row.
struct LightConstants {
  explicit LightConstants(const float* c)
      : level(Register(c, kKovanEnvLevelLightRegister)),
        fog(Register(c, kKovanEnvFogRegister)),
        fogColour(Register(c, kKovanEnvFogColourRegister)),
        glow(Register(c, kKovanEnvSelfIlluminationRegister)),
        glows(glow[0] != 0.0f || glow[1] != 0.0f || glow[2] != 0.0f || glow[3] != 0.0f) {
    for (int32_t channel = 0; channel < 3; ++channel)
      ambient[channel] = std::clamp(Register(c, kKovanAmbientRegister + channel)[3], 0.0f, 1.0f);
  }
  const float* level;
  const float* fog;
  const float* fogColour;
  const float* glow;
  bool glows;
  float ambient[3];
};

// How far a pixel at that view depth is blended towards the fog colour, 0..1.
[[gnu::always_inline]] inline float FogAmount(const LightConstants& light, float depth) {
  const float* fog = light.fog;
  float amount = 0.0f;
  if (fog[3] != 0.0f) amount = std::clamp((depth - fog[0]) * fog[1], 0.0f, 1.0f) * fog[2];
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

void LitPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Kovan_Gfx_Sample(pipeline, kTextureStage, in.texcoord[0][0], in.texcoord[0][1], out);
  const LightConstants light(pipeline.pixelConstants.data());
  float map[4] = {};
  if (light.glows) Kovan_Gfx_Sample(pipeline, kGlowStage, in.texcoord[0][0], in.texcoord[0][1], map);
  const float amount = FogAmount(light, in.texcoord[kDepthVarying][0]);
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel] = LitChannel(light, channel, out[channel], map[channel] * map[3], amount);
}

// LitPixel a row at a time: the row's texels sampled in one pass, then lit a channel at a
// time across the row.
void LitRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  thread_local std::vector<uint32_t> texels, glowTexels;
  thread_local std::vector<float> amounts;
  const auto count = static_cast<size_t>(row.count);
  texels.resize(count);
  amounts.resize(count);
  Kovan_Gfx_SampleWords(pipeline, kTextureStage, row.texcoord[0], 0, 1, row.count, texels.data());
  const LightConstants light(pipeline.pixelConstants.data());
  // Without self-illumination nothing covers the texels, and the map is not read.
  const uint32_t* glowRow = nullptr;
  if (light.glows) {
    glowTexels.resize(count);
    Kovan_Gfx_SampleWords(pipeline, kGlowStage, row.texcoord[0], 0, 1, row.count, glowTexels.data());
    glowRow = glowTexels.data();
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
      const float cover = glowRow != nullptr
                              ? kUnitOfByte[(glowRow[i] >> shift) & 0xFF] * kUnitOfByte[glowRow[i] >> 24]
                              : 0.0f;
      lit[i] = LitChannel(light, channel, kUnitOfByte[(texels[i] >> shift) & 0xFF], cover, amounts[i]);
    }
  }
  for (size_t i = 0; i < count; ++i) out[3][i] = kUnitOfByte[texels[i] >> 24];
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

void SetFrameConstants(IDirect3DDevice9* device) {
  float level[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  Kovan_PC_GetFlatAmbient(level);
  device->SetPixelShaderConstantF(kKovanEnvLevelLightRegister, level, 1);
  const Kovan_FogSettings& current = Kovan_Fog_GetCurrent();
  const float fog[4] = {current.m_fNear, current.m_fInverseRange, current.m_fDensity,
                        Kovan_Fog_IsActive() ? 1.0f : 0.0f};
  device->SetPixelShaderConstantF(kKovanEnvFogRegister, fog, 1);
  device->SetPixelShaderConstantF(kKovanEnvFogColourRegister, current.m_afColour, 1);
  Kovan_PC_FlatEnvironment_SetViewConstants(device);
}

}  // namespace

void Kovan_PC_FlatEnvironment_SetViewConstants(IDirect3DDevice9* device) {
  const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
  device->SetVertexShaderConstantF(kKovanEnvViewProjectionRegister, &viewProjection.m[0][0], 4);
  const D3DXMATRIX& view = Kovan_PC_GetViewMatrix();
  const float depth[4] = {view.m[0][2], view.m[1][2], view.m[2][2], view.m[3][2]};
  device->SetVertexShaderConstantF(kKovanEnvViewDepthRegister, depth, 1);
}

namespace {

Kovan_PC_GlowReport g_xGlowReport;

// The material's self-illumination (the animation's own playback: the level has no owner)
// and its map, where it has one; nothing glows without a map.
void SetBatchGlow(IDirect3DDevice9* device, const Kovan_RenderMaterial* material) {
  float glow[4] = {};
  const int32_t map = material != nullptr ? material->m_aiTextureSlots[kSelfIlluminationSlot] : -1;
  if (map != -1) {
    Kovan_PC_MaterialSelfIllumination(*material, nullptr, glow);
    Kovan_PC_RequestTexture(kGlowStage, map);
    const bool glows = std::any_of(glow, glow + 4, [](float value) { return value != 0.0f; });
    ++(glows ? g_xGlowReport.m_uGlowing : g_xGlowReport.m_uDark);
  }
  device->SetPixelShaderConstantF(kKovanEnvSelfIlluminationRegister, glow, 1);
}

void DrawBatch(uint32_t index, const Kovan_RenderMaterial* material) {
  if (!Kovan_PC_Env_CanDrawBatch(index)) return;
  Kovan_PC_RequestTexture(kTextureStage, material != nullptr ? material->m_aiTextureSlots[0] : -1);
  Kovan_PC_Lighting_SetMaterialBlend(material);
  SetBatchAmbient(index);
  SetBatchGlow(Kovan_PC_GetD3DDevice(), material);
  Kovan_PC_Env_DrawBatchGeometry(Kovan_PC_GetD3DDevice(), index);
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
  draw.m_eType = D3DPT_TRIANGLESTRIP;
  draw.m_uMinIndex = batch.FirstVertex();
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
         g_pxPixelShader != nullptr;
}

// The states every environment pass draws with: the view, the lit routine and its frame
// constants, level textures repeating across their batches.
void BeginPass(IDirect3DDevice9* device) {
  Kovan_PC_ApplyView();
  device->SetVertexDeclaration(g_pxDeclaration);
  device->SetVertexShader(g_pxVertexShader);
  device->SetPixelShader(g_pxPixelShader);
  SetFrameConstants(device);
  for (int32_t stage : {kTextureStage, kGlowStage}) {
    device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  }
}

}  // namespace

void Kovan_PC_DrawFlatEnvironment(int32_t pass, Kovan_PC_EnvModuleTest isModuleShown) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
  // Each frame's water list and glow count start with its opaque pass.
  if (pass != kBlendedPass) {
    Kovan_PC_Env_ClearWater();
    g_xGlowReport = {};
  }
  if (!CanDraw(device)) return;
  const Kovan_PC_BoundShaders restore(device);
  BeginPass(device);
  for (uint32_t i = 0; i < g.m_axBatches.size(); ++i) {
    const Kovan_PC_EnvironmentBatch& batch = g.m_axBatches[i];
    if (isModuleShown != nullptr && !isModuleShown(batch.m_auWords[kKovanEnvBatchModuleWord])) continue;
    const Kovan_RenderMaterial* material =
        Kovan_RenderMaterial_Find(batch.m_auWords[kKovanEnvBatchMaterialWord], true);
    if ((material != nullptr && material->IsBlended()) != (pass == kBlendedPass)) continue;
    if (material != nullptr && Kovan_RenderMaterial_IsWater(*material)) {
      Kovan_PC_Env_QueueWater(i);
      continue;
    }
    DrawBatch(i, material);
    if (pass != kBlendedPass) AddResponse(g, i, material);
  }
  Kovan_PC_Lighting_SetMaterialBlend(nullptr);
  Kovan_PC_MaterialResponse_Write(g_axResponses.data(), static_cast<uint32_t>(g_axResponses.size()));
  g_axResponses.clear();
}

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
  device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, batch.FirstVertex(), batch.VertexCount(),
                               batch.FirstIndex(), batch.PrimitiveCount());
}

IDirect3DVertexDeclaration9* Kovan_PC_FlatEnvironment_GetDeclaration() { return g_pxDeclaration; }

bool Kovan_PC_FlatEnvironment_Create() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  Kovan_PC_FlatEnvironment_Release();
  Kovan_Gfx_RegisterPixelRoutine(kKovanEnvPixelRoutine, LitPixel);
  Kovan_Gfx_RegisterPixelRowRoutine(kKovanEnvPixelRoutine, LitRow,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1) |
                                        Kovan_Gfx_ReadsTexcoord(kDepthVarying, 0));
  Kovan_Gfx_RegisterVertexRoutine(kKovanEnvVertexRoutine, LitVertex);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kKovanEnvPixelRoutine);
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanEnvVertexRoutine);
  if (device->CreatePixelShader(pixel.data(), &g_pxPixelShader) == D3D_OK &&
      device->CreateVertexShader(vertex.data(), &g_pxVertexShader) == D3D_OK &&
      device->CreateVertexDeclaration(kEnvVertex, &g_pxDeclaration) == D3D_OK)
    return true;
  Kovan_PC_FlatEnvironment_Release();
  return false;
}

void Kovan_PC_FlatEnvironment_Release() {
  Kovan_PC_Release(g_pxDeclaration);
  Kovan_PC_MaterialResponse_Release();
  Kovan_PC_Release(g_pxVertexShader);
  Kovan_PC_Release(g_pxPixelShader);
}
