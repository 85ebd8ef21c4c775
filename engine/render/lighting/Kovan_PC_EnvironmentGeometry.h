#pragma once
// The level's environment geometry as the environment drawing reads it: vertex buffers
// of 104-byte vertices, 16-bit index buffers, the 60-byte batch records, and (for the
// per-batch layout) a system-memory copy of every index.
//
// The per-batch layout stores each batch as a triangle strip whose indices count from the
// start of its vertex buffer; the packed layout stores triangle lists whose indices count
// from the batch's first vertex. Front faces wind counter-clockwise on screen.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/Kovan_D3D9Types.h"

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

inline constexpr uint32_t kKovanEnvVertexBytes = 104;

struct Kovan_PC_EnvironmentBatch {
  std::array<uint32_t, 15> m_auWords{};
  // Word 0 counts the batch's triangles.
  uint32_t PrimitiveCount() const { return m_auWords[0]; }
  uint32_t VertexBuffer() const { return m_auWords[1]; }
  uint32_t FirstVertex() const { return m_auWords[2]; }
  uint32_t VertexCount() const { return m_auWords[3]; }
  uint32_t IndexBuffer() const { return m_auWords[4]; }
  uint32_t FirstIndex() const { return m_auWords[5]; }
};

struct Kovan_PC_EnvironmentGeometry {
  std::vector<IDirect3DVertexBuffer9*> m_apxVertexBuffers;
  std::vector<uint32_t> m_auVertexCounts;
  std::vector<IDirect3DIndexBuffer9*> m_apxIndexBuffers;
  std::vector<uint32_t> m_auIndexCounts;
  std::vector<Kovan_PC_EnvironmentBatch> m_axBatches;
  std::vector<uint16_t> m_auSystemIndices;  // per-batch layout only
  bool m_bPackedLayout = false;
  bool m_bTriangleLists = false;
  bool m_bIndicesFromFirstVertex = false;  // with triangle lists only
  bool m_bLoaded = false;

  // How a batch is drawn: its primitive type, the vertex its indices count from (the
  // draw's base vertex) and the lowest vertex they reach counted from there.
  D3DPRIMITIVETYPE PrimitiveType() const;
  int32_t BaseVertex(const Kovan_PC_EnvironmentBatch& batch) const;
  uint32_t MinIndex(const Kovan_PC_EnvironmentBatch& batch) const;
  // How many indices the batch's primitives take.
  uint64_t IndexCount(const Kovan_PC_EnvironmentBatch& batch) const;
};

Kovan_PC_EnvironmentGeometry& Kovan_PC_GetEnvironmentGeometry();
// Releases every buffer and forgets the geometry.
void Kovan_PC_EnvironmentGeometry_Clear();
