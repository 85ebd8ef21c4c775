/*
 * Owns the models in one function-local std::map, whose entries keep their addresses until the
 * clear.
 */
#include "engine/render/Kovan_PC_ModelStore.h"

#include "engine/render/Kovan_PC_Release.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

std::map<uint32_t, Kovan_PC_Model>& Store() {
  static std::map<uint32_t, Kovan_PC_Model> store;
  return store;
}

}  // namespace

Kovan_PC_Model* Kovan_PC_ModelCreate(uint32_t id) {
  auto [entry, added] = Store().try_emplace(id);
  // A duplicate id changes nothing in the stored model.
  if (!added) return nullptr;
  entry->second.m_uId = id;
  return &entry->second;
}

const Kovan_PC_Model* Kovan_PC_ModelFind(uint32_t id) {
  auto entry = Store().find(id);
  return entry != Store().end() ? &entry->second : nullptr;
}

void Kovan_PC_ModelClear() {
  // A model has no destructor that releases its buffers, so they go before the map does.
  for (auto& [id, model] : Store()) {
    Kovan_PC_Release(model.m_pxVertices);
    Kovan_PC_Release(model.m_pxIndices);
  }
  Store().clear();
}
