#pragma once
// The ray casts of the whole engine: single-hit casts against the static level, the
// entities, or both, and the multi-hit cast that collects up to 12 hits along one ray
// until their summed blocking weight reaches 1.
//
// The single-hit casts return one shared result record and the multi-hit cast fills
// one shared table: each new cast overwrites them, so a caller copies what it keeps. A
// cast must not be started from inside an entity's ray test, a filter operation or a
// tree callback of another cast.

#include <cstdint>

#include "engine/world/volume/Kovan_Collision_Ray.h"

inline constexpr int kKovanMultiHitCapacity = 12;
// At most this many level hits are kept; the last one blocks fully.
inline constexpr int kKovanMultiHitSurfaceLimit = 11;
// A multi-hit cast restarts this far beyond each level hit.
inline constexpr float kKovanMultiHitStep = 0.01f;

// The caller's blocking evaluator of a multi-hit cast. A weight of 1 blocks the ray, 0
// lets it pass; a budget below 0 is unlimited and 0 switches that pass off.
class Kovan_Collision_MultiHitFilter {
 public:
  virtual ~Kovan_Collision_MultiHitFilter() = default;
  virtual float GetEntityWeight(const Kovan_Collision_RayResult& hit, uint32_t entityTypeId);
  virtual float GetSurfaceWeight(uint32_t surfaceHash);
  // Once the summed weight exceeds the threshold, the rest of the ray is clipped to the
  // clip length.
  virtual float GetClipThreshold();
  virtual float GetClipLength();
  virtual int GetMaxSurfaceHits();
  virtual int GetMaxEntityHits();

  int m_iMaxSurfaceHits = -1;
  int m_iMaxEntityHits = -1;
};

// An entity as the multi-hit entity pass offers it.
class Kovan_Collision_RayTarget {
 public:
  virtual ~Kovan_Collision_RayTarget() = default;
  // Records a hit nearer than the result's distance (distance, entity id, part data,
  // normal) and answers true; leaves the result alone otherwise.
  virtual bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) = 0;
  virtual uint32_t GetEntityTypeId() const = 0;
};

// The state of the entity part of a multi-hit cast.
class Kovan_Collision_MultiHitContext {
 public:
  Kovan_Collision_MultiHitContext(Kovan_Collision_MultiHitFilter& filter, int budget);
  // Runs the target's ray test into the table's next record; a hit joins the table. The
  // context stops when the table is full or the entity budget is spent.
  void TestEntity(Kovan_Collision_RayTarget& target, const Kovan_Collision_Ray& ray);
  bool IsStopped() const { return m_bStop; }
  // Entity hits beyond the table's cut distance cannot count.
  float GetCutDistance() const;

 private:
  Kovan_Collision_MultiHitFilter& m_xFilter;
  int m_iBudget;
  bool m_bStop;
};

// The entity system's ray passes; installed by the entity layer, none by default.
class Kovan_Collision_EntityRayPass {
 public:
  virtual ~Kovan_Collision_EntityRayPass() = default;
  // Every candidate entity (not deleted, enabled, in range, not the ignored id) runs its
  // ray test on the result, which keeps the nearest hit.
  virtual void RayCastAll(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) = 0;
  // Offers the candidates to context.TestEntity until the context stops.
  virtual void RayCastMulti(const Kovan_Collision_Ray& ray, Kovan_Collision_MultiHitContext& context) = 0;
};

void Kovan_Collision_SetEntityRayPass(Kovan_Collision_EntityRayPass* pass);

// Single-hit casts; each returns the shared result.
Kovan_Collision_RayResult* Kovan_Collision_RayCastEnvironment(const Kovan_Collision_Ray& ray);
Kovan_Collision_RayResult* Kovan_Collision_RayCastEntities(const Kovan_Collision_Ray& ray);
// The level, then the entities nearer than its hit; an entity hit clears
// m_bHitEnvironment.
Kovan_Collision_RayResult* Kovan_Collision_RayCast(const Kovan_Collision_Ray& ray);

// Multi-hit casts: the number of hits kept (0 for a null ray).
int Kovan_Collision_RayCastMulti(const Kovan_Collision_Ray* ray, Kovan_Collision_MultiHitFilter& filter);
int Kovan_Collision_RayCastEnvironmentMulti(const Kovan_Collision_Ray* ray,
                                            Kovan_Collision_MultiHitFilter& filter);
// The n-th kept hit in distance order; null outside 0 to count - 1.
const Kovan_Collision_RayResult* Kovan_Collision_GetMultiHit(int n);
// Summed weight of hits 0 to n: 0 for n < 0, 1 from n = count on, and 1 for sums
// above 0.9999.
float Kovan_Collision_GetMultiHitBlocking(int n);
bool Kovan_Collision_MultiHitHasEntity(uint32_t entityId);
// Adds the entity hit written into the table's next record; false when the table is
// (or becomes) full.
bool Kovan_Collision_AddMultiHit(Kovan_Collision_MultiHitFilter& filter, uint32_t entityTypeId);
int Kovan_Collision_GetMultiHitCount();
float Kovan_Collision_GetMultiHitCutDistance();

// The face masks of the cast in progress.
uint32_t Kovan_Collision_GetActiveExcludeMask();
uint32_t Kovan_Collision_GetActiveRequireMask();
