/*
 * Builds collision polyhedra, boxes and three-sided bipyramids, from fixed index tables and
 * computed corner positions. Each shape method prepares vertices and face normals and passes them
 * with its tables to Create, which copies everything into arrays owned by the new polyhedron and
 * derives the vertex and edge normals. The tables refer to vertices and faces by position, so the
 * order of corners, faces and normals must stay in step. The caller owns the result, which is null
 * when memory runs out.
 */
#include "engine/physics/dynamics/Kovan_Physics_Polyhedron.h"

#include <new>

#include "engine/core/Kovan_Memory.h"

namespace {

// About 1 / sqrt(3), so a normal with three such components has unit length.
constexpr float kCornerNormal = 0.57735056f;

// Two triangles in a row make one side, wound so that the cross product of their edges points
// outward.
constexpr uint16_t kBoxFaces[12][3] = {{0, 1, 2}, {1, 3, 2}, {1, 5, 3}, {5, 7, 3}, {4, 6, 7}, {7, 5, 4},
                                       {0, 2, 6}, {6, 4, 0}, {2, 3, 7}, {7, 6, 2}, {0, 5, 1}, {0, 4, 5}};
// One normal per pair of box faces.
constexpr float kBoxFacePairNormals[6][3] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0},
                                             {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
// (vertex, vertex, adjacent face, adjacent face).
constexpr uint16_t kBoxEdges[12][4] = {{0, 1, 10, 0}, {1, 3, 2, 1}, {2, 3, 8, 1},  {0, 2, 6, 0},
                                       {0, 4, 11, 7}, {4, 6, 7, 4}, {2, 6, 9, 6},  {6, 7, 9, 4},
                                       {4, 5, 11, 5}, {5, 7, 5, 3}, {1, 5, 10, 2}, {3, 7, 8, 3}};

// Vertex 0 is the bottom tip, 1 to 3 the middle ring and 4 the top tip. The winding matters, since
// CreateBipyramid computes its outward normals from it.
constexpr uint16_t kBipyramidFaces[6][3] = {{0, 1, 3}, {0, 3, 2}, {0, 2, 1}, {1, 4, 3}, {3, 4, 2}, {2, 4, 1}};
constexpr uint16_t kBipyramidEdges[9][4] = {{0, 1, 2, 0}, {0, 2, 2, 1}, {0, 3, 1, 0},
                                            {1, 3, 3, 0}, {3, 2, 4, 1}, {2, 1, 5, 2},
                                            {4, 1, 5, 3}, {4, 2, 5, 4}, {4, 3, 4, 3}};

// Raw memory: nothing is constructed, and a failed allocation comes back for Create to check.
template <typename T>
T* AllocArray(uint32_t count) {
  return static_cast<T*>(Kovan_AlignedAlloc16(sizeof(T) * count));
}

// The bits of the index choose the corner, 4 for x, 2 for y and 1 for z: corner 5 is (max x, min
// y, max z). The box tables and the corner normals in Create rely on this order.
void BoxCorners(const Kovan_Bounds& bounds, Kovan_Vector4 (&vertices)[8]) {
  for (int i = 0; i < 8; ++i) {
    vertices[i] = {(i & 4) ? bounds.maxX : bounds.minX, (i & 2) ? bounds.maxY : bounds.minY,
                   (i & 1) ? bounds.maxZ : bounds.minZ, 0.0f};
  }
}

void BoxFaceNormals(Kovan_Vector4 (&normals)[12]) {
  for (int face = 0; face < 12; ++face) {
    // Faces 4 and 5 both take entry 2, the +x normal.
    const float(&n)[3] = kBoxFacePairNormals[face / 2];
    normals[face] = {n[0], n[1], n[2], 0.0f};
  }
}

}  // namespace

// What Create needs to know of a shape's connectivity. The tables are borrowed and copied, not
// owned.
struct Kovan_Physics_Polyhedron::Topology {
  uint32_t vertexCount;
  uint32_t faceCount;
  const uint16_t (*faces)[3];
  uint32_t edgeCount;
  const uint16_t (*edges)[4];
  bool cornerNormals;  // box: signed 0.57735 normals; otherwise normalised positions
};

// Also runs when Create gives up halfway, so some of these pointers can be null.
Kovan_Physics_Polyhedron::~Kovan_Physics_Polyhedron() {
  Kovan_AlignedFree16(m_pxVertices);
  Kovan_AlignedFree16(m_pxVertexNormals);
  Kovan_AlignedFree16(m_pxEdges);
  Kovan_AlignedFree16(m_pxFaceNormals);
  Kovan_AlignedFree16(m_puFaceIndices);
}

Kovan_Physics_Polyhedron* Kovan_Physics_Polyhedron::Create(const Topology& topology,
                                                           const Kovan_Vector4* vertices,
                                                           const Kovan_Vector4* faceNormals) {
  Kovan_Physics_Polyhedron* polyhedron = new (std::nothrow) Kovan_Physics_Polyhedron();
  if (polyhedron == nullptr) return nullptr;
  polyhedron->m_pxVertices = AllocArray<Kovan_Vector4>(topology.vertexCount);
  polyhedron->m_pxVertexNormals = AllocArray<Kovan_Vector4>(topology.vertexCount);
  polyhedron->m_pxEdges = AllocArray<Kovan_Physics_PolyhedronEdge>(topology.edgeCount);
  polyhedron->m_pxFaceNormals = AllocArray<Kovan_Vector4>(topology.faceCount);
  polyhedron->m_puFaceIndices = AllocArray<uint16_t>(topology.faceCount * 3);
  // Checked after all five allocations, so every pointer is set, to memory or to null, before the
  // delete frees them.
  if (!polyhedron->m_pxVertices || !polyhedron->m_pxVertexNormals || !polyhedron->m_pxEdges ||
      !polyhedron->m_pxFaceNormals || !polyhedron->m_puFaceIndices) {
    delete polyhedron;
    return nullptr;
  }
  polyhedron->m_uVertexCount = topology.vertexCount;
  polyhedron->m_uFaceCount = topology.faceCount;
  polyhedron->m_uEdgeCount = topology.edgeCount;
  for (uint32_t i = 0; i < topology.vertexCount; ++i) {
    polyhedron->m_pxVertices[i] = vertices[i];
    Kovan_Vector4 normal = vertices[i];
    // A box's origin need not be its middle. The top corners of a hanging box lie at height 0, so
    // their normalised positions would have no upward part; the signs of the corner give a true
    // diagonal instead.
    if (topology.cornerNormals) {
      normal = {(i & 4) ? kCornerNormal : -kCornerNormal, (i & 2) ? kCornerNormal : -kCornerNormal,
                (i & 1) ? kCornerNormal : -kCornerNormal, 0.0f};
    } else {
      normal.Normalise3();
    }
    polyhedron->m_pxVertexNormals[i] = normal;
  }
  for (uint32_t face = 0; face < topology.faceCount; ++face) {
    polyhedron->m_pxFaceNormals[face] = faceNormals[face];
    for (int k = 0; k < 3; ++k) polyhedron->m_puFaceIndices[face * 3 + k] = topology.faces[face][k];
  }
  for (uint32_t edge = 0; edge < topology.edgeCount; ++edge) {
    const uint16_t(&e)[4] = topology.edges[edge];
    // The edge normal is the middle direction of its two faces: box edge 0-1 joins faces 10 (0,
    // -1, 0) and 0 (-1, 0, 0), giving about (-0.707, -0.707, 0).
    Kovan_Vector4 normal = faceNormals[e[2]] + faceNormals[e[3]];
    normal.Normalise3();
    polyhedron->m_pxEdges[edge] = {normal, e[0], e[1]};
  }
  return polyhedron;
}

Kovan_Physics_Polyhedron* Kovan_Physics_Polyhedron::CreateBox(const Kovan_Bounds& bounds) {
  Kovan_Vector4 vertices[8];
  Kovan_Vector4 normals[12];
  BoxCorners(bounds, vertices);
  BoxFaceNormals(normals);
  return Create({8, 12, kBoxFaces, 12, kBoxEdges, true}, vertices, normals);
}

// The origin is the middle of the top side; a, b and c are half sizes, so b = 0.5 spans heights -1
// to 0.
Kovan_Physics_Polyhedron* Kovan_Physics_Polyhedron::CreateHangingBox(float a, float b, float c) {
  Kovan_Bounds bounds;
  bounds.minX = -a;
  bounds.maxX = a;
  bounds.minY = -2.0f * b;
  bounds.maxY = 0.0f;
  bounds.minZ = -c;
  bounds.maxZ = c;
  return CreateBox(bounds);
}

Kovan_Physics_Polyhedron* Kovan_Physics_Polyhedron::CreateBipyramid(float a, float b) {
  // The ring is an equilateral triangle at distance a from the vertical axis, and the tips lie b
  // below and above it.
  const Kovan_Vector4 vertices[5] = {{0.0f, -b, 0.0f, 0.0f},
                                     {-0.866025f * a, 0.0f, -0.5f * a, 0.0f},
                                     {0.0f, 0.0f, a, 0.0f},
                                     {0.866025f * a, 0.0f, -0.5f * a, 0.0f},
                                     {0.0f, b, 0.0f, 0.0f}};
  Kovan_Vector4 normals[6];
  for (int face = 0; face < 6; ++face) {
    const uint16_t(&f)[3] = kBipyramidFaces[face];
    normals[face] = Kovan_Cross3(vertices[f[1]] - vertices[f[0]], vertices[f[2]] - vertices[f[0]]);
    normals[face].Normalise3();
  }
  return Create({5, 6, kBipyramidFaces, 9, kBipyramidEdges, false}, vertices, normals);
}
