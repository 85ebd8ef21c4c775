#pragma once
// The rules of skinned drawing that do not need a device: which level of detail a
// distance picks, which parts a pass draws, how many primitives a part makes, and the
// bone palette as the skinning shader's constant registers (three per bone from c11, at
// most 80 bones).

#include <cstdint>

struct Kovan_RenderMaterial;
struct Kovan_PC_Model;

inline constexpr uint32_t kKovanSkinMaxBones = 80;
inline constexpr uint32_t kKovanSkinFirstBoneRegister = 11;

struct Kovan_PC_SkinPart {
  uint32_t m_uMaterialHash = 0;
  uint32_t m_uSecondMaterialHash = 0;
  uint32_t m_uIndexCount = 0;
  uint32_t m_uVisibilityIndex = 0;
  int32_t m_iShaderInteger = 0;
  uint32_t m_uBoneList = 0;
};

// Part `index` of the model as stored (a zeroed part past the count).
Kovan_PC_SkinPart Kovan_PC_Skin_GetPart(const Kovan_PC_Model& model, uint32_t index);
// Any part whose render material is blended (a blend mode and draw flag bit 0 clear).
bool Kovan_PC_Skin_HasBlendedPart(const Kovan_PC_Model& model);

// The level drawn at `distance` with the view's level-of-detail scale: from level 0, on to
// the next while (scale x distance) is not below its switch distance. `switchDistances[i]`
// is level i + 1's.
int32_t Kovan_PC_ChooseLodLevel(const float* switchDistances, int32_t coarserLevels, float distance, float scale);

enum class Kovan_PC_SkinPass { kColour, kDepthPrePass, kShadow };
// Whether a part of the material is drawn in the pass (a null material is drawn in all).
bool Kovan_PC_SkinPart_DrawsInPass(const Kovan_RenderMaterial* material, Kovan_PC_SkinPass pass, bool translucentPass);
// Triangles of a part: a list of index count / 3, or a strip of index count - 2.
uint32_t Kovan_PC_SkinPart_PrimitiveCount(bool triangleList, uint32_t indexCount);

// Fills three registers per bone: the palette matrix's first three columns as rows, the
// third register's z replaced by 1 - the bone's hide amount. `list` (null: bones in
// order) gives the palette index of each uploaded bone; `hide` may be null (no bone
// hidden). The result is the bones written, at most 80.
uint32_t Kovan_PC_Skin_BuildBoneRegisters(const float (*palette)[4][4], uint32_t paletteCount, const uint32_t* list,
                                          uint32_t count, const float* hide, float (*out)[4]);
// Uploads them to the device's vertex shader constants from c11; the bones written.
uint32_t Kovan_PC_Skin_UploadBones(const float (*palette)[4][4], uint32_t paletteCount, const uint32_t* list,
                                   uint32_t count, const float* hide);
