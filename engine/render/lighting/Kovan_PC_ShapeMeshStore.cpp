#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"

#include <bit>

#include "engine/render/Kovan_PC_Release.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

std::map<uint32_t, Kovan_PC_ShapeMesh>& Store() {
  static std::map<uint32_t, Kovan_PC_ShapeMesh> store;
  return store;
}

}  // namespace

Kovan_PC_ShapeMesh* Kovan_PC_ShapeRenderData_FindOrAdd(uint32_t shapeId) {
  auto [entry, added] = Store().try_emplace(shapeId);
  if (!added) return nullptr;
  entry->second.m_uShapeId = shapeId;
  return &entry->second;
}

const Kovan_PC_ShapeMesh* Kovan_PC_ShapeMeshFind(uint32_t shapeId) {
  auto entry = Store().find(shapeId);
  return entry != Store().end() ? &entry->second : nullptr;
}

int32_t Kovan_PC_ShapeMeshCount() { return static_cast<int32_t>(Store().size()); }

void Kovan_PC_ShapeMeshClear() {
  for (auto& [id, mesh] : Store()) {
    Kovan_PC_Release(mesh.m_pxVertices);
    Kovan_PC_Release(mesh.m_pxIndices);
  }
  Store().clear();
}

float Kovan_PC_ShapeMesh_SwitchDistance(const Kovan_PC_ShapeMesh& level) {
  return std::bit_cast<float>(level.m_uFurtherWord);
}

const Kovan_PC_ShapeMesh& Kovan_PC_ShapeMesh_SelectLevel(const Kovan_PC_ShapeMesh& first, float distance,
                                                         float scale) {
  const Kovan_PC_ShapeMesh* level = &first;
  const float scaled = scale * distance;
  for (int32_t step = 1; step < kKovanShapeMaxLevels && level->m_pxLinked != nullptr &&
                         !(scaled < Kovan_PC_ShapeMesh_SwitchDistance(*level->m_pxLinked));
       ++step)
    level = level->m_pxLinked;
  return *level;
}
