#pragma once
// Environment-module collections: the level's pieces of scenery that the renderer
// draws and culls as units ("EMOD" chunk), each module with three words the renderer
// defines and an optional collision mesh; and the renderer's module set as these
// loaders see it (module points, collision meshes, the module box tree of "LBAB").
// Collections are keyed by the name hash of their name; the first one created is the
// current one.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/physics/collision/Kovan_Collision_AabbTree.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"

struct Kovan_EnvModuleRecord {
  uint32_t m_auWords[3] = {};
  Kovan_Vector3 m_xPoint;
  std::unique_ptr<Kovan_PolyMesh> m_pxCollision;  // null when the module has none
};

struct Kovan_EnvStartPoint {
  Kovan_Matrix33 m_xRotation;
  Kovan_Vector3 m_xPosition;
  uint32_t m_uWord = 0;
};

struct Kovan_EnvModuleCollection {
  Kovan_String m_sName;
  std::vector<Kovan_EnvModuleRecord> m_axModules;
  std::vector<Kovan_EnvStartPoint> m_axStartPoints;  // filled by the level's "STPS" chunk
  uint32_t m_auGameWords[2] = {};                    // cleared by the game flow
  bool m_bModulesAllocated = false;
};

// The renderer's module set. The renderer installs its own; the default keeps what the
// loaders hand it so that a level loads without a renderer.
class Kovan_EnvModuleSet {
 public:
  virtual ~Kovan_EnvModuleSet() = default;
  // Creates the collection's modules.
  virtual void Bind(Kovan_EnvModuleCollection& collection) = 0;
  virtual void SetModulePoint(uint32_t module, const Kovan_Vector3& point) = 0;
  virtual bool HasTree() const = 0;
  // The module box tree and, per leaf, the module it stands for.
  virtual void SetTree(Kovan_Collision_AabbTree tree, std::vector<uint32_t> leafModules) = 0;
};

// Null restores the default set.
void Kovan_EnvModuleSet_Install(Kovan_EnvModuleSet* set);
Kovan_EnvModuleSet& Kovan_EnvModuleSet_Get();
// The default set's tree and leaf modules (for tests and headless runs).
const Kovan_Collision_AabbTree& Kovan_EnvModuleSet_GetDefaultTree();
const std::vector<uint32_t>& Kovan_EnvModuleSet_GetDefaultLeafModules();

// The collection of the name, created (and made current when none is) if absent; null
// when it cannot be created (the registry is being walked).
Kovan_EnvModuleCollection* Kovan_EnvModuleCollection_GetOrCreate(const char* name);
Kovan_EnvModuleCollection* Kovan_EnvModuleCollection_Find(const char* name);
bool Kovan_EnvModuleCollection_Remove(uint32_t nameHash);
Kovan_EnvModuleCollection* Kovan_EnvModuleCollection_GetCurrent();
bool Kovan_EnvModuleCollection_IsEmpty();
// Frees every collection and forgets the current one; the default module set is
// emptied with them.
void Kovan_EnvModuleCollection_Clear();
// Clears the two game words of every collection.
void Kovan_EnvModuleCollection_ClearCurrentMarks();

// The engine's reset and shutdown entries of the polygon meshes: the environment-module
// collections and the shape registry.
void Kovan_PolygonMeshes_Reset();
void Kovan_PolygonMeshes_Shutdown();
