#pragma once
// The convex polyhedron of a body's collision shape, in body space: vertices with their
// normals, edges with the normal between their two faces, and triangular faces. Bodies
// get the box form; the two further builders make the same record for other tools.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Physics_PolyhedronEdge {
  Kovan_Vector4 normal;  // normalised sum of the two adjacent face normals
  uint16_t first;
  uint16_t second;
};

class Kovan_Physics_Polyhedron {
 public:
  ~Kovan_Physics_Polyhedron();
  Kovan_Physics_Polyhedron(const Kovan_Physics_Polyhedron&) = delete;
  Kovan_Physics_Polyhedron& operator=(const Kovan_Physics_Polyhedron&) = delete;

  // The box of the bounds record: 8 vertices (vertex i takes max x with bit 2 of i, max
  // y with bit 1, max z with bit 0), 12 faces and 12 edges. Null when memory runs out.
  static Kovan_Physics_Polyhedron* CreateBox(const Kovan_Bounds& bounds);
  // The box x in -a..a, y in -2b..0, z in -c..c.
  static Kovan_Physics_Polyhedron* CreateHangingBox(float a, float b, float c);
  // Two three-sided pyramids joined at their base, tips at (0, -b, 0) and (0, b, 0).
  static Kovan_Physics_Polyhedron* CreateBipyramid(float a, float b);

  uint32_t m_uVertexCount = 0;
  Kovan_Vector4* m_pxVertices = nullptr;
  Kovan_Vector4* m_pxVertexNormals = nullptr;
  uint32_t m_uEdgeCount = 0;
  Kovan_Physics_PolyhedronEdge* m_pxEdges = nullptr;
  uint32_t m_uFaceCount = 0;
  Kovan_Vector4* m_pxFaceNormals = nullptr;
  uint16_t* m_puFaceIndices = nullptr;  // three per face

 private:
  Kovan_Physics_Polyhedron() = default;
  struct Topology;
  static Kovan_Physics_Polyhedron* Create(const Topology& topology, const Kovan_Vector4* vertices,
                                          const Kovan_Vector4* faceNormals);
};
