#pragma once
// The mesh buffers of static shapes, keyed by shape id: what the shape drawing reads
// (counts, render material, the two device buffers and the shape it links to).
//
// Main thread only.

#include <cstdint>

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

struct Kovan_PC_ShapeMesh {
  uint32_t m_uShapeId = 0;
  bool m_bWideVertices = false;  // 68-byte vertices
  uint32_t m_uTriangleCount = 0;
  uint32_t m_uVertexCount = 0;
  uint32_t m_uIndexCount = 0;
  uint32_t m_uMaterialHash = 0;
  uint32_t m_uExtraWord = 0;
  uint32_t m_uFurtherWord = 0;  // the switch distance to this level, a float's bits
  const Kovan_PC_ShapeMesh* m_pxLinked = nullptr;  // the next, coarser level of detail
  IDirect3DVertexBuffer9* m_pxVertices = nullptr;
  IDirect3DIndexBuffer9* m_pxIndices = nullptr;
};

// A new entry for the loader to fill, or null when the shape has one already or the store is
// being walked (Kovan_PC_MeshStore).
Kovan_PC_ShapeMesh* Kovan_PC_ShapeRenderData_FindOrAdd(uint32_t shapeId);
const Kovan_PC_ShapeMesh* Kovan_PC_ShapeMeshFind(uint32_t shapeId);
int32_t Kovan_PC_ShapeMeshCount();
// Releases every buffer and forgets every entry.
void Kovan_PC_ShapeMeshClear();

// The level of detail to draw at `distance` from the camera under the view's scale: from
// `first` on to the next level while there is one and scale x distance is not below its
// switch distance. A chain the file made loop (a shape linking back to itself or an earlier
// level) stops after kKovanShapeMaxLevels levels.
inline constexpr int32_t kKovanShapeMaxLevels = 16;
float Kovan_PC_ShapeMesh_SwitchDistance(const Kovan_PC_ShapeMesh& level);
const Kovan_PC_ShapeMesh& Kovan_PC_ShapeMesh_SelectLevel(const Kovan_PC_ShapeMesh& first, float distance,
                                                         float scale);
