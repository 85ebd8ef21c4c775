/*
 * Works out what to draw for a skinned model from its part records and materials, and packs its
 * bone matrices into shader registers. The level, pass and primitive-count rules depend on their
 * arguments alone; only the bone upload touches the device.
 */
#include "engine/render/Kovan_PC_SkinDraw.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "platform/gfx/Kovan_D3D9Device.h"

Kovan_PC_SkinPart Kovan_PC_Skin_GetPart(const Kovan_PC_Model& model, uint32_t index) {
  Kovan_PC_SkinPart part;
  if (index >= model.PartCount()) return part;
  const uint8_t* record = model.m_auParts.data() + size_t{index} * kKovanModelPartBytes;
  uint32_t words[6];
  // Copied rather than cast, because a byte array promises no alignment for 32-bit words. The
  // order of the six words must match the struct's fields.
  std::memcpy(words, record, sizeof(words));
  part = {words[0], words[1], words[2], words[3], static_cast<int32_t>(words[4]), words[5]};
  return part;
}

bool Kovan_PC_Skin_HasBlendedPart(const Kovan_PC_Model& model) {
  for (uint32_t i = 0; i < model.PartCount(); ++i) {
    const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(Kovan_PC_Skin_GetPart(model, i).m_uMaterialHash, true);
    // A hash with no material found counts as not blended.
    if (material != nullptr && material->IsBlended()) return true;
  }
  return false;
}

int32_t Kovan_PC_ChooseLodLevel(const float* switchDistances, int32_t coarserLevels, float distance, float scale) {
  // With switches at 10 and 20, scale 0.5 and distance 30, the scaled 15 passes 10 but not 20 and
  // gives level 1. A scaled distance of exactly 10 also gives 1.
  int32_t level = 0;
  while (level < coarserLevels && !(scale * distance < switchDistances[level])) ++level;
  return level;
}

bool Kovan_PC_SkinPart_DrawsInPass(const Kovan_RenderMaterial* material, Kovan_PC_SkinPass pass, bool translucentPass) {
  if (material == nullptr) return true;
  // The shadow pass ignores blending and `translucentPass`.
  if (pass == Kovan_PC_SkinPass::kShadow) return !material->TestModeOne();
  if (material->TestModeTwo() || material->IsBlended() != translucentPass) return false;
  return pass != Kovan_PC_SkinPass::kDepthPrePass || (material->m_uDrawFlags & 2) != 0;
}

uint32_t Kovan_PC_SkinPart_PrimitiveCount(bool triangleList, uint32_t indexCount) {
  if (triangleList) return indexCount / 3;
  // Guarded because 1 - 2 would wrap to a huge unsigned count.
  return indexCount >= 2 ? indexCount - 2 : 0;
}

uint32_t Kovan_PC_Skin_BuildBoneRegisters(const float (*palette)[4][4], uint32_t paletteCount, const uint32_t* list,
                                          uint32_t count, const float* hide, float (*out)[4]) {
  const uint32_t bones = std::min(count, kKovanSkinMaxBones);
  for (uint32_t k = 0; k < bones; ++k) {
    const uint32_t bone = list != nullptr ? list[k] : k;
    float (*registers)[4] = out + 3 * k;
    for (uint32_t column = 0; column < 3; ++column) {
      // A palette index past the count writes zeros, leaving just the 1 set below.
      for (uint32_t row = 0; row < 4; ++row) registers[column][row] = bone < paletteCount ? palette[bone][row][column] : 0.0f;
    }
    const float hidden = hide != nullptr && bone < paletteCount ? hide[bone] : 0.0f;
    registers[2][2] = 1.0f - hidden;
  }
  return bones;
}

uint32_t Kovan_PC_Skin_UploadBones(const float (*palette)[4][4], uint32_t paletteCount, const uint32_t* list,
                                   uint32_t count, const float* hide) {
  // Room for 80 bones, which fill c11 to c250.
  float registers[kKovanSkinMaxBones * 3][4];
  const uint32_t bones = Kovan_PC_Skin_BuildBoneRegisters(palette, paletteCount, list, count, hide, registers);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device != nullptr && bones > 0)
    device->SetVertexShaderConstantF(kKovanSkinFirstBoneRegister, &registers[0][0], bones * 3);
  return bones;
}
