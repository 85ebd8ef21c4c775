/*
 * Prepares device state for draws that use render materials. It sets linear filtering and puts the
 * lookup texture on stage 0, requests the first material's albedo while finding the shader for a
 * permutation word, and turns a material's blend mode into depth-write and blend requests.
 */
#include "engine/render/lighting/Kovan_PC_MaterialDraw.h"

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaderStore.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

constexpr uint32_t kSamplers = 16;
constexpr int32_t kOpaquePreset = 0, kAlphaPreset = 1, kAdditivePreset = 5;
constexpr uint32_t kDrawAsOpaqueFlag = 1u << 4;

}  // namespace

// The translucent pass's fog constants are the fog pass's to set.
void Kovan_PC_BindMaterialLookup(bool) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  for (DWORD sampler = 0; sampler < kSamplers; ++sampler) {
    device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  }
  device->SetTexture(0, Kovan_PC_GetMaterialLookupTexture());
  // SetTexture above goes straight to the device, so the cached slot no longer describes stage 0
  // and is marked stale.
  Kovan_PC_GetRenderStates().m_aiTextureSlot[0] = Kovan_PC_TextureStale;
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

IDirect3DPixelShader9* Kovan_PC_ApplyMaterialPair(uint32_t permutationWord, const Kovan_RenderMaterial* material,
                                                  const Kovan_RenderMaterial*) {
  if (material != nullptr) Kovan_PC_RequestTexture(kKovanMaterialAlbedoStage, material->m_aiTextureSlots[0]);
  return Kovan_PC_MaterialShaderFind(permutationWord);
}

void Kovan_PC_ApplyMaterialBlend(const Kovan_RenderMaterial* material) {
  // A null material is treated like one with draw flag 0x10: mode 0, opaque with depth writes,
  // even if its blend mode is 1 or 2.
  const int32_t mode =
      material == nullptr || (material->m_uDrawFlags & kDrawAsOpaqueFlag) != 0 ? 0 : material->m_iBlendMode;
  Kovan_PC_RequestDepthWrite(mode != 1 && mode != 2);
  Kovan_PC_RequestBlendMode(mode == 1 ? kAdditivePreset : mode == 2 ? kAlphaPreset : kOpaquePreset);
}
