/*
 * Keeps the level's module collections in a map, remembers the current one by its hash, and routes
 * loaders to a module set that can be replaced. Kovan_EnvModuleSet_Get picks the installed set if
 * there is one and otherwise the built-in default, which stores the tree it is given. Clearing
 * empties the map, the current mark and the default set together.
 */
#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"

namespace {

// What the loaders hand to the module set when no renderer installed its own.
class DefaultModuleSet : public Kovan_EnvModuleSet {
 public:
  void Bind(Kovan_EnvModuleCollection& collection) override {
    m_uModuleCount = collection.m_axModules.size();
  }
  void SetModulePoint(uint32_t, const Kovan_Vector3&) override {}
  bool HasTree() const override { return m_bHasTree; }
  void SetTree(Kovan_Collision_AabbTree tree, std::vector<uint32_t> leafModules) override {
    m_xTree = std::move(tree);
    m_auLeafModules = std::move(leafModules);
    m_bHasTree = true;
  }
  void Clear() {
    m_xTree.Clear();
    m_auLeafModules.clear();
    m_bHasTree = false;
    m_uModuleCount = 0;
  }

  Kovan_Collision_AabbTree m_xTree;
  std::vector<uint32_t> m_auLeafModules;
  bool m_bHasTree = false;
  size_t m_uModuleCount = 0;
};

DefaultModuleSet g_xDefaultSet;
Kovan_EnvModuleSet* g_pxInstalledSet = nullptr;
Kovan_TreeMap<Kovan_EnvModuleCollection> g_xCollections;
uint32_t g_uCurrentHash = 0;
bool g_bHasCurrent = false;

}  // namespace

// The pointer is borrowed, so the set must outlive its installation. Nothing the previous set was
// given is handed on to the new one.
void Kovan_EnvModuleSet_Install(Kovan_EnvModuleSet* set) { g_pxInstalledSet = set; }

Kovan_EnvModuleSet& Kovan_EnvModuleSet_Get() {
  return g_pxInstalledSet != nullptr ? *g_pxInstalledSet : static_cast<Kovan_EnvModuleSet&>(g_xDefaultSet);
}

const Kovan_Collision_AabbTree& Kovan_EnvModuleSet_GetDefaultTree() { return g_xDefaultSet.m_xTree; }

const std::vector<uint32_t>& Kovan_EnvModuleSet_GetDefaultLeafModules() {
  return g_xDefaultSet.m_auLeafModules;
}

Kovan_EnvModuleCollection* Kovan_EnvModuleCollection_GetOrCreate(const char* name) {
  const uint32_t hash = Kovan_Hash_NameNoCase(name != nullptr ? name : "");
  Kovan_EnvModuleCollection* collection = g_xCollections.Find(hash);
  if (collection != nullptr) return collection;
  collection = g_xCollections.Insert(hash);
  if (collection == nullptr) return nullptr;
  collection->m_sName.Init(name);
  // This is reached only for a new collection. After the current one is removed, no existing
  // collection moves up; the next name not yet in the map becomes current.
  if (!g_bHasCurrent) {
    g_uCurrentHash = hash;
    g_bHasCurrent = true;
  }
  return collection;
}

Kovan_EnvModuleCollection* Kovan_EnvModuleCollection_Find(const char* name) {
  return g_xCollections.Find(Kovan_Hash_NameNoCase(name != nullptr ? name : ""));
}

bool Kovan_EnvModuleCollection_Remove(uint32_t nameHash) {
  if (g_bHasCurrent && nameHash == g_uCurrentHash) g_bHasCurrent = false;
  return g_xCollections.Erase(nameHash);
}

Kovan_EnvModuleCollection* Kovan_EnvModuleCollection_GetCurrent() {
  // The lookup goes by hash each time, so no pointer into the map has to be kept valid between
  // calls.
  return g_bHasCurrent ? g_xCollections.Find(g_uCurrentHash) : nullptr;
}

bool Kovan_EnvModuleCollection_IsEmpty() { return g_xCollections.IsEmpty(); }

void Kovan_EnvModuleCollection_Clear() {
  g_xCollections.Clear();
  g_bHasCurrent = false;
  // An installed set is not touched here and keeps its own tree.
  g_xDefaultSet.Clear();
}

void Kovan_EnvModuleCollection_ClearCurrentMarks() {
  g_xCollections.ForEach([](uint32_t, Kovan_EnvModuleCollection* collection) {
    collection->m_auGameWords[0] = 0;
    collection->m_auGameWords[1] = 0;
    return true;
  });
}

void Kovan_PolygonMeshes_Reset() {
  Kovan_EnvModuleCollection_Clear();
  Kovan_ShapeRegistry_Clear();
}

void Kovan_PolygonMeshes_Shutdown() { Kovan_PolygonMeshes_Reset(); }
