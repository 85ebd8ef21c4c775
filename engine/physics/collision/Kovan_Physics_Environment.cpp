/*
 * Loads the static level's collision geometry from a chunk and answers ray and box queries on it.
 * A load reads the counts, arrays and trees into a separate environment, checks the indices and
 * tree sizes, and replaces the current contents only when all of that succeeds. The queries rely
 * on those checks and index the arrays directly. Both the ray cast and the box gather walk the
 * mesh tree first and then the face tree of each mesh they reach, with a small pass object
 * carrying the current mesh into the face callbacks. Triangles are named by ids that pack mesh,
 * face and quad half.
 */
#include "engine/physics/collision/Kovan_Physics_Environment.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/physics/collision/Kovan_Collision_BoxOverlap.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/collision/Kovan_Physics_MaterialSource.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"

namespace {

constexpr Kovan_Memory_Category kEnvironmentMemoryCategory = 3;
// Bit of the header's flag word: when it is clear, the body holds no hash array and the hashes are
// filled with 0.
constexpr uint32_t kSurfaceHashesStored = 1;
// Triangle ids keep the face index in 15 bits and the mesh index in 16.
constexpr uint32_t kMaxFacesPerMesh = 1u << 15;
// The highest mesh index, 65535, just fills the upper 16 bits of a triangle id.
constexpr uint32_t kMaxMeshes = 1u << 16;
// In a face's edge byte the low four bits stand for its edges and the four above them for its
// corners.
constexpr uint8_t kEdgeBitCount = 4;

// Rounds up to a multiple of 4: 45 becomes 48 and 48 stays 48.
uint64_t PaddedTo4(uint64_t bytes) { return (bytes + 3) & ~uint64_t{3}; }

// The corner order decides which way the normal points. The corners must span an area, or there is
// no direction to normalise.
Kovan_Vector3 FaceNormal(const Kovan_Vector3& c0, const Kovan_Vector3& c1, const Kovan_Vector3& c2) {
  Kovan_Vector3 normal = Kovan_Cross(c1 - c0, c2 - c0);
  normal.Normalise();
  return normal;
}

}  // namespace

// Reads and checks one "PHEN" body into a fresh environment.
class Kovan_Physics_EnvironmentReader {
 public:
  Kovan_Physics_EnvironmentReader(Kovan_Stream& stream, Kovan_Physics_Environment& target)
      : m_xStream(stream), m_xEnv(target) {}

  // The calls below follow the order of the data in the stream, so none can be moved without
  // shifting all later reads. A mesh count of 0 succeeds at once and leaves the target empty.
  bool Read(const Kovan_ChunkHeader& header, int64_t bytesAvailable) {
    m_uFlags = header.Word(3);
    const uint32_t meshCount = header.Word(4);
    const uint32_t vertexCount = header.Word(5);
    const uint32_t faceCount = header.Word(6);
    const uint32_t flagCount = header.Word(7);
    const uint32_t materialCount = header.Word(8);
    const uint32_t recordCount = header.Word(9);
    if (meshCount == 0) return true;
    if (meshCount > kMaxMeshes) return Fail("%u meshes: at most 65536 fit the triangle ids", meshCount);
    const bool hashes = (m_uFlags & kSurfaceHashesStored) != 0;
    // Summed in 64 bits so that large 32-bit counts cannot wrap to a small total. A face takes 9
    // bytes, four 2-byte corners and one edge byte: 5 faces are 45 bytes, padded to 48.
    const uint64_t needed = uint64_t{meshCount} * kKovanPhenMeshRecordBytes + uint64_t{vertexCount} * 12 +
                            PaddedTo4(uint64_t{faceCount} * 9) + PaddedTo4(uint64_t{flagCount} * 2) +
                            (hashes ? uint64_t{materialCount} * 4 : 0) +
                            PaddedTo4(uint64_t{materialCount} * 2) + kKovanAabbTreeHeaderBytes +
                            uint64_t{recordCount} * kKovanAabbNodeRecordBytes;
    // This comes before any array is sized, so a wrong count cannot cause a huge allocation. The
    // sign is tested first because a negative size would turn into a very large unsigned number.
    if (bytesAvailable < 0 || needed > static_cast<uint64_t>(bytesAvailable)) {
      return Fail("the counts need %llu bytes but the chunk holds %lld",
                  static_cast<unsigned long long>(needed), static_cast<long long>(bytesAvailable));
    }
    ReadMeshes(meshCount);
    ReadVertices(vertexCount);
    ReadFaces(faceCount);
    ReadFlagsAndMaterials(flagCount, materialCount, hashes);
    m_xEnv.m_xMeshTree.ReadHeader(m_xStream);
    // Each stored record holds two nodes, hence twice as many nodes as records here and in the
    // tree links.
    m_xEnv.m_axNodeBlock.assign(size_t{recordCount} * 2, Kovan_Collision_AabbNode{});
    for (uint32_t record = 0; record < recordCount; ++record) {
      Kovan_Collision_AabbTree::ReadNodeRecord(m_xStream, m_xEnv.m_axNodeBlock.data(), record,
                                               recordCount * 2);
    }
    // One test after all the reads is enough, since nothing read so far has been used as an index.
    if (m_xStream.IsInError()) return Fail("the body ends early");
    // The order matters: the degenerate-face pass follows corner indices without testing them, so
    // it may run only after CheckMeshes has accepted them.
    return CheckVertices() && CheckMeshes() && LinkTrees(recordCount) && MarkDegenerateFaces();
  }

 private:
  // Returns false so that a check can log and refuse in one statement. Text beyond 199 characters
  // is cut. The format attribute counts the hidden this pointer as argument 1, hence 2 and 3.
  bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[200];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    Kovan_Physics_LoadLog("PHEN", "refused: %s", text);
    return false;
  }

  // Takes the length of the array just read, not of the padding: after 6 bytes it skips 2, after 8
  // none.
  void SkipPadding(uint64_t bytes) { m_xStream.SkipBytes(static_cast<size_t>(PaddedTo4(bytes) - bytes)); }

  void ReadMeshes(uint32_t count) {
    m_xEnv.m_axMeshes.resize(count);
    for (Kovan_Physics_EnvMesh& mesh : m_xEnv.m_axMeshes) {
      m_xStream.ReadUInt32(mesh.m_uFirstFace).ReadUInt32(mesh.m_uFirstVertex).ReadUInt32(mesh.m_uStoredCount);
      mesh.m_xFaceTree.ReadHeader(m_xStream);
      m_xStream.ReadUInt32(mesh.m_uFlagBase).ReadUInt32(mesh.m_uMaterialBase).ReadUInt16(mesh.m_uMeshFlags);
      m_xStream.SkipBytes(2);
    }
  }

  void ReadVertices(uint32_t count) {
    m_xEnv.m_axVertices.resize(count);
    for (Kovan_Vector4& vertex : m_xEnv.m_axVertices) m_xStream.ReadAlignedVector3(vertex);
  }

  void ReadFaces(uint32_t count) {
    m_xEnv.m_axFaces.resize(count);
    for (Kovan_Physics_EnvFace& face : m_xEnv.m_axFaces) {
      for (uint16_t& corner : face.m_auCorners) m_xStream.ReadUInt16(corner);
    }
    m_xEnv.m_auFaceEdgeBits.resize(count);
    for (uint8_t& bits : m_xEnv.m_auFaceEdgeBits) m_xStream.ReadUInt8(bits);
    // Only the edge bytes can leave the stream off a 4-byte step, because the corners take 8 bytes
    // a face. For 5 faces this skips 3 bytes, which matches the 48 counted in Read.
    SkipPadding(count);
  }

  void ReadFlagsAndMaterials(uint32_t flagCount, uint32_t materialCount, bool hashes) {
    m_xEnv.m_auFaceFlags.resize(flagCount);
    for (uint16_t& flags : m_xEnv.m_auFaceFlags) m_xStream.ReadUInt16(flags);
    SkipPadding(uint64_t{flagCount} * 2);
    // A hash of 0 means that there is none, and GetFaceFlags then skips the render material
    // lookup.
    m_xEnv.m_auSurfaceHashes.assign(materialCount, 0);
    if (hashes) {
      for (uint32_t& hash : m_xEnv.m_auSurfaceHashes) m_xStream.ReadUInt32(hash);
    }
    m_xEnv.m_aiMaterialIds.resize(materialCount);
    for (int16_t& id : m_xEnv.m_aiMaterialIds) {
      int16_t levelIndex = -1;
      m_xStream.ReadInt16(levelIndex);
      // The level's own material index is translated once here, so the queries read ids without
      // any further mapping.
      id = Kovan_Physics_MaterialIdFromLevelIndex(levelIndex);
    }
    SkipPadding(uint64_t{materialCount} * 2);
  }

  bool CheckVertices() {
    for (const Kovan_Vector4& v : m_xEnv.m_axVertices) {
      // A NaN or infinite coordinate would make the comparisons in the ray and box tests
      // meaningless, so a single one refuses the whole level.
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return Fail("a vertex is not finite");
    }
    return true;
  }

  // Every index a query follows must land inside its array.
  bool CheckMeshes() {
    const uint32_t meshCount = m_xEnv.GetMeshCount();
    // Mesh tree leaves stand for meshes, so more leaves than meshes would lead a walk past the
    // mesh array.
    if (m_xEnv.m_xMeshTree.GetLeafCount() > meshCount) {
      return Fail("the mesh tree has %llu leaves for %u meshes",
                  static_cast<unsigned long long>(m_xEnv.m_xMeshTree.GetLeafCount()), meshCount);
    }
    for (uint32_t m = 0; m < meshCount; ++m) {
      const Kovan_Physics_EnvMesh& mesh = m_xEnv.m_axMeshes[m];
      const uint64_t faces = mesh.m_xFaceTree.GetLeafCount();
      // A mesh with shared flags owns one entry for all its faces. With flag base 10 and 200 faces
      // it needs entry 10 alone when shared, and entries 10 to 209 otherwise.
      const uint64_t flagEntries = (mesh.m_uMeshFlags & kKovanEnvMeshSharedFlags) != 0 ? 1 : faces;
      const uint64_t materialEntries = (mesh.m_uMeshFlags & kKovanEnvMeshSharedMaterial) != 0 ? 1 : faces;
      // The face and entry counts are 64-bit, so adding a 32-bit base cannot wrap. A first vertex
      // equal to the array size passes here, but then no corner index can pass CheckCorners.
      if (faces > kMaxFacesPerMesh || mesh.m_uFirstFace + faces > m_xEnv.m_axFaces.size() ||
          mesh.m_uFlagBase + flagEntries > m_xEnv.m_auFaceFlags.size() ||
          mesh.m_uMaterialBase + materialEntries > m_xEnv.m_aiMaterialIds.size() ||
          mesh.m_uFirstVertex > m_xEnv.m_axVertices.size()) {
        return Fail("mesh %u reaches outside the face, flag, material or vertex arrays", m);
      }
      if (!CheckCorners(mesh)) return Fail("a face of mesh %u names a vertex outside the level", m);
    }
    return true;
  }

  bool CheckCorners(const Kovan_Physics_EnvMesh& mesh) const {
    // Cannot go below zero, because CheckMeshes has already refused a first vertex beyond the
    // array. Corners are relative to that vertex, so they are compared with the room left after
    // it.
    const uint64_t vertexRoom = m_xEnv.m_axVertices.size() - mesh.m_uFirstVertex;
    for (uint32_t f = 0; f < mesh.GetFaceCount(); ++f) {
      const Kovan_Physics_EnvFace& face = m_xEnv.m_axFaces[mesh.m_uFirstFace + f];
      for (int c = 0; c < 4; ++c) {
        // In a triangle the fourth corner is no vertex index, so its value must not be held
        // against the array.
        if (c == 3 && face.IsTriangle()) continue;
        if (face.m_auCorners[c] >= vertexRoom) return false;
      }
    }
    return true;
  }

  // The mesh tree takes the first records of the block, each face tree the records
  // after the previous tree. Every tree's records are checked against the block before
  // a pointer into it is formed.
  bool LinkTrees(uint32_t recordCount) {
    // Counts records, not nodes: if the mesh tree takes 3 records, the first face tree starts at
    // node 6. It never passes recordCount, which keeps the subtraction in the lambda from
    // wrapping.
    uint64_t next = 0;
    auto link = [&](Kovan_Collision_AabbTree& tree) {
      const uint64_t records = Kovan_Collision_AabbTree::RecordCount(tree.GetNodeCount());
      if (records > recordCount - next) return false;
      // The tree now points into the node block, so the block must not be resized after this.
      tree.SetNodes(m_xEnv.m_axNodeBlock.data() + next * 2);
      next += records;
      return true;
    };
    bool linked = link(m_xEnv.m_xMeshTree);
    for (size_t m = 0; linked && m < m_xEnv.m_axMeshes.size(); ++m)
      linked = link(m_xEnv.m_axMeshes[m].m_xFaceTree);
    if (!linked) return Fail("the trees need more node records than the %u stored", recordCount);
    m_xEnv.m_bSingleBlock = true;
    return true;
  }

  // Faces whose corners 0, 1, 2 span no area have no normal: queries skip them.
  bool MarkDegenerateFaces() {
    m_xEnv.m_abFaceUsable.assign(m_xEnv.m_axFaces.size(), 1);
    uint32_t skipped = 0;
    for (const Kovan_Physics_EnvMesh& mesh : m_xEnv.m_axMeshes) {
      for (uint32_t f = 0; f < mesh.GetFaceCount(); ++f) {
        const Kovan_Physics_EnvFace& face = m_xEnv.m_axFaces[mesh.m_uFirstFace + f];
        const Kovan_Vector3 c0 = m_xEnv.m_axVertices[mesh.m_uFirstVertex + face.m_auCorners[0]].XYZ();
        const Kovan_Vector3 c1 = m_xEnv.m_axVertices[mesh.m_uFirstVertex + face.m_auCorners[1]].XYZ();
        const Kovan_Vector3 c2 = m_xEnv.m_axVertices[mesh.m_uFirstVertex + face.m_auCorners[2]].XYZ();
        const float area = Kovan_Cross(c1 - c0, c2 - c0).LengthSquared();
        // Written as a negated comparison so that a NaN area is rejected as well; the second test
        // catches an overflow to infinity. Corners (0,0,0), (1,0,0) and (2,0,0) give 0 and mark
        // the face.
        if (!(area > 0.0f) || !std::isfinite(area)) {
          uint8_t& usable = m_xEnv.m_abFaceUsable[mesh.m_uFirstFace + f];
          // Adds 1 the first time and 0 afterwards, so a face that lies in the ranges of two
          // meshes is counted once.
          skipped += usable;
          usable = 0;
        }
      }
    }
    if (skipped > 0)
      Kovan_Physics_LoadLog("PHEN", "%u faces without area are left out of collision", skipped);
    // Faces without area are no reason to refuse the level; they are merely logged and skipped.
    return true;
  }

  Kovan_Stream& m_xStream;
  Kovan_Physics_Environment& m_xEnv;
  uint32_t m_uFlags = 0;
};

// A refusal at any point leaves the current contents as they were, since everything is read into a
// local environment first. The version is compared before the body is touched, because the layout
// read here belongs to that one version.
bool Kovan_Physics_Environment::Read(Kovan_Stream& stream, const Kovan_ChunkHeader& header,
                                     int64_t bytesAvailable) {
  if (header.Version() != kKovanPhenVersion) {
    Kovan_Physics_LoadLog("PHEN", "refused: version %d (only %d is read)", header.Version(),
                          kKovanPhenVersion);
    return false;
  }
  Kovan_Memory_CategoryScope category(kEnvironmentMemoryCategory);
  Kovan_Physics_Environment loaded;
  Kovan_Physics_EnvironmentReader reader(stream, loaded);
  if (!reader.Read(header, bytesAvailable)) return false;
  Free();
  *this = std::move(loaded);
  return true;
}

void Kovan_Physics_Environment::Free() { *this = Kovan_Physics_Environment(); }

// Counts up before returning, so the first stamp is 1.
uint32_t Kovan_Physics_Environment::NextContentsStamp() {
  // 0 stays free for "gathered from nothing yet".
  static uint32_t stamps = 0;
  return ++stamps;
}

// With flag base 40, face 7 reads entry 47, or entry 40 when the mesh shares its flags.
// MaterialIndex works the same way on its own base and flag bit.
uint32_t Kovan_Physics_Environment::FlagIndex(const Kovan_Physics_EnvMesh& mesh, uint32_t face) const {
  return mesh.m_uFlagBase + ((mesh.m_uMeshFlags & kKovanEnvMeshSharedFlags) != 0 ? 0 : face);
}

uint32_t Kovan_Physics_Environment::MaterialIndex(const Kovan_Physics_EnvMesh& mesh, uint32_t face) const {
  return mesh.m_uMaterialBase + ((mesh.m_uMeshFlags & kKovanEnvMeshSharedMaterial) != 0 ? 0 : face);
}

// Joins the stored flags with the bits of the render material and of the physics material. This is
// done on each call, so filters should test this result and not the stored array. The mesh and
// face must be valid indices.
uint16_t Kovan_Physics_Environment::GetFaceFlags(uint32_t mesh, uint32_t face) const {
  const Kovan_Physics_EnvMesh& record = m_axMeshes[mesh];
  uint16_t flags = m_auFaceFlags[FlagIndex(record, face)];
  const uint32_t k = MaterialIndex(record, face);
  if (m_auSurfaceHashes[k] != 0) flags |= Kovan_Physics_RenderMaterialFaceBits(m_auSurfaceHashes[k]);
  flags |= Kovan_Physics_MaterialFaceBits(m_aiMaterialIds[k]);
  return flags;
}

uint32_t Kovan_Physics_Environment::GetSurfaceHash(uint32_t mesh, uint32_t face) const {
  return m_auSurfaceHashes[MaterialIndex(m_axMeshes[mesh], face)];
}

int16_t Kovan_Physics_Environment::GetMaterialId(uint32_t mesh, uint32_t face) const {
  return m_aiMaterialIds[MaterialIndex(m_axMeshes[mesh], face)];
}

namespace {

// The state of one environment ray pass, handed to the tree callbacks.
struct RayPass {
  const Kovan_Physics_Environment* m_pxEnv;
  const Kovan_Collision_Ray* m_pxRay;
  Kovan_Collision_RayResult* m_pxResult;
  uint32_t m_uExclude;
  uint32_t m_uRequire;
  // The tree hands its callback a bare face index, so the mesh being walked is kept here.
  uint32_t m_uMesh = 0;
  // Stays at -1 until a hit is recorded; the 64-bit type holds that mark beside every 32-bit mesh
  // index.
  int64_t m_iHitMesh = -1;
  uint32_t m_uHitFace = 0;

  // A triangle hit counts when it lies in [0, distance) and is met from the front or
  // the face is two-sided.
  bool InRange(float t) const { return t != kKovanRayMiss && t >= 0.0f && t < m_pxResult->m_fDistance; }

  // Shortening the result's distance also shortens the walks, which were given a pointer to it.
  // Later faces must then be strictly nearer, so of two hits at equal distance the first one found
  // stays.
  void Record(float t, uint32_t face) {
    m_pxResult->m_fDistance = t;
    m_iHitMesh = m_uMesh;
    m_uHitFace = face;
  }

  void TestFace(uint32_t face) {
    const Kovan_Physics_Environment& env = *m_pxEnv;
    if (!env.IsFaceUsable(m_uMesh, face)) return;
    const uint16_t flags = env.GetFaceFlags(m_uMesh, face);
    if (!Kovan_Collision_Ray::FaceFlagsPass(flags, m_uExclude, m_uRequire)) return;
    const bool twoSided =
        (flags & kKovanFaceFlagTwoSided) != 0 || (m_pxRay->m_uFlags & kKovanRayTwoSided) != 0;
    const Kovan_Physics_EnvFace& corners = env.GetFace(m_uMesh, face);
    auto corner = [&](int i) { return env.GetVertex(m_uMesh, corners.m_auCorners[i]).XYZ(); };
    bool front = false;
    const float t0 = Kovan_Collision_RayTriangle(m_pxRay->m_xStart, m_pxRay->m_xDirection, corner(0),
                                                 corner(1), corner(2), &front);
    if (InRange(t0)) {
      // A first half met in range settles the face, even when a one-sided face is met from behind
      // and nothing is recorded. The second half is tried only when the first was not met in
      // range.
      if (front || twoSided) Record(t0, face);
      return;
    }
    if (corners.IsTriangle()) return;
    // The second half of a quad is corners 2, 3, 0, the same order GetTriangleVertices uses for
    // half 1.
    const float t1 = Kovan_Collision_RayTriangle(m_pxRay->m_xStart, m_pxRay->m_xDirection, corner(2),
                                                 corner(3), corner(0), &front);
    if (InRange(t1) && (front || twoSided)) Record(t1, face);
  }

  void WalkMesh(uint32_t mesh) {
    // Must be set before the walk, because TestFace reads it for each face.
    m_uMesh = mesh;
    auto visitFace = [this](uint32_t face) { TestFace(face); };
    m_pxEnv->GetMesh(mesh).m_xFaceTree.QueryRay(m_pxRay->m_xStart, m_pxRay->m_xDirection,
                                                &m_pxResult->m_fDistance, visitFace, 1);
  }
};

}  // namespace

// On entry result.m_fDistance is the reach of the cast and has to be set by the caller; on a hit
// it becomes the hit distance. Without a hit the result is left unchanged. The masks come from the
// arguments, not from the ray.
bool Kovan_Physics_Environment::RayCast(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result,
                                        uint32_t excludeMask, uint32_t requireMask) const {
  if (m_axMeshes.empty()) return false;
  RayPass pass{this, &ray, &result, excludeMask, requireMask};
  auto visitMesh = [&pass](uint32_t mesh) { pass.WalkMesh(mesh); };
  m_xMeshTree.QueryRay(ray.m_xStart, ray.m_xDirection, &result.m_fDistance, visitMesh, 0);
  if (pass.m_iHitMesh < 0) return false;
  const uint32_t mesh = static_cast<uint32_t>(pass.m_iHitMesh);
  const uint32_t face = pass.m_uHitFace;
  const Kovan_Physics_EnvFace& corners = GetFace(mesh, face);
  // Worked out once for the nearest face, after both walks are done. It uses corners 0, 1, 2 even
  // when the second half was hit, and it is not turned towards the ray when the face was met from
  // behind.
  result.m_xNormal =
      FaceNormal(GetVertex(mesh, corners.m_auCorners[0]).XYZ(), GetVertex(mesh, corners.m_auCorners[1]).XYZ(),
                 GetVertex(mesh, corners.m_auCorners[2]).XYZ());
  result.m_uFaceFlags = GetFaceFlags(mesh, face);
  result.m_uSurfaceHash = GetSurfaceHash(mesh, face);
  result.m_iMaterialId = GetMaterialId(mesh, face);
  // Half 0 is always used, so both halves of a quad give the same key.
  result.m_uFaceKey = Kovan_Physics_MakeTriangleId(mesh, face, 0);
  return true;
}

// Id 0x00020007 is mesh 2, face 3, half 1, which gives corners 2, 3, 0. An id outside the level,
// or the second half of a triangle, answers false and leaves the corners unwritten.
bool Kovan_Physics_Environment::GetTriangleVertices(uint32_t triangleId, Kovan_Vector4 (&corners)[3]) const {
  const uint32_t mesh = triangleId >> 16;
  const uint32_t face = (triangleId & 0xFFFF) >> 1;
  const uint32_t half = triangleId & 1;
  if (mesh >= m_axMeshes.size() || face >= m_axMeshes[mesh].GetFaceCount()) return false;
  const Kovan_Physics_EnvFace& record = GetFace(mesh, face);
  if (half == 1 && record.IsTriangle()) return false;
  static constexpr int kHalfCorners[2][3] = {{0, 1, 2}, {2, 3, 0}};
  for (int i = 0; i < 3; ++i) corners[i] = GetVertex(mesh, record.m_auCorners[kHalfCorners[half][i]]);
  return true;
}

// Only the cache's box is used here, and its contents are not touched. An id that names no
// triangle counts as no overlap.
bool Kovan_Physics_Environment::TriangleOverlapsBox(uint32_t triangleId,
                                                    const Kovan_Physics_EnvironmentCache& cache) const {
  Kovan_Vector4 corners[3];
  if (!GetTriangleVertices(triangleId, corners)) return false;
  return Kovan_Collision_TriangleBoundsOverlap(corners[0].XYZ(), corners[1].XYZ(), corners[2].XYZ(),
                                               cache.GetBox());
}

bool Kovan_Physics_Environment::TriangleOverlapsOrientedBox(uint32_t triangleId,
                                                            const Kovan_BoxVolume& volume,
                                                            const Kovan_Vector4& position,
                                                            const Kovan_SimdMatrix33& matrix) const {
  Kovan_Vector4 corners[3];
  if (!GetTriangleVertices(triangleId, corners)) return false;
  Kovan_Vector4 centroid = (corners[0] + corners[1] + corners[2]) * (1.0f / 3.0f);
  centroid.w = 0.0f;
  Kovan_Vector3 mapped[3];
  // Corners and box are both taken relative to the centroid and rotated by the same rows, so the
  // box is axis-aligned in the final test. Subtracting before rotating keeps the numbers small far
  // from the origin.
  for (int i = 0; i < 3; ++i) mapped[i] = (corners[i] - centroid).RotateByRows(matrix.rows).XYZ();
  const Kovan_Vector3 offset = (position - centroid).RotateByRows(matrix.rows).XYZ();
  const Kovan_Bounds& bounds = volume.GetBounds();
  // With an unrotated box 5 units along x from the centroid and bounds centred on (0,1,0), the
  // tested centre is (5,1,0). The test takes half sizes, hence the 0.5.
  return Kovan_Collision_TriangleBoxOverlap(bounds.Centre() + offset, bounds.Size() * 0.5f, mapped[0],
                                            mapped[1], mapped[2]);
}

namespace {

// The state of one cache gather, handed to the tree callbacks.
struct GatherPass {
  const Kovan_Physics_Environment* m_pxEnv;
  Kovan_Physics_EnvironmentCache* m_pxCache;
  uint32_t m_uMesh = 0;

  // An edge is tested by itself, because a triangle can overlap the box while one of its edges
  // stays outside.
  void AddEdgeIfInBox(uint32_t cornerA, uint32_t cornerB) {
    const Kovan_Vector3 a = m_pxEnv->GetVertex(m_uMesh, cornerA).XYZ();
    const Kovan_Vector3 b = m_pxEnv->GetVertex(m_uMesh, cornerB).XYZ();
    if (!Kovan_Collision_SegmentBoxOverlap(a, b, m_pxCache->GetBox())) return;
    m_pxCache->AddEdge(Kovan_Physics_MakeVertexId(m_uMesh, cornerA),
                       Kovan_Physics_MakeVertexId(m_uMesh, cornerB));
  }

  void GatherFace(uint32_t face) {
    const Kovan_Physics_Environment& env = *m_pxEnv;
    if (!env.IsFaceUsable(m_uMesh, face)) return;
    // One shared bit with the cache's mask is enough to leave the face out.
    if ((env.GetFaceFlags(m_uMesh, face) & m_pxCache->m_uExcludeFaceFlags) != 0) return;
    const Kovan_Physics_EnvFace& record = env.GetFace(m_uMesh, face);
    const uint32_t id = Kovan_Physics_MakeTriangleId(m_uMesh, face, 0);
    bool overlapped = false;
    if (env.TriangleOverlapsBox(id, *m_pxCache)) {
      m_pxCache->AddTriangle(id);
      overlapped = true;
    }
    // The id of half 0 has its lowest bit clear, so adding 1 names the second half. Each half is
    // added on its own, and a quad may contribute just one.
    if (!record.IsTriangle() && env.TriangleOverlapsBox(id + 1, *m_pxCache)) {
      m_pxCache->AddTriangle(id + 1);
      overlapped = true;
    }
    // Edges and vertices are gathered only from faces that gave at least one triangle, and not at
    // all for a triangles-only cache.
    if (!overlapped || (m_pxCache->m_uCacheFlags & kKovanEnvCacheTrianglesOnly) != 0) return;
    const uint8_t bits = env.GetFaceEdgeBits(m_uMesh, face);
    const uint16_t* c = record.m_auCorners;
    const uint16_t third = record.IsTriangle() ? c[0] : c[3];
    // Edge 2 closes a triangle back to corner 0, but in a quad it runs on to corner 3. The last
    // row is meaningful for quads only, and the loop skips it for triangles.
    const uint16_t edgeEnds[kEdgeBitCount][2] = {{c[0], c[1]}, {c[1], c[2]}, {c[2], third}, {c[3], c[0]}};
    for (uint8_t edge = 0; edge < kEdgeBitCount; ++edge) {
      // A byte of 0x35 selects edges 0 and 2 from its low half and corners 0 and 1 from its high
      // half.
      if ((bits & (1u << edge)) == 0) continue;
      if (edge == 3 && record.IsTriangle()) continue;
      AddEdgeIfInBox(edgeEnds[edge][0], edgeEnds[edge][1]);
    }
    for (uint8_t corner = 0; corner < 4; ++corner) {
      if ((bits & (1u << (kEdgeBitCount + corner))) == 0) continue;
      if (corner == 3 && record.IsTriangle()) continue;
      // Unlike the edges, a marked corner is added without a box test, so a gathered vertex may
      // lie outside the box.
      m_pxCache->AddVertex(Kovan_Physics_MakeVertexId(m_uMesh, c[corner]));
    }
  }

  void GatherMesh(uint32_t mesh) {
    const Kovan_Physics_EnvMesh& record = m_pxEnv->GetMesh(mesh);
    if ((record.m_uMeshFlags & kKovanEnvMeshSharedFlags) != 0 &&
        (m_pxEnv->GetFaceFlags(mesh, 0) & m_pxCache->m_uExcludeFaceFlags) != 0) {
      return;
    }
    m_uMesh = mesh;
    auto visitFace = [this](uint32_t face) { GatherFace(face); };
    record.m_xFaceTree.QueryBox(m_pxCache->GetBox(), visitFace, 1);
  }
};

}  // namespace

// The cache is input and output at once: its box and masks must be set before the call, and the
// finds are added to it. Nothing is emptied here, and an empty environment adds nothing.
void Kovan_Physics_Environment::GatherBox(Kovan_Physics_EnvironmentCache& cache) const {
  if (m_axMeshes.empty()) return;
  GatherPass pass{this, &cache};
  auto visitMesh = [&pass](uint32_t mesh) { pass.GatherMesh(mesh); };
  m_xMeshTree.QueryBox(cache.GetBox(), visitMesh, 0);
}

// The one environment shared by all callers, created on the first call and empty until a Read
// succeeds.
Kovan_Physics_Environment& Kovan_Physics_GetEnvironment() {
  static Kovan_Physics_Environment environment;
  return environment;
}
