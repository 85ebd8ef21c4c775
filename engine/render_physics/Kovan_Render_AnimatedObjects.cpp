/*
 * Adapts the renderer's plain float arrays and function table to
 * Kovan_Animation_HierarchyInstance. Kovan_Render_AddAnimatedInstanceFunctions puts the local
 * helpers and captureless lambdas into the caller's table; later calls arrive with an instance
 * pointer and go on to the instance or to its Play() object. No state is kept here between calls,
 * and the entries that take an instance dereference it at once, so it must be a live one.
 */
#include "engine/render_physics/Kovan_Render_AnimatedObjects.h"

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"

namespace {

using Instance = Kovan_Animation_HierarchyInstance;

// Slot 0 is the hierarchy that counts as the object's model, here and in bindModel; an id of 0
// means that the slot is empty.
uint32_t ModelId(const Instance* instance) {
  const Kovan_Animation_Hierarchy* model = instance->GetHierarchy(0);
  return model != nullptr ? model->m_uNameHash : 0;
}

// The arrays are written only on success, so after false the caller still has its old values in
// them.
bool RootTransform(Instance* instance, float offset[3], float rotation[3][3]) {
  Kovan_Vector3 position;
  Kovan_Quaternion turn;
  if (!instance->Play().GetRootTransform(&position, &turn)) return false;
  offset[0] = position.x, offset[1] = position.y, offset[2] = position.z;
  const Kovan_Matrix33 matrix = turn.ToMatrix33();
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) rotation[row][column] = matrix.m[row][column];
  return true;
}

Kovan_Matrix33 Matrix(const float orientation[3][3]) {
  Kovan_Matrix33 matrix;
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) matrix.m[row][column] = orientation[row][column];
  return matrix;
}

// Follows the same rule as RootTransform: a marker that gives no transform leaves position and
// orientation untouched.
bool MarkerTransform(Instance* instance, uint32_t markerHash, float position[3], float orientation[3][3], int32_t tag) {
  Kovan_Vector3 at;
  Kovan_Matrix33 turn;
  if (!instance->GetMarkerTransform(markerHash, &at, &turn, true, tag)) return false;
  position[0] = at.x, position[1] = at.y, position[2] = at.z;
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) orientation[row][column] = turn.m[row][column];
  return true;
}

}  // namespace

void Kovan_Render_AddAnimatedInstanceFunctions(Kovan_Render_AnimatedFunctions& functions) {
  functions.create = [](uint32_t modelId) -> Instance* { return new Instance(modelId); };
  functions.modelId = ModelId;
  // Success is read back from slot 0 after the call, so true means a hierarchy is really there.
  functions.bindModel = [](Instance* instance, uint32_t modelId) {
    instance->SetHierarchy(modelId, 0);
    return instance->GetHierarchy(0) != nullptr;
  };
  functions.play = [](Instance* instance, uint32_t animation, uint32_t flags, float blend, float offset) {
    instance->Play().Play(animation, flags, blend, offset);
  };
  // The table passes flags and blend before the range, while PlayRange takes the range first; all
  // four are numbers, so a wrong order would still compile.
  functions.playRange = [](Instance* instance, uint32_t animation, uint32_t flags, float blend, float from, float to) {
    instance->Play().PlayRange(animation, from, to, flags, blend);
  };
  functions.setTimeScale = [](Instance* instance, float scale) { instance->Play().SetSpeed(scale); };
  functions.rootTransform = RootTransform;
  functions.rayCast = [](Instance* instance, const float position[3], const float orientation[3][3], bool followRoot,
                         const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result) {
    // The root moves the parts away from the bounds of the last draw.
    if (followRoot) instance->UpdatePartBounds();
    // The pose tested is the caller's, not the instance's own m_xPosition. The result is
    // dereferenced and must not be null.
    return instance->RayCast({position[0], position[1], position[2]}, Matrix(orientation), ray, *result);
  };
  functions.markerTransform = MarkerTransform;
  functions.worldPosition = [](const Instance* instance, float position[3]) {
    position[0] = instance->m_xPosition.x, position[1] = instance->m_xPosition.y, position[2] = instance->m_xPosition.z;
  };
}
