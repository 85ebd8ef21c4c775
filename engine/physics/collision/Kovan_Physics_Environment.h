#pragma once
// Kovan_Physics_Environment: the level's static collision geometry, one set of meshes
// of triangles and four-cornered faces with per-face flags, render-material name hashes
// and material ids, ordered by an AABB tree over the meshes and one over each mesh's
// faces. One global instance is filled from the level's "PHEN" chunk and emptied by the
// physics reset and shutdown.
//
// Identifiers passed around physics:
// - triangle id: mesh << 16 | face << 1 | half (half 0 = corners 0, 1, 2; half 1 of a
//   four-cornered face = corners 2, 3, 0);
// - face key of a ray result: the triangle id of half 0;
// - vertex id: mesh << 16 | corner index relative to the mesh's first vertex.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/physics/collision/Kovan_Collision_AabbTree.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

class Kovan_Stream;
class Kovan_BoxVolume;
class Kovan_Physics_EnvironmentCache;
struct Kovan_ChunkHeader;

inline constexpr uint16_t kKovanEnvTriangleCorner = 0xFFFF;
// The only "PHEN" version read.
inline constexpr int32_t kKovanPhenVersion = 6;
inline constexpr uint32_t kKovanPhenHeaderBytes = 40;
inline constexpr uint32_t kKovanPhenMeshRecordBytes = 52;

// Mesh flag bits.
inline constexpr uint16_t kKovanEnvMeshSharedFlags = 1;     // one face-flag entry for all faces
inline constexpr uint16_t kKovanEnvMeshSharedMaterial = 2;  // one material entry for all faces

// Face flag bit 0: the face is hit by rays from both sides.
inline constexpr uint16_t kKovanFaceFlagTwoSided = 1;

struct Kovan_Physics_EnvFace {
  bool IsTriangle() const { return m_auCorners[3] == kKovanEnvTriangleCorner; }
  uint16_t m_auCorners[4];
};

struct Kovan_Physics_EnvMesh {
  uint32_t m_uFirstFace = 0;
  uint32_t m_uFirstVertex = 0;
  uint32_t m_uStoredCount = 0;
  // Leaf i is face i of the mesh, so the mesh has the tree's leaf count of faces (the
  // reader checks that it fits the face arrays and the 15 bits of triangle ids).
  Kovan_Collision_AabbTree m_xFaceTree;
  uint32_t m_uFlagBase = 0;
  uint32_t m_uMaterialBase = 0;
  uint16_t m_uMeshFlags = 0;

  uint32_t GetFaceCount() const { return static_cast<uint32_t>(m_xFaceTree.GetLeafCount()); }
};

class Kovan_Physics_Environment {
 public:
  // Reads a "PHEN" body of the header's version (6 only) from the stream, which holds
  // `bytesAvailable` bytes of the chunk. Everything is checked before it is used: the
  // counts must fit the chunk, every mesh's faces, corners, flag and material entries
  // and trees must lie inside their arrays, and vertices must be finite. A refused
  // chunk logs why and leaves the environment as it was; an accepted one replaces it.
  // Faces whose corners 0, 1, 2 span no area are skipped by every query (logged).
  bool Read(Kovan_Stream& stream, const Kovan_ChunkHeader& header, int64_t bytesAvailable);
  void Free();

  uint16_t GetFaceFlags(uint32_t mesh, uint32_t face) const;
  uint32_t GetSurfaceHash(uint32_t mesh, uint32_t face) const;
  int16_t GetMaterialId(uint32_t mesh, uint32_t face) const;

  // The environment pass of the ray casts: the faces that pass the masks, nearest hit
  // first; a hit fills distance, face flags, surface hash, material id, normal and face
  // key of the result.
  bool RayCast(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result, uint32_t excludeMask,
               uint32_t requireMask) const;

  // Fills the cache with the level triangles, edges and corners around its box.
  void GatherBox(Kovan_Physics_EnvironmentCache& cache) const;

  // The three corners of a triangle id in the corner order of its half; false for an id
  // outside the level.
  bool GetTriangleVertices(uint32_t triangleId, Kovan_Vector4 (&corners)[3]) const;
  bool TriangleOverlapsBox(uint32_t triangleId, const Kovan_Physics_EnvironmentCache& cache) const;
  // The triangle against the volume's bounds placed at the position with the rows of
  // the matrix, computed about the triangle's centroid.
  bool TriangleOverlapsOrientedBox(uint32_t triangleId, const Kovan_BoxVolume& volume,
                                   const Kovan_Vector4& position, const Kovan_SimdMatrix33& matrix) const;

  uint32_t GetMeshCount() const { return static_cast<uint32_t>(m_axMeshes.size()); }
  const Kovan_Physics_EnvMesh& GetMesh(uint32_t mesh) const { return m_axMeshes[mesh]; }
  const Kovan_Collision_AabbTree& GetMeshTree() const { return m_xMeshTree; }
  const Kovan_Physics_EnvFace& GetFace(uint32_t mesh, uint32_t face) const {
    return m_axFaces[m_axMeshes[mesh].m_uFirstFace + face];
  }
  uint8_t GetFaceEdgeBits(uint32_t mesh, uint32_t face) const {
    return m_auFaceEdgeBits[m_axMeshes[mesh].m_uFirstFace + face];
  }
  const Kovan_Vector4& GetVertex(uint32_t mesh, uint32_t corner) const {
    return m_axVertices[m_axMeshes[mesh].m_uFirstVertex + corner];
  }
  bool IsFaceUsable(uint32_t mesh, uint32_t face) const {
    return m_abFaceUsable[m_axMeshes[mesh].m_uFirstFace + face] != 0;
  }
  bool IsSingleBlock() const { return m_bSingleBlock; }
  // Different for every contents an environment holds (each load and each freeing
  // gives a new one), so that what was gathered from earlier contents is known stale.
  uint32_t GetContentsStamp() const { return m_uContentsStamp; }

 private:
  friend class Kovan_Physics_EnvironmentReader;
  static uint32_t NextContentsStamp();

  uint32_t MaterialIndex(const Kovan_Physics_EnvMesh& mesh, uint32_t face) const;
  uint32_t FlagIndex(const Kovan_Physics_EnvMesh& mesh, uint32_t face) const;

  std::vector<Kovan_Physics_EnvMesh> m_axMeshes;
  Kovan_Collision_AabbTree m_xMeshTree;
  std::vector<Kovan_Physics_EnvFace> m_axFaces;
  std::vector<uint8_t> m_auFaceEdgeBits;
  // 0 for faces that span no area: no query sees them.
  std::vector<uint8_t> m_abFaceUsable;
  std::vector<Kovan_Vector4> m_axVertices;
  std::vector<uint16_t> m_auFaceFlags;
  std::vector<uint32_t> m_auSurfaceHashes;
  std::vector<int16_t> m_aiMaterialIds;
  bool m_bSingleBlock = false;
  std::vector<Kovan_Collision_AabbNode> m_axNodeBlock;
  uint32_t m_uContentsStamp = NextContentsStamp();
};

// The one level environment.
Kovan_Physics_Environment& Kovan_Physics_GetEnvironment();

// Triangle and vertex ids.
constexpr uint32_t Kovan_Physics_MakeTriangleId(uint32_t mesh, uint32_t face, uint32_t half) {
  return mesh << 16 | face << 1 | half;
}
constexpr uint32_t Kovan_Physics_MakeVertexId(uint32_t mesh, uint32_t corner) { return mesh << 16 | corner; }
