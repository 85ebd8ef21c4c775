#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"

#include <vector>

#include "engine/render/Kovan_PC_BoundShaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

constexpr uint32_t kAmbientRegister = 0;
// The material layer's stage, as the material shaders use it (stage 0 holds the lookup).
constexpr int32_t kTextureStage = 1;
constexpr int32_t kBlendedPass = 1;

const D3DVERTEXELEMENT9 kEnvVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, kKovanEnvVertexUvOffset, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END};

IDirect3DVertexDeclaration9* g_pxDeclaration = nullptr;
IDirect3DPixelShader9* g_pxPixelShader = nullptr;

void FlatAmbient(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Kovan_Gfx_Sample(pipeline, kTextureStage, in.texcoord[0][0], in.texcoord[0][1], out);
  for (int32_t channel = 0; channel < 3; ++channel) out[channel] *= pipeline.pixelConstants[kAmbientRegister * 4 + channel];
}

void DrawBatch(IDirect3DDevice9* device, const Kovan_PC_EnvironmentGeometry& g, const Kovan_PC_EnvironmentBatch& batch,
               const Kovan_RenderMaterial* material) {
  IDirect3DVertexBuffer9* vertices = g.m_apxVertexBuffers[batch.VertexBuffer()];
  IDirect3DIndexBuffer9* indices = g.m_apxIndexBuffers[batch.IndexBuffer()];
  if (vertices == nullptr || indices == nullptr || batch.PrimitiveCount() == 0) return;
  Kovan_PC_RequestTexture(kTextureStage, material != nullptr ? material->m_aiTextureSlots[0] : -1);
  Kovan_PC_ApplyMaterialBlend(material);
  device->SetStreamSource(0, vertices, 0, kKovanEnvVertexBytes);
  device->SetIndices(indices);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, batch.FirstVertex(), batch.VertexCount(), batch.FirstIndex(),
                               batch.PrimitiveCount());
}

}  // namespace

void Kovan_PC_GetFlatAmbient(float rgb[3]) {
  const uint32_t colour = Kovan_Render_GetLevelLightColour();
  for (int32_t channel = 0; channel < 3; ++channel)
    rgb[channel] = colour == 0 ? 1.0f : ((colour >> (16 - channel * 8)) & 0xff) / 255.0f;
}

void Kovan_PC_DrawFlatEnvironment(int32_t pass, Kovan_PC_EnvModuleTest isModuleShown) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
  if (device == nullptr || !g.m_bLoaded || g_pxDeclaration == nullptr || g_pxPixelShader == nullptr) return;
  const Kovan_PC_BoundShaders restore(device);
  Kovan_PC_ApplyView();
  device->SetVertexDeclaration(g_pxDeclaration);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(g_pxPixelShader);
  float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  Kovan_PC_GetFlatAmbient(ambient);
  device->SetPixelShaderConstantF(kAmbientRegister, ambient, 1);
  // Level textures repeat across their batches.
  device->SetSamplerState(kTextureStage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetSamplerState(kTextureStage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  for (const Kovan_PC_EnvironmentBatch& batch : g.m_axBatches) {
    if (isModuleShown != nullptr && !isModuleShown(batch.m_auWords[kKovanEnvBatchModuleWord])) continue;
    const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(batch.m_auWords[kKovanEnvBatchMaterialWord], true);
    if ((material != nullptr && material->IsBlended()) != (pass == kBlendedPass)) continue;
    DrawBatch(device, g, batch, material);
  }
  Kovan_PC_ApplyMaterialBlend(nullptr);
}

bool Kovan_PC_FlatEnvironment_Create() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  Kovan_PC_FlatEnvironment_Release();
  Kovan_Gfx_RegisterPixelRoutine(kKovanEnvPixelRoutine, FlatAmbient);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kKovanEnvPixelRoutine);
  if (device->CreatePixelShader(pixel.data(), &g_pxPixelShader) == D3D_OK &&
      device->CreateVertexDeclaration(kEnvVertex, &g_pxDeclaration) == D3D_OK)
    return true;
  Kovan_PC_FlatEnvironment_Release();
  return false;
}

void Kovan_PC_FlatEnvironment_Release() {
  Kovan_PC_Release(g_pxDeclaration);
  Kovan_PC_Release(g_pxPixelShader);
}
