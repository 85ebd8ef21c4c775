/*
 * Looks up templates and hierarchies by a 32-bit hash of their name and creates a missing one on
 * request. Only the hash reaches the maps, so two names with the same hash share one entry.
 * Templates are stored directly in their map, while hierarchies sit behind an owning pointer that
 * callers receive unwrapped.
 */
#include "engine/anim/Kovan_Animation_Registry.h"

#include "engine/core/Kovan_Hash.h"

Kovan_Animation_Template* Kovan_Animation_Registry::GetOrCreateTemplate(const char* name, bool* created) {
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  *created = false;
  if (Kovan_Animation_Template* found = m_xTemplates.Find(hash)) return found;
  // A null return with *created false means the insertion failed; a found entry also leaves it
  // false but comes back non-null.
  Kovan_Animation_Template* made = m_xTemplates.Insert(hash);
  *created = made != nullptr;
  return made;
}

Kovan_Animation_Template* Kovan_Animation_Registry::FindTemplate(uint32_t nameHash) {
  return m_xTemplates.Find(nameHash, true);
}

Kovan_Animation_Hierarchy* Kovan_Animation_Registry::GetOrCreateHierarchy(const char* name, bool* created) {
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  *created = false;
  if (std::unique_ptr<Kovan_Animation_Hierarchy>* found = m_xHierarchies.Find(hash)) return found->get();
  std::unique_ptr<Kovan_Animation_Hierarchy>* slot = m_xHierarchies.Insert(hash, Kovan_Animation_Hierarchy::Create());
  if (slot == nullptr) return nullptr;
  *created = true;
  return slot->get();
}

Kovan_Animation_Hierarchy* Kovan_Animation_Registry::FindHierarchyByName(const char* name) {
  return FindHierarchy(Kovan_Hash_NameNoCase(name));
}

Kovan_Animation_Hierarchy* Kovan_Animation_Registry::FindHierarchy(uint32_t nameHash) {
  std::unique_ptr<Kovan_Animation_Hierarchy>* found = m_xHierarchies.Find(nameHash);
  return found != nullptr ? found->get() : nullptr;
}

void Kovan_Animation_Registry::Clear() {
  m_xHierarchies.Clear();
  m_xTemplates.Clear();
}

Kovan_Animation_Registry& Kovan_Animation_GetRegistry() {
  // Built on the first call, then shared by every caller.
  static Kovan_Animation_Registry registry;
  return registry;
}
