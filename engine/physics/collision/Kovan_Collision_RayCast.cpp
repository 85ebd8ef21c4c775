/*
 * Casts rays against the environment and, through a registered pass, against entities, giving
 * either one result or a table of hits. Results live in globals, so a returned pointer or the
 * table holds until the next cast of its kind. A multi cast gathers surfaces first, stepping past
 * each hit, then lets entities insert theirs by distance; summed weights decide where the ray is
 * fully blocked. The record at the current count is where the next hit is written.
 */
#include "engine/physics/collision/Kovan_Collision_RayCast.h"

#include <algorithm>

#include "engine/physics/collision/Kovan_Physics_Environment.h"

namespace {

// Fractional weights can add up to just under 1 through rounding; sums above this are reported as
// a full block.
constexpr float kFullBlockReport = 0.9999f;

// Records and weights stay in the order they were found, while m_aiOrder lists their indices by
// distance, so inserting a hit moves integers and no records.
struct MultiHitTable {
  int m_iCount = 0;
  float m_fCutDistance = 0.0f;
  Kovan_Collision_RayResult m_axRecords[kKovanMultiHitCapacity];
  float m_afWeights[kKovanMultiHitCapacity] = {};
  int m_aiOrder[kKovanMultiHitCapacity] = {};
  Kovan_Collision_Ray m_xSteppingRay;
};

Kovan_Collision_RayResult g_xSharedResult;
uint32_t g_uActiveExclude = kKovanRayDefaultExclude;
uint32_t g_uActiveRequire = kKovanRayRequireNothing;
MultiHitTable g_xTable;
// Not owned. While it is null, casts skip the entities and the environment part still works.
Kovan_Collision_EntityRayPass* g_pxEntityPass = nullptr;

void ActivateMasks(const Kovan_Collision_Ray& ray) {
  g_uActiveExclude = ray.m_uExcludeFlags;
  g_uActiveRequire = ray.m_uRequireFlags;
}

bool EnvironmentPass(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  return Kovan_Physics_GetEnvironment().RayCast(ray, result, g_uActiveExclude, g_uActiveRequire);
}

void EntityPass(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  if (g_pxEntityPass != nullptr) g_pxEntityPass->RayCastAll(ray, result);
}

// The record the next hit is written into, reset to accept hits nearer than the cut.
void ResetNextRecord() {
  if (g_xTable.m_iCount < kKovanMultiHitCapacity)
    g_xTable.m_axRecords[g_xTable.m_iCount].Init(g_xTable.m_fCutDistance);
}

// Keeps the hits up to the first position where the summed weight reaches 1.
void ApplyFinalCut() {
  // Kept entries may refer to records past the new count: the order 0, 2, 1 cut to two hits still
  // uses record 2. A hit added afterwards could overwrite it, so the cut comes last. If the sum
  // stays below 1, nothing changes.
  float sum = 0.0f;
  for (int i = 0; i < g_xTable.m_iCount; ++i) {
    const int index = g_xTable.m_aiOrder[i];
    sum += g_xTable.m_afWeights[index];
    if (sum >= 1.0f) {
      g_xTable.m_iCount = i + 1;
      g_xTable.m_fCutDistance = g_xTable.m_axRecords[index].m_fDistance;
      return;
    }
  }
}

}  // namespace

float Kovan_Collision_MultiHitFilter::GetEntityWeight(const Kovan_Collision_RayResult&, uint32_t) {
  return 0.0f;
}
float Kovan_Collision_MultiHitFilter::GetSurfaceWeight(uint32_t) { return 0.0f; }
// With this default the clip length has no effect, because the surface loop ends before the sum
// can pass 1.
float Kovan_Collision_MultiHitFilter::GetClipThreshold() { return 1.0f; }
float Kovan_Collision_MultiHitFilter::GetClipLength() { return 1e9f; }
int Kovan_Collision_MultiHitFilter::GetMaxSurfaceHits() { return m_iMaxSurfaceHits; }
int Kovan_Collision_MultiHitFilter::GetMaxEntityHits() { return m_iMaxEntityHits; }

// A budget of 0 stops at once, a positive one counts down with each hit, and a negative one sets
// no limit.
Kovan_Collision_MultiHitContext::Kovan_Collision_MultiHitContext(Kovan_Collision_MultiHitFilter& filter,
                                                                 int budget)
    : m_xFilter(filter), m_iBudget(budget), m_bStop(budget == 0) {}

void Kovan_Collision_MultiHitContext::TestEntity(Kovan_Collision_RayTarget& target,
                                                 const Kovan_Collision_Ray& ray) {
  if (m_bStop || g_xTable.m_iCount >= kKovanMultiHitCapacity) {
    m_bStop = true;
    return;
  }
  // The target writes straight into the table's next record, which AddMultiHit then takes in; a
  // miss costs no budget.
  if (!target.RayTest(ray, g_xTable.m_axRecords[g_xTable.m_iCount])) return;
  if (!Kovan_Collision_AddMultiHit(m_xFilter, target.GetEntityTypeId())) m_bStop = true;
  if (m_iBudget > 0 && --m_iBudget == 0) m_bStop = true;
}

float Kovan_Collision_MultiHitContext::GetCutDistance() const { return g_xTable.m_fCutDistance; }

void Kovan_Collision_SetEntityRayPass(Kovan_Collision_EntityRayPass* pass) { g_pxEntityPass = pass; }

Kovan_Collision_RayResult* Kovan_Collision_RayCastEnvironment(const Kovan_Collision_Ray& ray) {
  g_xSharedResult.Init(ray.m_fMaxLength);
  ActivateMasks(ray);
  g_xSharedResult.m_bHitEnvironment = EnvironmentPass(ray, g_xSharedResult) ? 1 : 0;
  return &g_xSharedResult;
}

Kovan_Collision_RayResult* Kovan_Collision_RayCastEntities(const Kovan_Collision_Ray& ray) {
  g_xSharedResult.Init(ray.m_fMaxLength);
  ActivateMasks(ray);
  EntityPass(ray, g_xSharedResult);
  return &g_xSharedResult;
}

Kovan_Collision_RayResult* Kovan_Collision_RayCast(const Kovan_Collision_Ray& ray) {
  Kovan_Collision_RayCastEnvironment(ray);
  // Must follow the environment cast, which resets the shared result and sets the masks. The
  // entity pass receives the same record with the environment's hit in it.
  EntityPass(ray, g_xSharedResult);
  if (g_xSharedResult.m_uEntityId != 0) g_xSharedResult.m_bHitEnvironment = 0;
  return &g_xSharedResult;
}

int Kovan_Collision_RayCastEnvironmentMulti(const Kovan_Collision_Ray* ray,
                                            Kovan_Collision_MultiHitFilter& filter) {
  g_xTable.m_iCount = 0;
  g_xTable.m_fCutDistance = 0.0f;
  if (ray == nullptr) return 0;
  ActivateMasks(*ray);
  int budget = filter.GetMaxSurfaceHits();
  float summed = 0.0f;
  const Kovan_Collision_Ray* current = ray;
  // A maximum of 0 skips the loop; a negative one leaves it to end on a miss, a full block, the
  // surface limit or the remaining length.
  while (budget != 0) {
    Kovan_Collision_RayResult& record = g_xTable.m_axRecords[g_xTable.m_iCount];
    record.Init(current->m_fMaxLength);
    const bool hit = EnvironmentPass(*current, record);
    record.m_bHitEnvironment = hit ? 1 : 0;
    if (!hit) break;
    float& weight = g_xTable.m_afWeights[g_xTable.m_iCount];
    weight = filter.GetSurfaceWeight(record.m_uSurfaceHash);
    summed += weight;
    ++g_xTable.m_iCount;
    if (g_xTable.m_iCount == kKovanMultiHitSurfaceLimit) {
      // The last surface the table admits counts as a full block, whatever the filter returned.
      weight = 1.0f;
      summed = 1.0f;
      break;
    }
    if (summed >= 1.0f) break;
    if (g_xTable.m_iCount == 1) {
      // Stepping works on a copy, made after the first hit, so the caller's ray stays unchanged.
      g_xTable.m_xSteppingRay.Copy(*ray);
      current = &g_xTable.m_xSteppingRay;
    }
    Kovan_Collision_Ray& stepping = g_xTable.m_xSteppingRay;
    // The extra step restarts the cast beyond this surface; without it the same surface could be
    // hit again.
    const float step = record.m_fDistance + kKovanMultiHitStep;
    stepping.m_xStart = stepping.m_xStart + stepping.m_xDirection * step;
    stepping.m_fMaxLength -= step;
    if (summed > filter.GetClipThreshold()) {
      stepping.m_fMaxLength = std::min(stepping.m_fMaxLength, filter.GetClipLength());
    }
    if (stepping.m_fMaxLength < 0.0f) break;
    if (filter.GetMaxSurfaceHits() > 0) --budget;
  }
  // Each distance was measured from its own restart point.
  float total = 0.0f;
  // Distances of 5 and then 3 become 5 and 8 plus the step. Surfaces are found in ascending order,
  // so the order starts as the identity.
  for (int i = 0; i < g_xTable.m_iCount; ++i) {
    total += g_xTable.m_axRecords[i].m_fDistance + (i > 0 ? kKovanMultiHitStep : 0.0f);
    g_xTable.m_axRecords[i].m_fDistance = total;
    g_xTable.m_aiOrder[i] = i;
  }
  g_xTable.m_fCutDistance = total;
  // Without a full block the cut is where the ray ends. For a length of 100 and one hit at 30, the
  // 70 left less the step, plus 30 and the step, gives 100 again; a clipped ray ends sooner.
  if (summed < 1.0f) {
    g_xTable.m_fCutDistance =
        g_xTable.m_iCount > 0 ? current->m_fMaxLength + total + kKovanMultiHitStep : ray->m_fMaxLength;
  }
  return g_xTable.m_iCount;
}

int Kovan_Collision_RayCastMulti(const Kovan_Collision_Ray* ray, Kovan_Collision_MultiHitFilter& filter) {
  const int count = Kovan_Collision_RayCastEnvironmentMulti(ray, filter);
  if (ray == nullptr || count >= kKovanMultiHitCapacity) return count;
  // Runs after the surface pass, so the record for the first entity starts from the cut that the
  // surfaces set.
  ResetNextRecord();
  Kovan_Collision_MultiHitContext context(filter, filter.GetMaxEntityHits());
  if (!context.IsStopped() && g_pxEntityPass != nullptr) g_pxEntityPass->RayCastMulti(*ray, context);
  ApplyFinalCut();
  return g_xTable.m_iCount;
}

// Takes in the record already filled at the current count. With hits at 4 and 9 and a new one at
// 6, the order becomes 0, 2, 1; if the hits at 4 and 6 weigh 0.5 each, the sum reaches 1 at 6,
// which becomes the cut. At equal distances the earlier hit stays first. False means that the
// table is full.
bool Kovan_Collision_AddMultiHit(Kovan_Collision_MultiHitFilter& filter, uint32_t entityTypeId) {
  int& count = g_xTable.m_iCount;
  if (count >= kKovanMultiHitCapacity) return false;
  const Kovan_Collision_RayResult& added = g_xTable.m_axRecords[count];
  g_xTable.m_afWeights[count] = filter.GetEntityWeight(added, entityTypeId);
  g_xTable.m_aiOrder[count] = count;
  float sum = 0.0f;
  bool placed = false;
  for (int i = 0; i <= count; ++i) {
    int& slot = g_xTable.m_aiOrder[i];
    if (!placed && i < count && g_xTable.m_axRecords[slot].m_fDistance > added.m_fDistance) {
      // Shifts the farther entries up by one; copying from the back keeps the overlapping range
      // intact.
      std::copy_backward(&g_xTable.m_aiOrder[i], &g_xTable.m_aiOrder[count], &g_xTable.m_aiOrder[count + 1]);
      slot = count;
      placed = true;
    }
    sum += g_xTable.m_afWeights[slot];
    if (sum >= 1.0f) {
      g_xTable.m_fCutDistance = g_xTable.m_axRecords[slot].m_fDistance;
      // A new hit that is not placed by now stays last, behind the blocking one.
      break;
    }
  }
  ++count;
  if (count >= kKovanMultiHitCapacity) return false;
  ResetNextRecord();
  return true;
}

// Here n is a rank by distance, not a record number.
const Kovan_Collision_RayResult* Kovan_Collision_GetMultiHit(int n) {
  if (n < 0 || n >= g_xTable.m_iCount) return nullptr;
  return &g_xTable.m_axRecords[g_xTable.m_aiOrder[n]];
}

// Weights of 0.3 and 0.4 give 0.7 for n = 1. Ranks past the last hit read as fully blocked even
// when the weights sum to less.
float Kovan_Collision_GetMultiHitBlocking(int n) {
  if (n < 0) return 0.0f;
  if (n >= g_xTable.m_iCount) return 1.0f;
  float sum = 0.0f;
  for (int i = 0; i <= n; ++i) sum += g_xTable.m_afWeights[g_xTable.m_aiOrder[i]];
  return sum > kFullBlockReport ? 1.0f : sum;
}

bool Kovan_Collision_MultiHitHasEntity(uint32_t entityId) {
  for (int i = 0; i < g_xTable.m_iCount; ++i) {
    if (g_xTable.m_axRecords[g_xTable.m_aiOrder[i]].m_uEntityId == entityId) return true;
  }
  return false;
}

int Kovan_Collision_GetMultiHitCount() { return g_xTable.m_iCount; }

float Kovan_Collision_GetMultiHitCutDistance() { return g_xTable.m_fCutDistance; }

uint32_t Kovan_Collision_GetActiveExcludeMask() { return g_uActiveExclude; }

uint32_t Kovan_Collision_GetActiveRequireMask() { return g_uActiveRequire; }
