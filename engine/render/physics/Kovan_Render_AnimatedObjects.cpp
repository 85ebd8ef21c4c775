#include "engine/render/physics/Kovan_Render_AnimatedObjects.h"

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"

namespace {

using Instance = Kovan_Animation_HierarchyInstance;

uint32_t RootOwnerId(const Instance* instance) {
  while (instance->m_pxParent != nullptr) instance = instance->m_pxParent;
  return instance->m_uOwnerEntity;
}

uint32_t ModelId(const Instance* instance) {
  const Kovan_Animation_Hierarchy* model = instance->GetHierarchy(0);
  return model != nullptr ? model->m_uNameHash : 0;
}

void Update(Instance* instance, const float position[3], const float orientation[3][3], float timeStep,
            uint32_t drawFlags) {
  Kovan_Matrix33 rotation;
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) rotation.m[row][column] = orientation[row][column];
  instance->Update({position[0], position[1], position[2]}, rotation, timeStep, drawFlags);
}

Kovan_Render_AnimatedFunctions Functions() {
  Kovan_Render_AnimatedFunctions functions;
  functions.destroy = [](Instance* instance) { delete instance; };
  functions.setParent = [](Instance* instance, Instance* parent) { instance->m_pxParent = parent; };
  functions.rootOwnerId = RootOwnerId;
  functions.setColour = [](Instance* instance, float red, float green, float blue) {
    instance->SetColour(red, green, blue, true);
  };
  functions.setAlpha = [](Instance* instance, float alpha) { instance->SetAlpha(alpha, true); };
  functions.update = Update;
  functions.create = [](uint32_t modelId) -> Instance* { return new Instance(modelId); };
  functions.modelId = ModelId;
  functions.bindModel = [](Instance* instance, uint32_t modelId) {
    instance->SetHierarchy(modelId, 0);
    return instance->GetHierarchy(0) != nullptr;
  };
  functions.play = [](Instance* instance, uint32_t animation, uint32_t flags, float blend, float offset) {
    instance->Play().Play(animation, flags, blend, offset);
  };
  functions.playRange = [](Instance* instance, uint32_t animation, uint32_t flags, float blend, float from, float to) {
    instance->Play().PlayRange(animation, from, to, flags, blend);
  };
  functions.currentAnimation = [](const Instance* instance) {
    return const_cast<Instance*>(instance)->Play().GetCurrentAnimation();
  };
  functions.setTimeScale = [](Instance* instance, float scale) { instance->Play().SetSpeed(scale); };
  return functions;
}

}  // namespace

void Kovan_Render_InstallAnimatedObjects() { Kovan_Render_SetAnimatedFunctions(Functions()); }

void Kovan_Render_RemoveAnimatedObjects() { Kovan_Render_SetAnimatedFunctions({}); }
