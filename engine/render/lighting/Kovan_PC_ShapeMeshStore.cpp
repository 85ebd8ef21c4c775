/*
 * Keeps static shape meshes in one store and picks the level of detail to draw by walking the
 * links between them.
 */
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"

#include <bit>

#include "engine/render/lighting/Kovan_PC_MeshStore.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

Kovan_PC_MeshStore<Kovan_PC_ShapeMesh>& Store() {
  static Kovan_PC_MeshStore<Kovan_PC_ShapeMesh> store;
  return store;
}

}  // namespace

Kovan_PC_ShapeMesh* Kovan_PC_ShapeRenderData_FindOrAdd(uint32_t shapeId) {
  Kovan_PC_ShapeMesh* entry = Store().Add(shapeId);
  if (entry != nullptr) entry->m_uShapeId = shapeId;
  return entry;
}

const Kovan_PC_ShapeMesh* Kovan_PC_ShapeMeshFind(uint32_t shapeId) { return Store().Find(shapeId); }

int32_t Kovan_PC_ShapeMeshCount() { return Store().Count(); }

void Kovan_PC_ShapeMeshClear() { Store().Clear(); }

float Kovan_PC_ShapeMesh_SwitchDistance(const Kovan_PC_ShapeMesh& level) {
  return std::bit_cast<float>(level.m_uFurtherWord);
}

const Kovan_PC_ShapeMesh& Kovan_PC_ShapeMesh_SelectLevel(const Kovan_PC_ShapeMesh& first, float distance,
                                                         float scale) {
  const Kovan_PC_ShapeMesh* level = &first;
  const float scaled = scale * distance;
  // Each step tests the next level's switch distance, not the current one's. With scale 2,
  // distance 8 and next levels at 10 and 30, the scaled 16 passes 10 and stops before 30, giving
  // the second level. Equality moves on to the coarser level.
  for (int32_t step = 1; step < kKovanShapeMaxLevels && level->m_pxLinked != nullptr &&
                         !(scaled < Kovan_PC_ShapeMesh_SwitchDistance(*level->m_pxLinked));
       ++step)
    level = level->m_pxLinked;
  return *level;
}
