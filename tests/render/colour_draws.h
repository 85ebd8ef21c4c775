#pragma once
// The logged draws that drew colour: opaque objects also draw into the scene set's
// G-buffer textures, and tests about what an object draws leave those out.

#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "platform/gfx/Kovan_D3D9Control.h"

inline bool IsGBufferDraw(const Kovan_GfxDrawRecord& draw) {
  const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
  if (set == nullptr || draw.renderTargets[0] == nullptr) return false;
  for (uint32_t target : {kKovanGBufferNormalDepthTarget, kKovanGBufferAlbedoTarget})
    if (target < set->m_uTargetCount && draw.renderTargets[0] == set->m_apxSurfaces[target]) return true;
  return false;
}

inline std::vector<const Kovan_GfxDrawRecord*> ColourDraws() {
  std::vector<const Kovan_GfxDrawRecord*> colour;
  for (const Kovan_GfxDrawRecord* draw : Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw))
    if (!IsGBufferDraw(*draw)) colour.push_back(draw);
  return colour;
}
