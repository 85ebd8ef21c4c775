/*
 * Sorts contact points into a linked list of clusters by their normal. A point is offered to the
 * clusters from the head on until one takes it; otherwise it starts a new cluster at the head, so
 * a plane with more points than one cluster holds spreads over several. All lists draw on one
 * shared pool, so releasing the pool leaves any list still held pointing at freed memory.
 */
#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"

#include <cmath>

#include "engine/physics/dynamics/Kovan_Physics_RecordPool.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"

namespace {

constexpr float kNormalTolerance = 1e-6f;
constexpr float kSamePointSquared = 1e-6f;

Kovan_Physics_RecordPool& ClusterPool() {
  static Kovan_Physics_RecordPool pool(16, sizeof(Kovan_Physics_ContactCluster));
  return pool;
}

bool SameNormal(const Kovan_Vector4& a, const Kovan_Vector4& b) {
  return std::fabs(a.x - b.x) <= kNormalTolerance && std::fabs(a.y - b.y) <= kNormalTolerance &&
         std::fabs(a.z - b.z) <= kNormalTolerance;
}

}  // namespace

// The normal alone decides membership: parallel planes share a cluster and the largest offset
// wins. A full cluster refuses before the duplicate test, so even a point it already holds moves
// on to the next cluster.
bool Kovan_Physics_ContactCluster::AddPoint(const Kovan_Vector4& offsetPoint, const Kovan_Vector4& point,
                                            const Kovan_Vector4& normal, float depth) {
  if (m_uPointCount > 0 && (!SameNormal(normal, m_xNormal) || m_uPointCount >= kKovanClusterMostPoints)) {
    return false;
  }
  if (m_uPointCount == 0) m_xNormal = normal;
  // Raised before the duplicate test, so a repeated point that is deeper still counts: with normal
  // (0, 1, 0), offset point height 1 and depths 0.05 then 0.08, the offset goes from 1.05 to 1.08.
  const float offset = Kovan_Dot3(normal, offsetPoint) + depth;
  if (offset > m_fPlaneOffset) m_fPlaneOffset = offset;
  for (uint32_t i = 0; i < m_uPointCount; ++i) {
    const Kovan_Vector4 gap = m_axPoints[i] - point;
    if (Kovan_Dot3(gap, gap) < kSamePointSquared) return true;
  }
  m_axPoints[m_uPointCount++] = point;
  return true;
}

Kovan_Physics_ContactCluster* Kovan_Physics_NewContactCluster() {
  void* memory = ClusterPool().Alloc();
  if (memory == nullptr) {
    Kovan_Physics_PoolLog_Loss(kKovanPoolClusters);
    return nullptr;
  }
  Kovan_Physics_ContactCluster* cluster = static_cast<Kovan_Physics_ContactCluster*>(memory);
  cluster->m_pNext = nullptr;
  cluster->m_uPointCount = 0;
  cluster->m_fPlaneOffset = -1e30f;
  cluster->m_xNormal = {};
  return cluster;
}

void Kovan_Physics_FreeContactCluster(Kovan_Physics_ContactCluster* cluster) { ClusterPool().Free(cluster); }

void Kovan_Physics_FreeContactClusters(Kovan_Physics_ContactCluster** head) {
  while (*head != nullptr) {
    Kovan_Physics_ContactCluster* next = (*head)->m_pNext;
    Kovan_Physics_FreeContactCluster(*head);
    *head = next;
  }
}

void Kovan_Physics_AddClusterPoint(Kovan_Physics_ContactCluster** head, const Kovan_Vector4& offsetPoint,
                                   const Kovan_Vector4& point, const Kovan_Vector4& normal, float depth) {
  for (Kovan_Physics_ContactCluster* cluster = *head; cluster != nullptr; cluster = cluster->m_pNext) {
    if (cluster->AddPoint(offsetPoint, point, normal, depth)) return;
  }
  Kovan_Physics_ContactCluster* cluster = Kovan_Physics_NewContactCluster();
  if (cluster == nullptr) return;
  // An empty cluster takes any point, so the result needs no check.
  cluster->AddPoint(offsetPoint, point, normal, depth);
  cluster->m_pNext = *head;
  *head = cluster;
}

void Kovan_Physics_ReleaseContactClusters() { ClusterPool().Release(); }
