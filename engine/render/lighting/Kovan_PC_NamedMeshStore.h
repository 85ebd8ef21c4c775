#pragma once
// The material response meshes of hierarchies, keyed by the name hash of the hierarchy:
// one vertex and index buffer each, drawn range by range (one range per bone). A range's
// words are its primitive count, first index, material, second material, least vertex
// and vertex count; its id's low 16 bits name its bone. The ranges are triangle strips of
// 68-byte vertices (position, normal and texture coordinate at bytes 0, 12 and 24).
//
// Main thread only.

#include <array>
#include <cstdint>
#include <vector>

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

struct Kovan_PC_NamedMeshRange {
  // a, b, c, d, e, f as stored, then the range id
  std::array<uint32_t, 6> m_auWords{};
  uint32_t m_uRangeId = 0;

  uint32_t PrimitiveCount() const { return m_auWords[0]; }
  uint32_t StartIndex() const { return m_auWords[1]; }
  uint32_t MaterialHash() const { return m_auWords[2]; }
  uint32_t MinVertex() const { return m_auWords[4]; }
  uint32_t VertexCount() const { return m_auWords[5]; }
  uint32_t Bone() const { return m_uRangeId & 0xFFFFu; }
};

struct Kovan_PC_NamedMesh {
  uint32_t m_uNameHash = 0;
  std::vector<Kovan_PC_NamedMeshRange> m_axRanges;
  uint32_t m_uVertexCount = 0;
  uint32_t m_uVertexBytes = 0;  // 68, or 36 for meshes of version 0
  uint32_t m_uIndexCount = 0;
  IDirect3DVertexBuffer9* m_pxVertices = nullptr;
  IDirect3DIndexBuffer9* m_pxIndices = nullptr;
  bool m_bLoaded = false;
};

// A new entry for the loader to fill, or null when the name has one already or the store is
// being walked (Kovan_PC_MeshStore).
Kovan_PC_NamedMesh* Kovan_PC_HierarchyRenderData_FindOrAdd(uint32_t nameHash);
const Kovan_PC_NamedMesh* Kovan_PC_NamedMeshFind(uint32_t nameHash);
void Kovan_PC_NamedMeshClear();
