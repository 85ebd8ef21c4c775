#include "engine/render/lighting/Kovan_PC_NamedMeshStore.h"

#include <map>

#include "engine/render/Kovan_PC_Release.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

std::map<uint32_t, Kovan_PC_NamedMesh>& Store() {
  static std::map<uint32_t, Kovan_PC_NamedMesh> store;
  return store;
}

}  // namespace

Kovan_PC_NamedMesh* Kovan_PC_HierarchyRenderData_FindOrAdd(uint32_t nameHash) {
  auto [entry, added] = Store().try_emplace(nameHash);
  if (!added) return nullptr;
  entry->second.m_uNameHash = nameHash;
  return &entry->second;
}

const Kovan_PC_NamedMesh* Kovan_PC_NamedMeshFind(uint32_t nameHash) {
  auto entry = Store().find(nameHash);
  return entry != Store().end() ? &entry->second : nullptr;
}

void Kovan_PC_NamedMeshClear() {
  for (auto& [hash, mesh] : Store()) {
    Kovan_PC_Release(mesh.m_pxVertices);
    Kovan_PC_Release(mesh.m_pxIndices);
  }
  Store().clear();
}
