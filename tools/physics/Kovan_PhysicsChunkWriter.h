#pragma once
// Writers of the collision chunks: the polygon-mesh stream form, "PHEN" (the static
// level environment with its mesh and face trees), "SHAP" and "SHPD" (shapes),
// "EMOD" (environment modules) and "LBAB" (the module box tree). Tests, benchmarks and
// the sample content build their collision data with these.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/physics/Kovan_AabbTreeBuilder.h"

inline constexpr uint16_t kKovanToolTriangleCorner = 0xFFFF;
using Kovan_ToolFace = std::array<uint16_t, 4>;

// A chunk's header words from word 3 on, and its body.
struct Kovan_ToolChunk {
  std::vector<uint32_t> m_auWords;
  Kovan_Bytes m_xBody;
};

struct Kovan_ToolPolyMesh {
  int32_t m_iVersion = 9;
  std::vector<Kovan_Vector3> m_axVertices;
  std::vector<Kovan_ToolFace> m_axFaces;
  std::vector<uint16_t> m_auFaceFlags;   // empty: not stored
  std::vector<int16_t> m_aiMaterialIds;  // empty: not stored
  std::vector<uint32_t> m_auSurfaces;    // empty: not stored (needs version 9)
  uint16_t m_uShapeFlags = 0;
  int16_t m_iDefaultMaterialId = -1;
  uint32_t m_uDefaultSurface = 0;
};
// The stream form; bounds and radius are those of the vertices.
void Kovan_PhysicsWriter_WritePolyMesh(Kovan_ByteWriter& out, const Kovan_ToolPolyMesh& mesh);

struct Kovan_ToolPhenMesh {
  std::vector<Kovan_Vector3> m_axVertices;
  // Corner indices into m_axVertices; corner 3 = 0xFFFF for a triangle. Face i becomes
  // leaf i of the mesh's face tree, so order faces spatially for a good tree.
  std::vector<Kovan_ToolFace> m_axFaces;
  std::vector<uint8_t> m_auEdgeBits;         // per face; empty: 0xFF for every face
  std::vector<uint16_t> m_auFaceFlags;       // per face, or one entry with mesh flag bit 0
  std::vector<uint32_t> m_auSurfaceHashes;   // per face, or one entry with mesh flag bit 1
  std::vector<int16_t> m_aiMaterialIndices;  // as m_auSurfaceHashes; level-local indices
  uint16_t m_uMeshFlags = 0;
  uint32_t m_uStoredCount = 0;
};

struct Kovan_ToolPhen {
  std::vector<Kovan_ToolPhenMesh> m_axMeshes;
  bool m_bStoreSurfaceHashes = true;
};

// Header words 3 to 9 and the body; the mesh tree and every face tree are built here.
Kovan_ToolChunk Kovan_PhysicsWriter_MakePhen(const Kovan_ToolPhen& phen);
void Kovan_PhysicsWriter_AddPhen(Kovan_ChunkWriter& chunks, const Kovan_ToolPhen& phen, int32_t version = 6);

struct Kovan_ToolShape {
  uint32_t m_uShapeId = 0;
  const Kovan_ToolPolyMesh* m_pxMeshA = nullptr;
  bool m_bRenderBlock = false;
  bool m_bHasWord = false;
  uint32_t m_uWord = 0;
  const Kovan_ToolPolyMesh* m_pxMeshB = nullptr;
};
Kovan_Bytes Kovan_PhysicsWriter_MakeShapBody(const Kovan_ToolShape& shape);
void Kovan_PhysicsWriter_AddShap(Kovan_ChunkWriter& chunks, const Kovan_ToolShape& shape);
Kovan_Bytes Kovan_PhysicsWriter_MakeShpdBody(uint32_t shapeId, uint32_t flags, const Kovan_Bounds* bounds);
void Kovan_PhysicsWriter_AddShpd(Kovan_ChunkWriter& chunks, uint32_t shapeId, uint32_t flags,
                                 const Kovan_Bounds* bounds);

struct Kovan_ToolEnvModule {
  std::string m_sName;
  Kovan_Vector3 m_xPoint;
  uint32_t m_auWords[3] = {};
  const Kovan_ToolPolyMesh* m_pxCollision = nullptr;  // null: no collision data
};
void Kovan_PhysicsWriter_AddEmod(Kovan_ChunkWriter& chunks, const std::string& collectionName,
                                 const std::vector<Kovan_ToolEnvModule>& modules, int32_t version = 7);
// The module tree over the module boxes (leaf i = module i) and its leaf indices.
void Kovan_PhysicsWriter_AddLbab(Kovan_ChunkWriter& chunks, const Kovan_ToolAabbTree& tree,
                                 const std::vector<uint32_t>& leafModules, int32_t version = 0);
