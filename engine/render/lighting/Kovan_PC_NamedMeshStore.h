#pragma once
// The material response meshes of hierarchies, keyed by the name hash of the hierarchy:
// one vertex and index buffer each, drawn range by range (one range per bone).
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

// A new entry, or null when the name is loaded already.
Kovan_PC_NamedMesh* Kovan_PC_NamedMeshCreate(uint32_t nameHash);
const Kovan_PC_NamedMesh* Kovan_PC_NamedMeshFind(uint32_t nameHash);
void Kovan_PC_NamedMeshClear();
