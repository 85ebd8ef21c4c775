#pragma once
// A body's collision shape: its box polyhedron, half extents per body axis, the box
// centre in body space (where the centre of mass sits) and, for triangle-mesh bodies,
// the polygon mesh they collide with (not owned).

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/physics/dynamics/Kovan_Physics_Polyhedron.h"

class Kovan_PolyMesh;

struct Kovan_Physics_ShapeInstance {
  Kovan_Physics_Polyhedron* m_pPolyhedron = nullptr;
  Kovan_Vector4 m_xHalfExtents;
  Kovan_Vector4 m_xCentreOffset;
  const Kovan_PolyMesh* m_pMesh = nullptr;

  // The shape of a box in body space; null when memory runs out.
  static Kovan_Physics_ShapeInstance* CreateFromBox(const Kovan_Bounds& box, const Kovan_PolyMesh* mesh);
  static void Destroy(Kovan_Physics_ShapeInstance* shape);

  float SmallestHalfExtent() const;
  float LargestHalfExtent() const;
};
