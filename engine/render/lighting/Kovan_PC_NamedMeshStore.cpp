/*
 * Holds the single mesh store for hierarchies and forwards to it. A new entry gets its name hash
 * here and is otherwise empty for the loader to fill; a refused add returns null and changes
 * nothing.
 */
#include "engine/render/lighting/Kovan_PC_NamedMeshStore.h"

#include "engine/render/lighting/Kovan_PC_MeshStore.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

Kovan_PC_MeshStore<Kovan_PC_NamedMesh>& Store() {
  static Kovan_PC_MeshStore<Kovan_PC_NamedMesh> store;
  return store;
}

}  // namespace

Kovan_PC_NamedMesh* Kovan_PC_HierarchyRenderData_FindOrAdd(uint32_t nameHash) {
  Kovan_PC_NamedMesh* entry = Store().Add(nameHash);
  if (entry != nullptr) entry->m_uNameHash = nameHash;
  return entry;
}

const Kovan_PC_NamedMesh* Kovan_PC_NamedMeshFind(uint32_t nameHash) { return Store().Find(nameHash); }

void Kovan_PC_NamedMeshClear() { Store().Clear(); }
