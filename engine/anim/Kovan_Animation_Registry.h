#pragma once
// Kovan_Animation_Registry: the loaded skeletons and animations by name hash. Filled
// by the chunk loaders, emptied on engine reset and shutdown; instances and players
// hold plain pointers into it, which stay valid until it is cleared.

#include <cstdint>
#include <memory>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_Template.h"
#include "engine/core/containers/Kovan_TreeMap.h"

class Kovan_Animation_Registry {
 public:
  // The template of the name, inserted empty when absent; *created tells which.
  Kovan_Animation_Template* GetOrCreateTemplate(const char* name, bool* created);
  Kovan_Animation_Template* FindTemplate(uint32_t nameHash);
  // The hierarchy of the name, created empty when absent; *created tells which.
  Kovan_Animation_Hierarchy* GetOrCreateHierarchy(const char* name, bool* created);
  Kovan_Animation_Hierarchy* FindHierarchyByName(const char* name);
  Kovan_Animation_Hierarchy* FindHierarchy(uint32_t nameHash);
  // Drops what a refused chunk left half-built.
  void RemoveTemplate(uint32_t nameHash) { m_xTemplates.Erase(nameHash); }
  void RemoveHierarchy(uint32_t nameHash) { m_xHierarchies.Erase(nameHash); }
  void Clear();

  int32_t GetTemplateCount() const { return m_xTemplates.Count(); }
  int32_t GetHierarchyCount() const { return m_xHierarchies.Count(); }

 private:
  Kovan_TreeMap<Kovan_Animation_Template> m_xTemplates;
  Kovan_TreeMap<std::unique_ptr<Kovan_Animation_Hierarchy>> m_xHierarchies;
};

Kovan_Animation_Registry& Kovan_Animation_GetRegistry();
