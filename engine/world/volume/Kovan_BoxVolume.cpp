/*
 * Places a local box in the world for each query and answers with a ray hit or with triangles. A
 * ray is first tried against the bounding sphere and then moved into the box's own frame, so that
 * the box test itself stays axis-aligned. The sphere tests rely on m_fRadius matching m_xBounds,
 * which is why the setters here recompute it after changing the bounds. The caller's result
 * carries the nearest distance so far, and it is written only when this volume's hit is nearer.
 */
#include "engine/world/volume/Kovan_BoxVolume.h"

#include <algorithm>

#include "engine/world/volume/Kovan_Collision_Primitives.h"

namespace {

constexpr float kEmptyAxisWidening = 0.001f;
constexpr float kPanelHalfThickness = 0.025f;
constexpr int kBoxTriangleCount = 12;

// The corner triples of the twelve triangles, two per face: min y, max x, min z,
// max y, min x, max z.
constexpr int kBoxTriangles[kBoxTriangleCount][3] = {{0, 4, 5}, {1, 0, 5}, {4, 6, 7}, {5, 4, 7},
                                                     {0, 2, 6}, {4, 0, 6}, {3, 7, 6}, {2, 3, 6},
                                                     {0, 1, 3}, {2, 0, 3}, {1, 5, 7}, {3, 1, 7}};

// Corner k takes x from max when k has bit 2, y when it has bit 1, z when it has bit 0.
Kovan_Vector3 Corner(const Kovan_Bounds& b, int k) {
  // For example, k = 5 (bits 2 and 0) gives (maxX, minY, maxZ). The triangle table depends on this
  // numbering.
  return {(k & 4) != 0 ? b.maxX : b.minX, (k & 2) != 0 ? b.maxY : b.minY, (k & 1) != 0 ? b.maxZ : b.minZ};
}

}  // namespace

// Only exact equality counts as empty: minZ = maxZ = 2 becomes 2 to 2.001, while a thin axis such
// as 2 to 2.0005 stays as it is.
void Kovan_Bounds_WidenEmptyAxes(Kovan_Bounds& bounds) {
  if (bounds.minX == bounds.maxX) bounds.maxX += kEmptyAxisWidening;
  if (bounds.minY == bounds.maxY) bounds.maxY += kEmptyAxisWidening;
  if (bounds.minZ == bounds.maxZ) bounds.maxZ += kEmptyAxisWidening;
}

Kovan_Vector3 Kovan_Volume_Rotate(const Kovan_Matrix33* orientation, const Kovan_Vector3& v) {
  return orientation != nullptr ? orientation->MultiplyVector(v) : v;
}

// The transpose undoes the turn only for a pure rotation; a matrix with scale in it would not be
// undone.
Kovan_Vector3 Kovan_Volume_Unrotate(const Kovan_Matrix33* orientation, const Kovan_Vector3& v) {
  return orientation != nullptr ? orientation->Transposed().MultiplyVector(v) : v;
}

// Corner order decides which way the normal points: swapping c1 and c2 flips it.
Kovan_WorldTriangle Kovan_Volume_MakeTriangle(const Kovan_Vector3& c0, const Kovan_Vector3& c1,
                                              const Kovan_Vector3& c2) {
  Kovan_WorldTriangle triangle{{c0, c1, c2}, Kovan_Cross(c1 - c0, c2 - c0)};
  triangle.m_xNormal.Normalise();
  return triangle;
}

Kovan_BoxVolume::Kovan_BoxVolume(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) {
  SetBounds(Kovan_Bounds{minX, maxX, minY, maxY, minZ, maxZ});
}

Kovan_BoxVolume Kovan_BoxVolume::Kovan_BoxVolumeFromBounds(const Kovan_Bounds& bounds) {
  Kovan_BoxVolume volume;
  volume.SetBounds(bounds);
  return volume;
}

Kovan_BoxVolume Kovan_BoxVolume::Kovan_BoxVolumePanel(float width, float height) {
  Kovan_BoxVolume volume;
  // This does not go through SetBounds, so the radius has to be recomputed here.
  volume.m_xBounds = Kovan_Bounds{0.0f, width, 0.0f, height, -kPanelHalfThickness, kPanelHalfThickness};
  volume.RecomputeRadius();
  return volume;
}

void Kovan_BoxVolume::SetBounds(const Kovan_Bounds& bounds) {
  m_xBounds = bounds;
  Kovan_Bounds_WidenEmptyAxes(m_xBounds);
  RecomputeRadius();
}

bool Kovan_BoxVolume::SetMaxXY(float x, float y) {
  if (x == m_xBounds.maxX && y == m_xBounds.maxY) return false;
  m_xBounds.maxX = x;
  m_xBounds.maxY = y;
  RecomputeRadius();
  return true;
}

Kovan_Vector3 Kovan_BoxVolume::WorldCentre(const Kovan_Vector3& position,
                                           const Kovan_Matrix33* orientation) const {
  // The position places the local origin, not the box centre. A 2 by 1 panel has its centre at (1,
  // 0.5, 0), which must be turned before the position is added.
  return position + Kovan_Volume_Rotate(orientation, m_xBounds.Centre());
}

int Kovan_BoxVolume::GetWorldTriangles(int maxCount, Kovan_WorldTriangle** cursor,
                                       const Kovan_Vector3& position,
                                       const Kovan_Matrix33* orientation) const {
  if (maxCount < 1 || cursor == nullptr || *cursor == nullptr) return 0;
  Kovan_Vector3 corners[8];
  for (int k = 0; k < 8; ++k) corners[k] = Kovan_Volume_Rotate(orientation, Corner(m_xBounds, k)) + position;
  // A smaller maxCount cuts the list short: 3 gives both min y triangles and the first max x one.
  const int count = std::min(maxCount, kBoxTriangleCount);
  for (int n = 0; n < count; ++n) {
    // Each triple is wound so that its normal points out of the box: (0, 4, 5) has edges +x and
    // +x+z, whose cross product is -y.
    const int(&triple)[3] = kBoxTriangles[n];
    **cursor = Kovan_Volume_MakeTriangle(corners[triple[0]], corners[triple[1]], corners[triple[2]]);
    ++*cursor;
  }
  return count;
}

void Kovan_BoxVolume::WriteFaceValues(Kovan_Collision_RayResult& result) const {
  result.m_iPartIndex = -1;
  result.m_iPartTag = -1;
  result.m_uFaceFlags = m_uShapeFlags;
  result.m_uSurfaceHash = m_uDefaultSurface;
  result.m_iMaterialId = m_iDefaultMaterialId;
}

bool Kovan_BoxVolume::RayTest(const Kovan_Vector3& position, const Kovan_Matrix33* orientation,
                              const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const {
  if ((ray.m_uExcludeFlags & m_uShapeFlags) != 0) return false;
  float sphereDistance = 0.0f;
  // The sphere encloses the box, so the ray cannot enter the box before it enters the sphere. With
  // a best distance of 4 and a sphere entry at 5, the box test can be skipped.
  if (!Kovan_Collision_RaySphere(ray.m_xStart, ray.m_xDirection, WorldCentre(position, orientation),
                                 m_fRadius, &sphereDistance, false) ||
      !(result.m_fDistance > sphereDistance)) {
    return false;
  }
  // The start is a point, so the position comes off before the turn; the direction is only turned.
  // A rotation keeps lengths, so the local distance is also the world distance.
  const Kovan_Vector3 localStart = Kovan_Volume_Unrotate(orientation, ray.m_xStart - position);
  const Kovan_Vector3 localDirection = Kovan_Volume_Unrotate(orientation, ray.m_xDirection);
  float distance = 0.0f;
  bool startedInside = false;
  Kovan_Vector3 localNormal;
  if (!Kovan_Collision_RayBox(localStart, localDirection, m_xBounds, &distance, nullptr, &startedInside,
                              &localNormal) ||
      !(result.m_fDistance > distance)) {
    return false;
  }
  result.m_fDistance = distance;
  WriteFaceValues(result);
  result.m_bStartedInside = startedInside ? 1 : 0;
  result.m_xNormal = Kovan_Volume_Rotate(orientation, localNormal);
  return true;
}

bool Kovan_BoxVolume::TestBoundingSphere(const Kovan_Vector3& position, const Kovan_Collision_Ray& ray,
                                         Kovan_Collision_RayResult& result,
                                         const Kovan_Matrix33* orientation) const {
  if ((ray.m_uExcludeFlags & m_uShapeFlags) != 0) return false;
  const Kovan_Vector3 centre = WorldCentre(position, orientation);
  float distance = 0.0f;
  if (!Kovan_Collision_RaySphere(ray.m_xStart, ray.m_xDirection, centre, m_fRadius, &distance, false) ||
      !(distance < result.m_fDistance)) {
    return false;
  }
  result.m_fDistance = distance;
  WriteFaceValues(result);
  // From inside the sphere the distance is 0, so the normal points from the centre to the ray's
  // start.
  result.m_xNormal = ray.m_xStart + ray.m_xDirection * distance - centre;
  result.m_xNormal.Normalise();
  return true;
}
