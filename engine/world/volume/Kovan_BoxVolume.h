#pragma once
// Kovan_BoxVolume: the engine's simplest collision volume, an axis-aligned box in its
// owner's local frame that every query places in the world with a position and a 3x3
// orientation (the matrix takes a local column vector to world space). It answers ray
// tests, gives its twelve triangles as geometry, and carries the face values that a hit
// reports. The polygon-mesh volume of the physics derives from it.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

class Kovan_PolyMesh;

// A triangle in world space as volumes hand it out: three corners and the unit normal
// of (c1 - c0) x (c2 - c0) (left unnormalised when zero).
struct Kovan_WorldTriangle {
  Kovan_Vector3 m_axCorners[3];
  Kovan_Vector3 m_xNormal;
};

// Widens an empty axis (min equal to max) by raising its max by 0.001, so that no
// volume is flat.
void Kovan_Bounds_WidenEmptyAxes(Kovan_Bounds& bounds);

class Kovan_BoxVolume {
 public:
  // Every field at its default: zero bounds and radius, flags 0, material id -1,
  // surface value 0.
  Kovan_BoxVolume() = default;
  Kovan_BoxVolume(float minX, float maxX, float minY, float maxY, float minZ, float maxZ);
  static Kovan_BoxVolume Kovan_BoxVolumeFromBounds(const Kovan_Bounds& bounds);
  // The thin panel from (0, 0, -0.025) to (width, height, 0.025).
  static Kovan_BoxVolume Kovan_BoxVolumePanel(float width, float height);
  virtual ~Kovan_BoxVolume() = default;

  // Writes up to min(maxCount, 12) world triangles at *cursor, advancing it one record
  // each; 0 when maxCount < 1 or the cursor is null. Without an orientation the box is
  // only moved by the position.
  virtual int GetWorldTriangles(int maxCount, Kovan_WorldTriangle** cursor, const Kovan_Vector3& position,
                                const Kovan_Matrix33* orientation) const;
  // The oriented box test; true when the result was improved (see the .cpp for the
  // fields a hit writes).
  virtual bool RayTest(const Kovan_Vector3& position, const Kovan_Matrix33* orientation,
                       const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const;
  // The polygon mesh behind the volume: null for a plain box.
  virtual const Kovan_PolyMesh* AsPolyMesh() const { return nullptr; }

  // The bounding-sphere test: the sphere about the world centre of the box (the local
  // centre turned by the orientation when one is given) must be hit nearer than the
  // result's distance; the normal points from the centre to the hit point.
  bool TestBoundingSphere(const Kovan_Vector3& position, const Kovan_Collision_Ray& ray,
                          Kovan_Collision_RayResult& result,
                          const Kovan_Matrix33* orientation = nullptr) const;

  // Replaces the bounds, widens empty axes and recomputes the radius.
  void SetBounds(const Kovan_Bounds& bounds);
  // False when both equal the current maxima; else stores them and recomputes the radius.
  bool SetMaxXY(float x, float y);

  const Kovan_Bounds& GetBounds() const { return m_xBounds; }
  float GetRadius() const { return m_fRadius; }

  Kovan_Bounds m_xBounds{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  // Half the box diagonal, about the box centre.
  float m_fRadius = 0.0f;
  // The default flags of every face; a ray whose excluded mask shares a bit with them
  // ignores the volume.
  uint16_t m_uShapeFlags = 0;
  int16_t m_iDefaultMaterialId = -1;
  uint32_t m_uDefaultSurface = 0;

 protected:
  // The world centre of the box: position + orientation x local centre.
  Kovan_Vector3 WorldCentre(const Kovan_Vector3& position, const Kovan_Matrix33* orientation) const;
  void RecomputeRadius() { m_fRadius = m_xBounds.GetRadius(); }
  // A hit on the volume itself: no part, and the volume's own face values.
  void WriteFaceValues(Kovan_Collision_RayResult& result) const;
};

// v turned by the orientation (as is when there is none).
Kovan_Vector3 Kovan_Volume_Rotate(const Kovan_Matrix33* orientation, const Kovan_Vector3& v);
// v turned back into the local frame by the transposed orientation.
Kovan_Vector3 Kovan_Volume_Unrotate(const Kovan_Matrix33* orientation, const Kovan_Vector3& v);
// A world triangle record from three corners, with its normal.
Kovan_WorldTriangle Kovan_Volume_MakeTriangle(const Kovan_Vector3& c0, const Kovan_Vector3& c1,
                                              const Kovan_Vector3& c2);
