/*
 * Requests the material's textures through the render-state layer, then passes the effect the
 * matching flags and offset by uncached name lookup.
 */
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"

void Kovan_PC_Effect::SetMaterialTextures(int32_t materialId) {
  const bool dualTexture = Kovan_Material_HasTexture1(materialId);
  const bool dualNormal = Kovan_Material_HasTexture3(materialId);
  const int32_t texture = Kovan_Material_GetTexture(materialId, 0);
  const int32_t normal = Kovan_Material_GetTexture2(materialId, 0);
  Kovan_PC_RequestTexture(0, texture);
  Kovan_PC_RequestTexture(1, dualTexture ? Kovan_Material_GetTexture(materialId, 1) : texture);
  Kovan_PC_RequestTexture(2, normal);
  Kovan_PC_RequestTexture(3, dualNormal ? Kovan_Material_GetTexture2(materialId, 1) : normal);
  SetBool("g_bDualPassTexture", dualTexture);
  SetBool("g_bDualPassNormalMap", dualNormal);
  float offset[2] = {0.0f, 0.0f};
  // The zeros are written again on failure, so a half-filled offset does not reach the effect; the
  // scale half of the vector stays 1, 1.
  if (!Kovan_Material_EvaluateProperty(materialId, nullptr, offset)) offset[0] = offset[1] = 0.0f;
  SetVector("g_xTextureCoordOffsetAndScale", D3DXVECTOR4{offset[0], offset[1], 1.0f, 1.0f});
}
