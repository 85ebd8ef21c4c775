/*
 * Fills the renderer's function table with captureless lambdas that forward to an animation
 * instance, so the renderer can create, bind and play one without knowing its type.
 */
#include "engine/render/physics/Kovan_Render_AnimatedObjects.h"

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"

namespace {

using Instance = Kovan_Animation_HierarchyInstance;

uint32_t ModelId(const Instance* instance) {
  const Kovan_Animation_Hierarchy* model = instance->GetHierarchy(0);
  return model != nullptr ? model->m_uNameHash : 0;
}

}  // namespace

void Kovan_Render_AddAnimationPlays(Kovan_Render_AnimatedFunctions& functions) {
  functions.create = [](uint32_t modelId) -> Instance* { return new Instance(modelId); };
  functions.modelId = ModelId;
  // Success is judged by looking the hierarchy up again after setting it, in slot 0, the slot
  // ModelId reads too.
  functions.bindModel = [](Instance* instance, uint32_t modelId) {
    instance->SetHierarchy(modelId, 0);
    return instance->GetHierarchy(0) != nullptr;
  };
  // The table passes blend before offset, as the player does, but playRange below must reorder:
  // the player takes from and to ahead of flags and blend.
  functions.play = [](Instance* instance, uint32_t animation, uint32_t flags, float blend, float offset) {
    instance->Play().Play(animation, flags, blend, offset);
  };
  functions.playRange = [](Instance* instance, uint32_t animation, uint32_t flags, float blend, float from, float to) {
    instance->Play().PlayRange(animation, from, to, flags, blend);
  };
  // Play() is reached through a non-const instance, hence the cast, though this entry merely asks
  // for the current animation.
  functions.currentAnimation = [](const Instance* instance) {
    return const_cast<Instance*>(instance)->Play().GetCurrentAnimation();
  };
  functions.setTimeScale = [](Instance* instance, float scale) { instance->Play().SetSpeed(scale); };
}
