#pragma once
// The renderer's module set: the level's environment modules as the renderer and the
// world code query them (where each sits, its bounds, which modules it links to, a box
// tree for region queries, and per frame which modules the current view may see). The
// collision loaders fill it through the module-set interface it installs; the links come
// from "MLIN". A module's bounds and flags are copied when the modules are bound, so the
// set never points into the collision collections.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"

enum Kovan_Env_ModuleFlag : uint32_t {
  kKovanModuleNoVisibility = 0x2,
  kKovanModuleExterior = 0x4,
  kKovanModuleNotInSecondSearch = 0x8,
};

struct Kovan_Env_Module {
  bool m_bHasCollision = false;
  Kovan_Bounds m_xLocalBounds;
  std::vector<int32_t> m_aiLinks;
  Kovan_Vector3 m_xCentre;
  Kovan_Vector3 m_xOffset;
  uint32_t m_uFlags = 0;  // the module's third word
};

using Kovan_Env_ModuleCallback = void (*)(void* user, int32_t module);

class Kovan_Env_ModuleSet final : public Kovan_EnvModuleSet {
 public:
  void Bind(Kovan_EnvModuleCollection& collection) override;
  void SetModulePoint(uint32_t module, const Kovan_Vector3& point) override;
  bool HasTree() const override { return m_bHasTree; }
  void SetTree(Kovan_Collision_AabbTree tree, std::vector<uint32_t> leafModules) override;

  // Once per level: the flag arrays, every module's links dropped and its centre set.
  void PrepareLinks();
  // Module i's links become the targets that are modules of the set.
  void SetLinks(int32_t module, const std::vector<uint32_t>& targets);
  void SetLinksLoaded() { m_bBuilt = true; }
  bool AreLinksLoaded() const { return m_bBuilt; }
  void Reset();

  int32_t GetModuleCount() const { return static_cast<int32_t>(m_axModules.size()); }
  const Kovan_Env_Module* GetModule(int32_t index) const;
  bool IsModuleVisible(int32_t index) const;
  bool IsModuleInFrustum(int32_t index) const;
  void QueryBox(const Kovan_Bounds& box, Kovan_Env_ModuleCallback callback, void* user) const;
  int32_t FindModuleAt(const Kovan_Vector3& point, int32_t hint, bool allowHidden) const;
  // The same search past the modules without visibility and those kept out of it.
  int32_t FindModuleAt2(const Kovan_Vector3& point, int32_t hint) const;
  // Whether the box overlaps an interior module with visibility.
  bool AnyModuleInBox(const Kovan_Bounds& box) const;
  // While on, the module frustum test is made from the position instead of the camera's.
  void SetCullPosition(bool on, const Kovan_Vector3& position);
  bool IsLinked(int32_t a, int32_t b) const;
  bool IsExterior(int32_t index) const;
  // Before a frame is drawn: the visibility update, and the current view's bit of each
  // module from the camera cell's module bytes.
  void UpdateModuleVisibility();

  bool m_bFrustumTest = true;

 private:
  bool ContainsPoint(int32_t index, const Kovan_Vector3& point) const;
  int32_t FindModule(const Kovan_Vector3& point, int32_t hint, uint32_t skipped) const;

  std::vector<Kovan_Env_Module> m_axModules;
  Kovan_Collision_AabbTree m_xTree;
  std::vector<uint32_t> m_auLeafModules;
  bool m_bHasTree = false;
  std::vector<uint8_t> m_auVisible;
  std::vector<uint8_t> m_auPotentiallyVisible;
  bool m_bInitialised = false;
  bool m_bBuilt = false;
  bool m_bCullFromPosition = false;
  Kovan_Vector3 m_xCullPosition;
};

Kovan_Env_ModuleSet& Kovan_Env_GetModuleSet();

// "MLIN", the module links (version 1): a level whose module count differs links nothing.
bool Kovan_ChunkLoader_MLIN(const Kovan_ChunkHeader& header, int32_t fileIndex);

// "STPS", a start point of the current environment mesh (its rotation and position in
// the header, its index and word in the body): an index past the list replaces the list
// with one of index + 1 default points (identity at (0, -0.2, 0)) first.
bool Kovan_ChunkLoader_STPS(const Kovan_ChunkHeader& header, int32_t fileIndex);

// Installs the set into the collision loaders, "MLIN" and "STPS" into the chunk type table and the
// console switch "Render.UseModLinks"; shutdown takes the set out again and empties it.
void Kovan_Env_ModuleSet_Init();
void Kovan_Env_ModuleSet_Reset();
void Kovan_Env_ModuleSet_Shutdown();
