/*
 * Answers the collision code's material questions from the renderer's tables. One stateless source
 * object is registered by pointer; each query looks its material up and turns the mode or flags
 * into face bits, with 0 for a material that isn't found.
 */
#include "engine/render_physics/Kovan_Render_PhysicsMaterials.h"

#include "engine/physics/collision/Kovan_Physics_MaterialSource.h"
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_UvAnimation.h"

namespace {

class RenderMaterialSource : public Kovan_Physics_MaterialSource {
 public:
  uint16_t GetRenderMaterialFaceBits(uint32_t surfaceHash) const override {
    const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(surfaceHash, true);
    if (material == nullptr) return 0;
    // Face bits come from both the mode and the UV animation's flags.
    return Kovan_Physics_FaceBitsFromRenderMaterial(static_cast<uint32_t>(material->m_iMode),
                                                    Kovan_Render_EvaluateUvFlags(material->m_uAnimationId, nullptr, 0));
  }
  uint16_t GetMaterialFaceBits(int32_t materialId) const override {
    const Kovan_Material* material = Kovan_Material_Get(materialId);
    return material != nullptr ? Kovan_Physics_FaceBitsFromMaterialFlags(Kovan_Material_GetFlags(*material)) : 0;
  }
  int16_t IdFromLevelIndex(int32_t levelIndex) const override {
    return static_cast<int16_t>(Kovan_Material_IdFromLevelIndex(levelIndex));
  }
};

// Static lifetime keeps the registered pointer valid until removal.
const RenderMaterialSource g_xSource;

}  // namespace

void Kovan_Render_InstallPhysicsMaterials() { Kovan_Physics_SetMaterialSource(&g_xSource); }

void Kovan_Render_RemovePhysicsMaterials() {
  // Clears the slot only while it still holds this source, so one installed later by other code
  // stays.
  if (Kovan_Physics_GetMaterialSource() == &g_xSource) Kovan_Physics_SetMaterialSource(nullptr);
}
