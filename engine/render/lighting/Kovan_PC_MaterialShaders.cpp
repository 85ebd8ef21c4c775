/*
 * Turns compiled pixel shader code into cached entries and sets the device up to draw with them.
 * Adding an entry creates the shader and reads which stage each known sampler sits on; applying a
 * material pair later finds that entry by its word, binds its shader, requests the first texture
 * and chooses blending and depth writes. The routine registered here draws the simplest such
 * shader on the software device and on a graphics card. The cache is shared state that owns its
 * shaders, so pointers to its entries hold until it is cleared.
 */
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"

#include <map>
#include <string>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxGlsl.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

constexpr DWORD kMaterialSamplers = 16;
constexpr uint32_t kDrawFlagOpaque = 0x10;
constexpr int32_t kMaterialLayerStage = 1;

// The samplers' names in the shaders, slot by slot (albedo .. normal detail), layer 1 then 2.
const char* const kSamplerNames[kKovanMaterialSamplerCount] = {"g_xAlbedoSampler",
                                                               "g_xAlbedo2Sampler",
                                                               "g_xNormalMapSampler",
                                                               "g_xNormalMap2Sampler",
                                                               "g_xSpecularMapSampler",
                                                               "g_xSpecularMap2Sampler",
                                                               "g_xTransparencyMapSampler",
                                                               "g_xTransparencyMap2Sampler",
                                                               "g_xSelfIlluminationMapSampler",
                                                               "g_xSelfIlluminationMap2Sampler",
                                                               "g_xEnvironmentMapSampler",
                                                               "g_xEnvironmentMap2Sampler",
                                                               "g_xReflectivityMaskSampler",
                                                               "g_xReflectivityMask2Sampler",
                                                               "g_xParallaxMapSampler",
                                                               "g_xParallaxMap2Sampler",
                                                               "g_xAlbedoDetailMapSampler",
                                                               "g_xAlbedoDetailMap2Sampler",
                                                               "g_xNormalDetailMapSampler",
                                                               "g_xNormalDetailMap2Sampler"};

// The stage of each named sampler the code's table holds (the others stay -1); a stage
// past the device's pixel samplers counts as none.
void ReadSamplers(const void* code, int32_t stages[kKovanMaterialSamplerCount]) {
  std::vector<Kovan_GfxShaderSampler> table;
  // On null code or an unreadable table the array is left as the caller made it, so the entry's -1
  // defaults stand.
  if (code == nullptr || !Kovan_GfxShaderForm_ReadSamplers(static_cast<const DWORD*>(code), &table)) return;
  for (const Kovan_GfxShaderSampler& sampler : table) {
    if (sampler.stage >= kMaterialSamplers) continue;
    // The name's position is the sampler's index, so the order of kSamplerNames must follow 2s +
    // l. For example, g_xSpecularMap2Sampler is slot 2 of layer 1 and lands at 2 * 2 + 1 = 5. A
    // name not in the list is passed over.
    for (int32_t index = 0; index < kKovanMaterialSamplerCount; ++index)
      if (sampler.name == kSamplerNames[index]) stages[index] = static_cast<int32_t>(sampler.stage);
  }
}

std::map<uint32_t, Kovan_PC_MaterialShader>& Cache() {
  static std::map<uint32_t, Kovan_PC_MaterialShader> s_xCache;
  return s_xCache;
}

// The sampled texel is the whole result: neither light nor vertex colour enters it.
void MaterialLayer(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Kovan_Gfx_Sample(pipeline, kMaterialLayerStage, in.texcoord[0][0], in.texcoord[0][1], out);
}

}  // namespace

void Kovan_PC_MaterialShaders_RegisterRoutines() {
  // Both forms are registered under one name and sample the same stage at the same coordinate; a
  // change to MaterialLayer needs the same change in the shader text below, or the two devices
  // draw differently.
  Kovan_Gfx_RegisterPixelRoutine(kKovanMaterialLayerRoutine, MaterialLayer);
  // The same on a graphics card (Kovan_GfxGlsl.h).
  Kovan_Gfx_RegisterPixelGlsl(kKovanMaterialLayerRoutine, "  kOut = texture(kSampler" +
                                                              std::to_string(kMaterialLayerStage) +
                                                              ", kTexcoord[0].xy);");
}

// Without code, without a device or when creation fails, an entry is still added, with a null
// shader and every sampler at -1. Null is therefore the answer for a word already present, not for
// a shader that could not be made.
Kovan_PC_MaterialShader* Kovan_PC_MaterialShaderCache_Add(uint32_t word, const void* code) {
  IDirect3DPixelShader9* shader = nullptr;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (code != nullptr && device != nullptr &&
      FAILED(device->CreatePixelShader(static_cast<const DWORD*>(code), &shader))) {
    shader = nullptr;
  }
  Kovan_PC_MaterialShader made;
  made.m_uWord = word;
  made.m_pxShader = shader;
  if (shader != nullptr) ReadSamplers(code, made.m_aiSamplers);
  auto [entry, inserted] = Cache().try_emplace(word, made);
  // try_emplace leaves the older entry as it was, so the shader just created has no owner and must
  // be released here, or it would leak.
  if (!inserted) {
    if (shader != nullptr) shader->Release();
    return nullptr;
  }
  // Map nodes do not move when other words are added, so the caller may keep this pointer until
  // the cache is cleared.
  return &entry->second;
}

const Kovan_PC_MaterialShader* Kovan_PC_MaterialShaderCache_Find(uint32_t word) {
  const auto found = Cache().find(word);
  return found != Cache().end() ? &found->second : nullptr;
}

uint32_t Kovan_PC_MaterialShaderCache_Count() { return static_cast<uint32_t>(Cache().size()); }

void Kovan_PC_MaterialShaderCache_Clear() {
  // Entries made without a shader hold null and are skipped. The releases must come before the map
  // is emptied, since it holds the pointers.
  for (auto& [word, entry] : Cache())
    if (entry.m_pxShader != nullptr) entry.m_pxShader->Release();
  Cache().clear();
}

void Kovan_PC_ApplyMaterialPair(uint32_t word, const Kovan_RenderMaterial* material,
                                const Kovan_RenderMaterial*, Kovan_Animation_HierarchyInstance*) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  const Kovan_PC_MaterialShader* entry = Kovan_PC_MaterialShaderCache_Find(word);
  if (entry != nullptr && entry->m_pxShader != nullptr) device->SetPixelShader(entry->m_pxShader);
  // Stage 1 is where the material layer routine samples. With a null material no texture is
  // requested, and the blending below falls back to opaque.
  if (material != nullptr) Kovan_PC_RequestTexture(kMaterialLayerStage, material->m_aiTextureSlots[0]);
  Kovan_PC_ApplyMaterialBlend(material);
}

void Kovan_PC_ApplyMaterialBlend(const Kovan_RenderMaterial* material) {
  int32_t mode = material != nullptr ? material->m_iBlendMode : 0;
  // The opaque flag overrides the blend mode: a material with mode 1 and draw flags 0x30 has bit
  // 0x10 set, so it ends as mode 0 and writes depth.
  if (material != nullptr && (material->m_uDrawFlags & kDrawFlagOpaque) != 0) mode = 0;
  if (mode == 1 || mode == 2) {
    // Blended surfaces leave the depth buffer alone so that they do not hide what is drawn behind
    // them later. Both branches set both states, so nothing carries over from the material before.
    Kovan_PC_RequestDepthWrite(false);
    Kovan_PC_RequestBlendMode(mode == 1 ? 5 : 1);
    return;
  }
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_RequestBlendMode(0);
}

void Kovan_PC_BindMaterialLookup(bool) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  for (DWORD sampler = 0; sampler < kMaterialSamplers; ++sampler) {
    device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  }
  // The filters above are set even when there is no lookup texture; in that case stage 0 keeps its
  // texture and addressing.
  IDirect3DTexture9* lookup = Kovan_PC_GetMaterialLookupTexture();
  if (lookup == nullptr) return;
  device->SetTexture(0, lookup);
  // The texture was set on the device directly, past the slot tracking, so the slot recorded for
  // stage 0 no longer describes what is bound. Without this mark a later request for that same
  // slot could be taken as already met.
  Kovan_PC_GetRenderStates().m_aiTextureSlot[0] = Kovan_PC_TextureStale;
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}
