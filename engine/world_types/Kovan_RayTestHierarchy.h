#pragma once
// The entity side of the engine's ray casts. On a machine with a client side the
// candidates are the members of the ray-test list, held in a bounding-volume hierarchy
// that is refitted at most once a frame and rebuilt when the list changes (or after 100
// refits); elsewhere the server's physics entities are tested one by one.
//
// The hierarchy's nodes live in one array of 2n - 1 (children always after their
// parent, the second child next to the first); each leaf holds one member. A build
// that would need more than 31 pending ranges is abandoned, and casts then test every
// member directly.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

class Kovan_PlacedClientEntity;
class Kovan_EntityTypeList;

inline constexpr int32_t kKovanRayBuildPendingLimit = 31;
inline constexpr int32_t kKovanRayRefitsBeforeRebuild = 100;

struct Kovan_RayTestNode {
  Kovan_Bounds m_xBounds;
  int32_t m_iFirstChild = 0;  // 0 for leaves
  Kovan_PlacedClientEntity* m_pxLeaf = nullptr;
};

class Kovan_RayTestHierarchy {
 public:
  Kovan_RayTestHierarchy() = default;
  ~Kovan_RayTestHierarchy() { Free(); }
  Kovan_RayTestHierarchy(const Kovan_RayTestHierarchy&) = delete;
  Kovan_RayTestHierarchy& operator=(const Kovan_RayTestHierarchy&) = delete;

  void Build(Kovan_EntityTypeList& list);
  void Refit();
  void Cast(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const;
  void CastLinear(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const;
  void Free();

  bool Exists() const { return m_pxNodes != nullptr; }
  int32_t GetLeafCount() const { return m_iLeafCount; }
  int32_t GetNodeCount() const { return m_iNodeCount; }
  int32_t GetDepth() const { return m_iDepth; }
  const Kovan_RayTestNode* GetNodes() const { return m_pxNodes; }

 private:
  Kovan_RayTestNode* m_pxNodes = nullptr;
  int32_t m_iLeafCount = 0;
  int32_t m_iNodeCount = 0;
  int32_t m_iDepth = 0;
};

// What the hierarchy did since start-up, for tests and statistics.
struct Kovan_RayTestCounters {
  uint32_t m_uBuilds = 0;
  uint32_t m_uRefits = 0;
};

void Kovan_Entity_RayCast(const Kovan_Collision_Ray* ray, Kovan_Collision_RayResult* result);
// Up to date for the clock's frame, or for the given frame number.
void Kovan_RayTestHierarchy_Refresh();
void Kovan_RayTestHierarchy_Refresh(uint32_t frame);
Kovan_RayTestHierarchy& Kovan_RayTestHierarchy_Get();
// The hierarchy as the last refresh left it.
const Kovan_RayTestHierarchy& Kovan_RayTestHierarchy_Peek();
// The rebuild state and the nodes go (start-up and the end of a level).
void Kovan_RayTestHierarchy_Reset();
const Kovan_RayTestCounters& Kovan_RayTestHierarchy_GetCounters();

// Installs the ray pass into the collision layer (null-safe to call twice).
void Kovan_RayTestHierarchy_InstallRayPass();
void Kovan_RayTestHierarchy_RemoveRayPass();
