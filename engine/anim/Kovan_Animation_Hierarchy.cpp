/*
 * Derives a skeleton's bind matrices and bounds, picks distance variants, and looks up markers and
 * animation events. Allocate sizes the arrays, ComputeBindMatrices fills the matrices from the
 * parents and the bind pose, and ComputeBounds reads those matrices, so they have to run in that
 * order. Bones, markers and the mirror map sit in a skeleton object that ShareSkeleton lets
 * several hierarchies point to, so a change through one shows in the others.
 */
#include "engine/anim/Kovan_Animation_Hierarchy.h"

#include "engine/core/math/Kovan_Random.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

// Rows are vectors, so the left operand is applied first and a child's local matrix goes to the
// left of its parent's model matrix. Two plain translations add up: (1, 0, 0) times (0, 2, 0)
// gives row 3 as (1, 2, 0).
Kovan_Animation_Matrix44 Kovan_Animation_Matrix44::Multiply(const Kovan_Animation_Matrix44& rhs) const {
  Kovan_Animation_Matrix44 out;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      out.m[i][j] = m[i][0] * rhs.m[0][j] + m[i][1] * rhs.m[1][j] + m[i][2] * rhs.m[2][j] + m[i][3] * rhs.m[3][j];
    }
  }
  return out;
}

// Holds for a pure turn and shift; a scale in the rows would not be undone by the transpose. With
// rows (0, 1, 0), (-1, 0, 0), (0, 0, 1) and translation (5, 0, 0), the inverse translation comes
// out as (0, 5, 0).
Kovan_Animation_Matrix44 Kovan_Animation_Matrix44::RigidInverse() const {
  Kovan_Animation_Matrix44 out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.m[i][j] = m[j][i];
    out.m[i][3] = 0.0f;
  }
  for (int column = 0; column < 3; ++column) {
    out.m[3][column] = -(m[3][0] * m[column][0] + m[3][1] * m[column][1] + m[3][2] * m[column][2]);
  }
  out.m[3][3] = 1.0f;
  return out;
}

Kovan_Matrix33 Kovan_Animation_Matrix44::Rotation() const {
  Kovan_Matrix33 out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.m[i][j] = m[i][j];
  }
  return out;
}

// The quaternion must have unit length, or the rows pick up a scale that breaks RigidInverse. For
// w = z = 0.7071 row 0 becomes (0, 1, 0) and row 1 (-1, 0, 0), a quarter turn. The fourth column
// keeps its identity defaults.
Kovan_Animation_Matrix44 Kovan_Animation_Matrix44::FromTransform(const Kovan_Transform& transform) {
  const Kovan_Quaternion& q = transform.rotation;
  Kovan_Animation_Matrix44 out;
  out.m[0][0] = 1 - 2 * q.y * q.y - 2 * q.z * q.z;
  out.m[0][1] = 2 * q.x * q.y + 2 * q.w * q.z;
  out.m[0][2] = 2 * q.x * q.z - 2 * q.w * q.y;
  out.m[1][0] = 2 * q.x * q.y - 2 * q.w * q.z;
  out.m[1][1] = 1 - 2 * q.x * q.x - 2 * q.z * q.z;
  out.m[1][2] = 2 * q.y * q.z + 2 * q.w * q.x;
  out.m[2][0] = 2 * q.x * q.z + 2 * q.w * q.y;
  out.m[2][1] = 2 * q.y * q.z - 2 * q.w * q.x;
  out.m[2][2] = 1 - 2 * q.x * q.x - 2 * q.y * q.y;
  out.m[3][0] = transform.position.x;
  out.m[3][1] = transform.position.y;
  out.m[3][2] = transform.position.z;
  return out;
}

const Kovan_Animation_AnimEvent* Kovan_Animation_FindAnimEvent(const std::vector<Kovan_Animation_AnimEvent>& table,
                                                               uint32_t eventId) {
  // Ids are sorted as signed values in the files.
  const int32_t wanted = static_cast<int32_t>(eventId);
  auto idAt = [&](int32_t i) { return static_cast<int32_t>(table[static_cast<size_t>(i)].m_uEventId); };
  int32_t low = 0;
  int32_t high = static_cast<int32_t>(table.size());
  int32_t probe = -1;
  int32_t found = -1;
  while (low < high) {
    const int32_t next = (low + high) / 2;
    // low moves to probe and not past it, so an exhausted range keeps giving the same midpoint;
    // without this break the loop would not end. With ids 10 and 20 and 25 wanted, probe 1 sets
    // low to 1 and the next midpoint is 1 again.
    if (next == probe) break;
    probe = next;
    const int32_t id = idAt(probe);
    if (id == wanted) {
      found = probe;
      break;
    }
    if (id < wanted) {
      low = probe;
    } else {
      high = probe;
    }
  }
  if (found < 0) return nullptr;
  int32_t first = found;
  while (first > 0 && idAt(first - 1) == wanted) --first;
  int32_t end = found + 1;
  while (end < static_cast<int32_t>(table.size()) && idAt(end) == wanted) ++end;
  if (end - first == 1) return &table[static_cast<size_t>(found)];
  // Drawn only for two or more equal ids, so a single match leaves the generator untouched. With
  // first 3, end 6 and a draw of 7, pick is 1 and entry 4 is returned.
  const uint32_t pick = Kovan_Random_Global().Next() % static_cast<uint32_t>(end - first);
  return &table[static_cast<size_t>(first) + pick];
}

Kovan_Animation_Hierarchy::Kovan_Animation_Hierarchy() : m_pxSkeleton(std::make_shared<Kovan_Animation_Skeleton>()) {}

Kovan_Animation_Hierarchy::~Kovan_Animation_Hierarchy() = default;

std::unique_ptr<Kovan_Animation_Hierarchy> Kovan_Animation_Hierarchy::Create() {
  return std::make_unique<Kovan_Animation_Hierarchy>();
}

int32_t Kovan_Animation_Hierarchy::GetParent(int32_t bone) const {
  if (bone < 1 || bone >= GetBoneCount()) return -1;
  return m_pxSkeleton->m_aiParents[static_cast<size_t>(bone)];
}

int32_t Kovan_Animation_Hierarchy::MirrorBone(int32_t bone) const {
  const std::vector<int32_t>& map = m_pxSkeleton->m_aiMirrorMap;
  if (map.empty() || bone < 0 || bone >= GetBoneCount()) return bone;
  return map[static_cast<size_t>(bone)];
}

// Reflects across the plane x = 0, so a position (2, 1, 0) becomes (-2, 1, 0). Either pointer may
// be null, and doing it twice restores the input.
void Kovan_Animation_Hierarchy::MirrorTransform(int32_t bone, bool, Kovan_Quaternion* rotation,
                                                Kovan_Vector3* position) const {
  // A centre bone under a side chain stays as it is: mirroring it would swing the
  // chain across the body.
  if (!m_pxSkeleton->m_aiMirrorMap.empty() && MirrorBone(bone) == bone) {
    for (int32_t b = GetParent(bone); b > 0; b = GetParent(b)) {
      if (MirrorBone(b) != b) return;
    }
  }
  if (rotation != nullptr) {
    rotation->y = -rotation->y;
    rotation->z = -rotation->z;
  }
  if (position != nullptr) position->x = -position->x;
}

void Kovan_Animation_Hierarchy::ComputeBindMatrices() {
  Kovan_Animation_Skeleton& s = *m_pxSkeleton;
  if (s.m_iBoneCount == 0) return;
  // Parents precede their children (the loader refuses any other order), so one
  // forward pass visits every parent before its bones.
  for (int32_t bone = 0; bone < s.m_iBoneCount; ++bone) {
    const Kovan_Animation_Matrix44 local = Kovan_Animation_Matrix44::FromTransform(s.m_axBindPose[bone]);
    s.m_axBindMatrices[bone] =
        bone == 0 ? local : local.Multiply(s.m_axBindMatrices[static_cast<size_t>(s.m_aiParents[bone])]);
    s.m_axInverseBindMatrices[bone] = s.m_axBindMatrices[bone].RigidInverse();
  }
}

// Merges the valid bone boxes in model space, so the bind matrices must be up to date and there
// must be no more boxes than bones.
void Kovan_Animation_Hierarchy::ComputeBounds() {
  Kovan_Bounds bounds;
  bool anyValid = false;
  const size_t first = m_iPartRecordCount != 0 ? 1 : 0;
  for (size_t bone = first; bone < m_axBoneBoxes.size(); ++bone) {
    if ((m_axBoneBoxes[bone].m_uFlags & kKovanBoneBoxValid) == 0) continue;
    const Kovan_Animation_Matrix44& matrix = m_pxSkeleton->m_axBindMatrices[bone];
    Kovan_Bounds turned;
    // The stored rows turn a row vector; SetRotated takes column vectors.
    turned.SetRotated(m_axBoneBoxes[bone].m_xBounds, matrix.Rotation().Transposed(), false);
    const Kovan_Vector3 t = matrix.Translation();
    turned = {turned.minX + t.x, turned.maxX + t.x, turned.minY + t.y,
              turned.maxY + t.y, turned.minZ + t.z, turned.maxZ + t.z};
    bounds.Merge(turned);
    anyValid = true;
  }
  m_xBounds = anyValid ? bounds : Kovan_Bounds{0, 0, 0, 0, 0, 0};
  m_fRadius = m_xBounds.GetRadius();
  // A missing model is created as an owned box, and such a box is refreshed on later calls. A mesh
  // (0x2) or a box given through SetCollisionBox (0x1 with 0x4) is left as it is.
  if (m_pxCollisionModel == nullptr) {
    m_pxCollisionModel = std::make_unique<Kovan_BoxVolume>();
    m_pxCollisionModel->SetBounds(m_xBounds);
    m_uCollisionFlags |= kKovanCollisionOwnedBox;
  } else if ((m_uCollisionFlags & kKovanCollisionOwnedBox) != 0 &&
             (m_uCollisionFlags & kKovanCollisionBoxFromFile) == 0) {
    m_pxCollisionModel->SetBounds(m_xBounds);
  }
}

Kovan_Bounds Kovan_Animation_Hierarchy::GetCollisionBounds() const {
  return m_pxCollisionModel != nullptr ? m_pxCollisionModel->GetBounds() : m_xBounds;
}

const Kovan_BoxVolume* Kovan_Animation_Hierarchy::GetCollisionMesh() const {
  return (m_uCollisionFlags & kKovanCollisionOwnedMesh) != 0 ? m_pxCollisionModel.get() : nullptr;
}

void Kovan_Animation_Hierarchy::SetCollisionBox(const Kovan_Bounds& bounds) {
  m_pxCollisionModel = std::make_unique<Kovan_BoxVolume>();
  m_pxCollisionModel->SetBounds(bounds);
  m_uCollisionFlags = (m_uCollisionFlags | kKovanCollisionOwnedBox | kKovanCollisionBoxFromFile) &
                      ~kKovanCollisionOwnedMesh;
}

void Kovan_Animation_Hierarchy::SetCollisionMesh(std::unique_ptr<Kovan_BoxVolume> mesh) {
  m_pxCollisionModel = std::move(mesh);
  m_uCollisionFlags =
      (m_uCollisionFlags | kKovanCollisionOwnedMesh) & ~(kKovanCollisionOwnedBox | kKovanCollisionBoxFromFile);
}

// Expects switch distances to rise along the chain, because the walk stops at the first one above
// the threshold. With variants at 10 and 30, distance 20 selects the first; a factor of 2 gives 40
// and selects the second.
const Kovan_Animation_Hierarchy* Kovan_Animation_Hierarchy::SelectVariant(float distance, float detailFactor) const {
  const float threshold = distance * detailFactor;
  const Kovan_Animation_Hierarchy* chosen = this;
  // Equality switches; being a negated test, it also lets a NaN threshold run to the last variant.
  while (chosen->m_pxNextVariant != nullptr && !(chosen->m_pxNextVariant->m_fSwitchDistance > threshold)) {
    chosen = chosen->m_pxNextVariant.get();
  }
  return chosen;
}

const Kovan_Animation_Hierarchy* Kovan_Animation_Hierarchy::GetVariant(int32_t n) const {
  const Kovan_Animation_Hierarchy* member = this;
  for (int32_t i = 0; i < n && member->m_pxNextVariant != nullptr; ++i) member = member->m_pxNextVariant.get();
  return member;
}

void Kovan_Animation_Hierarchy::ShareSkeleton(const Kovan_Animation_Hierarchy& base) {
  m_pxSkeleton = base.m_pxSkeleton;
}

void Kovan_Animation_Hierarchy::AppendVariant(std::unique_ptr<Kovan_Animation_Hierarchy> variant) {
  Kovan_Animation_Hierarchy* last = this;
  while (last->m_pxNextVariant != nullptr) last = last->m_pxNextVariant.get();
  // Set before the move, which leaves variant null. m_pxBase is the preceding member, not the head
  // of the chain.
  variant->m_pxBase = last;
  last->m_pxNextVariant = std::move(variant);
}

const Kovan_Animation_Marker* Kovan_Animation_Hierarchy::FindMarker(uint32_t nameHash) const {
  for (const Kovan_Animation_Marker& marker : m_pxSkeleton->m_axMarkers) {
    if (marker.m_uNameHash == nameHash) return &marker;
  }
  return nullptr;
}

uint32_t Kovan_Animation_Hierarchy::GetMarkerNameHash(int32_t index) const {
  const std::vector<Kovan_Animation_Marker>& markers = m_pxSkeleton->m_axMarkers;
  if (index < 0 || static_cast<size_t>(index) >= markers.size()) return 0;
  return markers[static_cast<size_t>(index)].m_uNameHash;
}

// Discards the earlier contents, and does so for every hierarchy sharing this skeleton; the mirror
// map, markers and bone meshes stay. boneCount must not be negative, as the cast would turn it
// into a huge size.
void Kovan_Animation_Hierarchy::Allocate(int32_t boneCount) {
  Kovan_Animation_Skeleton& s = *m_pxSkeleton;
  const size_t n = static_cast<size_t>(boneCount);
  s.m_iBoneCount = boneCount;
  s.m_aiParents.assign(n, -1);
  s.m_axBindPose.assign(n, Kovan_Transform{});
  s.m_axBindMatrices.assign(n, Kovan_Animation_Matrix44{});
  s.m_axInverseBindMatrices.assign(n, Kovan_Animation_Matrix44{});
}
