/*
 * Loads polygon meshes of triangles and quads from a versioned stream and answers ray tests,
 * triangle export and triangle iteration on them. Read resets the mesh, has ReadBody load and
 * check it, and then converts old material ids and flags, so the queries deal with one form of
 * data. Per-face flags, materials and surfaces are optional arrays: an empty one means that the
 * mesh-wide default applies. ReadBody checks the corner indices once, and the queries rely on that
 * and index vertices directly.
 */
#include "engine/physics/shapes/Kovan_PolyMesh.h"

#include <cmath>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/collision/Kovan_Physics_MaterialSource.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"

namespace {

constexpr int32_t kFirstVersionWithData = 3;
constexpr int32_t kFirstVersionWithNewFlags = 4;
constexpr int32_t kVersionWithCopiedFlags = 4;
constexpr int32_t kFirstVersionWithExtraBlock = 8;
constexpr int32_t kFirstVersionWithSurfaces = 9;
constexpr int16_t kFirstGlobalMaterialId = 1000;

// Old flag layout: new bit i came from old bit kOldFlagBits[i].
constexpr int kOldFlagBits[4] = {10, 9, 5, 6};

// Old bits outside the table are dropped. For example 0x0600, bits 9 and 10, becomes 0x0003: bit
// 10 moves to bit 0 and bit 9 to bit 1.
uint16_t ConvertOldFlagWord(uint16_t old) {
  uint16_t converted = 0;
  for (int bit = 0; bit < 4; ++bit) {
    if ((old & (1u << kOldFlagBits[bit])) != 0) converted |= static_cast<uint16_t>(1u << bit);
  }
  return converted;
}

int16_t ConvertMaterialId(int16_t id) {
  // The value -1 and ids from 1000 up are kept as they are; 0 to 999 are indices into the level's
  // own materials and have to be looked up.
  if (id == -1 || id >= kFirstGlobalMaterialId) return id;
  return Kovan_Physics_MaterialIdFromLevelIndex(id);
}

bool IsFinite(const Kovan_Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool Kovan_PolyMesh::Read(Kovan_Stream& stream, int64_t bytesAvailable, bool convertMaterials,
                          int32_t* outVersion, const char* chunkType) {
  *this = Kovan_PolyMesh();
  int32_t version = 0;
  stream.ReadInt32(version);
  if (outVersion != nullptr) *outVersion = version;
  if (stream.IsInError()) {
    Kovan_Physics_LoadLog(chunkType, "refused: the mesh ends before its version");
    return false;
  }
  // Such an old mesh carries nothing after its version, so it loads successfully as an empty mesh.
  if (version < kFirstVersionWithData) return true;
  // The caller's byte count includes the version word just read, hence the 4 taken off.
  if (!ReadBody(stream, bytesAvailable - 4, version, chunkType)) {
    *this = Kovan_PolyMesh();
    return false;
  }
  if (convertMaterials) ConvertMaterials();
  ConvertOldFlags(version);
  return true;
}

bool Kovan_PolyMesh::ReadBody(Kovan_Stream& stream, int64_t bytesAvailable, int32_t version,
                              const char* chunkType) {
  uint32_t vertexCount = 0, faceCount = 0, hasFlags = 0, hasMaterials = 0, hasSurfaces = 0;
  stream.ReadUInt32(vertexCount).ReadUInt32(faceCount).ReadUInt32(hasFlags).ReadUInt32(hasMaterials);
  const bool withSurfaces = version >= kFirstVersionWithSurfaces;
  if (withSurfaces) stream.ReadUInt32(hasSurfaces);
  stream.ReadUInt16(m_uShapeFlags).ReadInt16(m_iDefaultMaterialId);
  if (withSurfaces) stream.ReadUInt32(m_uDefaultSurface);
  Kovan_Bounds bounds;
  stream.ReadBounds(bounds).ReadFloat(m_fRadius);
  // A face takes four 16-bit corners, 8 bytes, even when it is a triangle, plus an entry in each
  // optional array that is present.
  const uint64_t perFace =
      8 + (hasFlags != 0 ? 2 : 0) + (hasMaterials != 0 ? 2 : 0) + (hasSurfaces != 0 ? 4 : 0);
  // The header is the 32-bit words, then the flags and default material (with the default surface
  // from version 9), then 28 bytes of bounds and radius. That makes 48 bytes before version 9 and
  // 56 from it on.
  const uint64_t fixed = (withSurfaces ? 20 : 16) + (withSurfaces ? 8 : 4) + 28;
  // The sum is done in 64 bits so that large counts cannot wrap. A version 9 mesh with 8 vertices
  // and 6 faces that has only face flags needs 56 + 96 + 60 = 212 bytes.
  const uint64_t needed = fixed + uint64_t{vertexCount} * 12 + uint64_t{faceCount} * perFace;
  // The test has to come before the resizes below, which trust the counts. A negative byte count
  // is caught first, as the cast would turn it into a huge one.
  if (stream.IsInError() || bytesAvailable < 0 || needed > static_cast<uint64_t>(bytesAvailable)) {
    Kovan_Physics_LoadLog(chunkType,
                          "refused: a mesh of %u vertices and %u faces does not fit its %lld bytes",
                          vertexCount, faceCount, static_cast<long long>(bytesAvailable));
    return false;
  }
  // The box and radius come from the stream and are not recomputed from the vertices.
  m_xBounds = bounds;
  Kovan_Bounds_WidenEmptyAxes(m_xBounds);
  m_axVertices.resize(vertexCount);
  for (Kovan_Vector3& vertex : m_axVertices) stream.ReadVector3(vertex);
  m_axFaces.resize(faceCount);
  for (Kovan_PolyMesh_Face& face : m_axFaces) {
    for (uint16_t& corner : face.m_auCorners) stream.ReadUInt16(corner);
  }
  if (hasFlags != 0) {
    m_auFaceFlags.resize(faceCount);
    for (uint16_t& flags : m_auFaceFlags) stream.ReadUInt16(flags);
  }
  if (hasMaterials != 0) {
    m_aiMaterialIds.resize(faceCount);
    for (int16_t& id : m_aiMaterialIds) stream.ReadInt16(id);
  }
  if (hasSurfaces != 0) {
    m_auSurfaces.resize(faceCount);
    for (uint32_t& surface : m_auSurfaces) stream.ReadUInt32(surface);
  }
  if (version >= kFirstVersionWithExtraBlock) {
    uint32_t extraCount = 0;
    stream.SkipBytes(4);
    stream.ReadUInt32(extraCount);
    // The count only tells whether the block is there; its length is one 4-byte value per face. It
    // is skipped so that the stream ends up behind the mesh.
    if (extraCount != 0) stream.SkipBytes(size_t{faceCount} * 4);
  }
  if (stream.IsInError()) {
    Kovan_Physics_LoadLog(chunkType, "refused: the mesh ends early");
    return false;
  }
  for (const Kovan_Vector3& vertex : m_axVertices) {
    if (!IsFinite(vertex)) {
      Kovan_Physics_LoadLog(chunkType, "refused: a mesh vertex is not finite");
      return false;
    }
  }
  for (const Kovan_PolyMesh_Face& face : m_axFaces) {
    for (int c = 0; c < 4; ++c) {
      // A triangle's fourth corner is not used as a vertex index, so it is exempt from the range
      // check.
      if (c == 3 && face.IsTriangle()) continue;
      if (face.m_auCorners[c] >= vertexCount) {
        Kovan_Physics_LoadLog(chunkType, "refused: a mesh face names vertex %u of %u", face.m_auCorners[c],
                              vertexCount);
        return false;
      }
    }
  }
  return true;
}

void Kovan_PolyMesh::ConvertMaterials() {
  m_iDefaultMaterialId = ConvertMaterialId(m_iDefaultMaterialId);
  for (int16_t& id : m_aiMaterialIds) id = ConvertMaterialId(id);
}

// Version 3 has the old bit layout in both the shape word and the face words. Version 4 has the
// new layout, but its face words also need bits 4 to 7 copied to bits 8 to 11: 0x0030 becomes
// 0x0330. Later versions stay as read.
void Kovan_PolyMesh::ConvertOldFlags(int32_t version) {
  if (version < kFirstVersionWithNewFlags) {
    m_uShapeFlags = ConvertOldFlagWord(m_uShapeFlags);
    for (uint16_t& flags : m_auFaceFlags) flags = ConvertOldFlagWord(flags);
  } else if (version == kVersionWithCopiedFlags) {
    for (uint16_t& flags : m_auFaceFlags) flags = static_cast<uint16_t>(flags | ((flags & 0xF0u) << 4));
  }
}

uint16_t Kovan_PolyMesh::GetFaceFlags(uint32_t face) const {
  const uint16_t stored = m_auFaceFlags.empty() ? m_uShapeFlags : m_auFaceFlags[face];
  // The material can add bits to the stored ones but never remove any, so changing a face's
  // material can also change its flags. The face must be below the face count.
  return stored | Kovan_Physics_MaterialFaceBits(GetFaceMaterialId(face));
}

int16_t Kovan_PolyMesh::GetFaceMaterialId(uint32_t face) const {
  return m_aiMaterialIds.empty() ? m_iDefaultMaterialId : m_aiMaterialIds[face];
}

uint32_t Kovan_PolyMesh::GetFaceSurface(uint32_t face) const {
  return m_auSurfaces.empty() ? m_uDefaultSurface : m_auSurfaces[face];
}

int Kovan_PolyMesh::GetFaceCorners(float (&out)[12], uint32_t face) const {
  const Kovan_PolyMesh_Face& record = m_axFaces[face];
  // For a triangle the last three floats of the output are left unwritten, so callers must go by
  // the returned count.
  const int count = record.IsTriangle() ? 3 : 4;
  for (int c = 0; c < count; ++c) {
    const Kovan_Vector3& v = m_axVertices[record.m_auCorners[c]];
    out[3 * c] = v.x;
    out[3 * c + 1] = v.y;
    out[3 * c + 2] = v.z;
  }
  return count;
}

void Kovan_PolyMesh::GetFaceNormal(uint32_t face, Kovan_Vector3& normal) const {
  const Kovan_PolyMesh_Face& record = m_axFaces[face];
  const Kovan_Vector3& c0 = m_axVertices[record.m_auCorners[0]];
  // The first three corners decide the normal, for quads too, and its side follows their winding.
  normal = Kovan_Cross(m_axVertices[record.m_auCorners[1]] - c0, m_axVertices[record.m_auCorners[2]] - c0);
  normal.Normalise();
}

void Kovan_PolyMesh::SetAllMaterialIds(int16_t id) {
  // Emptying the array is what makes the getter fall back to the default for every face.
  m_aiMaterialIds.clear();
  m_iDefaultMaterialId = id;
}

void Kovan_PolyMesh::SetAllSurfaces(uint32_t value) {
  m_auSurfaces.clear();
  m_uDefaultSurface = value;
}

// Appends triangles at the cursor and moves it past them, so several shapes can fill one buffer in
// turn. The buffer needs room for maxCount triangles, and the return value is the number written,
// not the number of faces.
int Kovan_PolyMesh::GetWorldTriangles(int maxCount, Kovan_WorldTriangle** cursor,
                                      const Kovan_Vector3& position,
                                      const Kovan_Matrix33* orientation) const {
  if (maxCount < 1 || cursor == nullptr || *cursor == nullptr) return 0;
  int written = 0;
  auto world = [&](uint16_t corner) {
    return Kovan_Volume_Rotate(orientation, m_axVertices[corner]) + position;
  };
  auto write = [&](const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& c,
                   const Kovan_Vector3& normal) {
    **cursor = {{a, b, c}, normal};
    ++*cursor;
    ++written;
  };
  for (uint32_t face = 0; face < GetFaceCount() && written < maxCount; ++face) {
    // The test uses the combined flags, so a material can also take a face out.
    if ((GetFaceFlags(face) & kKovanPolyMeshNoPhysics) != 0) continue;
    const Kovan_PolyMesh_Face& record = m_axFaces[face];
    const Kovan_Vector3 c0 = world(record.m_auCorners[0]);
    const Kovan_Vector3 c2 = world(record.m_auCorners[2]);
    const Kovan_WorldTriangle first = Kovan_Volume_MakeTriangle(c0, world(record.m_auCorners[1]), c2);
    write(first.m_axCorners[0], first.m_axCorners[1], first.m_axCorners[2], first.m_xNormal);
    // A quad needs two slots. With one left, just its first half is written and the loop then
    // ends.
    if (record.IsTriangle() || written >= maxCount) continue;
    // The second half is corners 2, 3, 0, which keeps the winding, and it reuses the first half's
    // normal, so a slightly bent quad still has one normal.
    write(c2, world(record.m_auCorners[3]), c0, first.m_xNormal);
  }
  return written;
}

// Finds the nearest face hit by a ray given in mesh space. The incoming best is the limit to beat
// and shrinks with each hit, so on equal distances the earlier face wins. Without a hit, best and
// bestFace stay unchanged.
bool Kovan_PolyMesh::NearestFace(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t exclude,
                                 float& best, uint32_t& bestFace) const {
  bool found = false;
  for (uint32_t face = 0; face < GetFaceCount(); ++face) {
    if ((GetFaceFlags(face) & exclude) != 0) continue;
    const Kovan_PolyMesh_Face& record = m_axFaces[face];
    auto corner = [&](int c) { return m_axVertices[record.m_auCorners[c]]; };
    bool front = false;
    float t = Kovan_Collision_RayTriangle(start, direction, corner(0), corner(1), corner(2), &front);
    // The second half of a quad is tried only when the first gave no nearer hit. A negative
    // distance counts as a miss.
    if (!(t >= 0.0f && t < best) && !record.IsTriangle()) {
      t = Kovan_Collision_RayTriangle(start, direction, corner(2), corner(3), corner(0), &front);
    }
    if (t >= 0.0f && t < best) {
      best = t;
      bestFace = face;
      found = true;
    }
  }
  return found;
}

// Tests from cheap to costly: shape flags, bounding sphere, box, then the faces. The result's
// distance is both input and output, and this path writes the result only for a nearer hit, so one
// result can be passed through many shapes and end with the closest.
bool Kovan_PolyMesh::RayTest(const Kovan_Vector3& position, const Kovan_Matrix33* orientation,
                             const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const {
  if ((ray.m_uFlags & kKovanRaySphereOnly) != 0)
    return TestBoundingSphere(position, ray, result, orientation);
  if ((ray.m_uFlags & kKovanRayBoxOnly) != 0)
    return Kovan_BoxVolume::RayTest(position, orientation, ray, result);
  // The shape word excludes the whole mesh here, whatever the flags of its single faces are.
  if ((ray.m_uExcludeFlags & m_uShapeFlags) != 0) return false;
  float sphereDistance = 0.0f;
  if (!Kovan_Collision_RaySphere(ray.m_xStart, ray.m_xDirection, WorldCentre(position, orientation),
                                 m_fRadius, &sphereDistance, false) ||
      !(sphereDistance < result.m_fDistance)) {
    return false;
  }
  // Moving the ray into mesh space saves transforming every vertex. A rotation and a shift keep
  // lengths, so the local distances compare directly with the world distance in the result.
  const Kovan_Vector3 localStart = Kovan_Volume_Unrotate(orientation, ray.m_xStart - position);
  const Kovan_Vector3 localDirection = Kovan_Volume_Unrotate(orientation, ray.m_xDirection);
  float boxDistance = 0.0f;
  if (!Kovan_Collision_RayBox(localStart, localDirection, m_xBounds, &boxDistance, nullptr, nullptr,
                              nullptr) ||
      !(boxDistance < result.m_fDistance)) {
    return false;
  }
  float best = kKovanRayMiss;
  uint32_t face = 0;
  if (!NearestFace(localStart, localDirection, ray.m_uExcludeFlags, best, face) ||
      !(best < result.m_fDistance)) {
    return false;
  }
  Kovan_Vector3 normal;
  GetFaceNormal(face, normal);
  result.m_fDistance = best;
  // An earlier hit on another shape may have left a part here, so both fields are reset.
  result.m_iPartIndex = -1;
  result.m_iPartTag = -1;
  result.m_uFaceFlags = GetFaceFlags(face);
  result.m_uSurfaceHash = GetFaceSurface(face);
  result.m_iMaterialId = GetFaceMaterialId(face);
  // The normal was computed in mesh space and has to be turned back into the world. It is not
  // flipped to face the ray.
  result.m_xNormal = Kovan_Volume_Rotate(orientation, normal);
  return true;
}

void Kovan_PolyMesh::TriangleIterator::Begin() {
  m_uFace = 0;
  m_uHalf = 0;
}

// Steps from the first half of a quad to its second, and otherwise to the next face. At the end or
// without a mesh it does nothing, so extra calls do no harm.
void Kovan_PolyMesh::TriangleIterator::Next() {
  if (m_pxMesh == nullptr || m_uFace >= m_pxMesh->GetFaceCount()) return;
  if (m_uHalf == 1 || m_pxMesh->GetFace(m_uFace).IsTriangle()) {
    ++m_uFace;
    m_uHalf = 0;
  } else {
    m_uHalf = 1;
  }
}

bool Kovan_PolyMesh::TriangleIterator::Get(Kovan_Vector4 (&corners)[3]) const {
  // False marks the end of the walk: call Begin, then alternate Get and Next until Get fails.
  // Unlike GetWorldTriangles, this leaves no face out, so callers that care must look at GetFlags.
  if (m_pxMesh == nullptr || m_uFace >= m_pxMesh->GetFaceCount()) return false;
  // Both halves share the diagonal between corners 0 and 2 and keep the quad's winding.
  static constexpr int kHalfCorners[2][3] = {{0, 1, 2}, {2, 3, 0}};
  const Kovan_PolyMesh_Face& face = m_pxMesh->GetFace(m_uFace);
  for (int i = 0; i < 3; ++i) {
    corners[i] = Kovan_Vector3A::FromVector3(m_pxMesh->GetVertex(face.m_auCorners[kHalfCorners[m_uHalf][i]]));
  }
  return true;
}

uint16_t Kovan_PolyMesh::TriangleIterator::GetFlags() const {
  if (m_pxMesh == nullptr || m_uFace >= m_pxMesh->GetFaceCount()) return 0;
  // Both halves of a quad report the same flags, as these belong to the face.
  return m_pxMesh->GetFaceFlags(m_uFace);
}
