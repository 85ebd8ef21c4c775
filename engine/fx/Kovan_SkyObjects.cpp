/*
 * Keeps the sky's objects in a map sorted by id, holding plain pointers it never deletes, so an
 * object must be removed before it is destroyed.
 */
#include "engine/fx/Kovan_SkyObjects.h"

#include <map>

#include "engine/fx/Kovan_Sky.h"

namespace {

std::map<uint32_t, Kovan_SkyObject*>& Registry() {
  static std::map<uint32_t, Kovan_SkyObject*> registry;
  return registry;
}

}  // namespace

bool Kovan_SkyObjects_Add(uint32_t id, Kovan_SkyObject* object) {
  return object != nullptr && Registry().emplace(id, object).second;
}

void Kovan_SkyObjects_Remove(uint32_t id) { Registry().erase(id); }

void Kovan_SkyObjects_Clear() { Registry().clear(); }

int32_t Kovan_SkyObjects_Count() { return static_cast<int32_t>(Registry().size()); }

void Kovan_SkyObjects_DrawAll() {
  const float(&tint)[3] = Kovan_Sky_Get().m_afObjectTint;
  for (const bool secondPass : {false, true}) {
    // DrawInSky must not remove its own object: erasing the current entry breaks this loop.
    for (const auto& [id, object] : Registry()) object->DrawInSky(tint, secondPass);
  }
}
