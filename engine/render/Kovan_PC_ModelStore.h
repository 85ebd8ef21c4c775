#pragma once
// Model resources: the skinned meshes of the PC renderer, keyed by the name hash of their
// model. A model holds its part records (as stored), one vertex and one index buffer, its
// bone lists and a flag from the file.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <vector>

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

inline constexpr uint32_t kKovanModelPartBytes = 24;
inline constexpr uint32_t kKovanModelVertexBytes = 60;

struct Kovan_PC_Model {
  uint32_t m_uId = 0;
  bool m_bFlag = false;
  bool m_bLoaded = false;
  uint32_t m_uVertexCount = 0;
  uint32_t m_uIndexCount = 0;
  std::vector<uint8_t> m_auParts;  // part count x 24 bytes
  std::vector<std::vector<uint32_t>> m_aauBoneLists;
  IDirect3DVertexBuffer9* m_pxVertices = nullptr;
  IDirect3DIndexBuffer9* m_pxIndices = nullptr;

  uint32_t PartCount() const { return static_cast<uint32_t>(m_auParts.size() / kKovanModelPartBytes); }
};

// A new model, or null when one of the id exists.
Kovan_PC_Model* Kovan_PC_ModelCreate(uint32_t id);
const Kovan_PC_Model* Kovan_PC_ModelFind(uint32_t id);
void Kovan_PC_ModelClear();
