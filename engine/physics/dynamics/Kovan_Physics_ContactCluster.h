#pragma once
// Contact clusters: a body's environment contact points that share one plane, with
// the plane offset max(normal . offset point + depth), so that offset - centre . normal
// is the body's penetration along the normal. Clusters come from a block pool of 16.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint32_t kKovanClusterMostPoints = 15;

struct alignas(16) Kovan_Physics_ContactCluster {
  Kovan_Physics_ContactCluster* m_pNext;
  uint32_t m_uPointCount;
  float m_fPlaneOffset;
  Kovan_Vector4 m_xNormal;
  Kovan_Vector4 m_axPoints[kKovanClusterMostPoints];

  // Whether the cluster took the point (a point within 0.001 of a held one counts as
  // taken without being added again).
  bool AddPoint(const Kovan_Vector4& offsetPoint, const Kovan_Vector4& point, const Kovan_Vector4& normal,
                float depth);
};

// A cluster with no points and plane offset -1e30; null (logged) when the pool is out.
Kovan_Physics_ContactCluster* Kovan_Physics_NewContactCluster();
void Kovan_Physics_FreeContactCluster(Kovan_Physics_ContactCluster* cluster);
// Frees a whole list and empties its head.
void Kovan_Physics_FreeContactClusters(Kovan_Physics_ContactCluster** head);
// Offers the point to every cluster of the list; when none takes it a new cluster at
// the head of the list holds it (dropped when the pool is out).
void Kovan_Physics_AddClusterPoint(Kovan_Physics_ContactCluster** head, const Kovan_Vector4& offsetPoint,
                                   const Kovan_Vector4& point, const Kovan_Vector4& normal, float depth);
// Frees every block of the cluster pool (world reset and shutdown).
void Kovan_Physics_ReleaseContactClusters();
