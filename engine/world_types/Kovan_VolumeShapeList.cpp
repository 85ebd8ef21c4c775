/*
 * Keeps an array of owned shape pointers, gaps allowed, and answers point and box questions by
 * running a visitor over its slots. Without a tree a query walks the array in order; with one, the
 * tree proposes leaf numbers that serve directly as slot indices. Because of that shared
 * numbering, removing a shape discards the tree, and a tree is adopted only after its leaf count
 * is checked against the slots. Loading starts from an empty list whose new slots are null, so a
 * reading that stops halfway leaves a list that can still be walked and destroyed.
 */
#include "engine/world_types/Kovan_VolumeShapeList.h"

#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr uint32_t kKindWordBytes = 4;
constexpr int64_t kBoxPairBytes = 6 * 4 + 4 * 4;

// Carries a visitor through the tree's plain callback, which returns nothing and so cannot end the
// query itself. Once the visitor has answered true, m_bDone makes the remaining leaves fall
// through without being offered.
template <typename Visit>
struct LeafVisit {
  Visit& m_xVisit;
  Kovan_VolumeShape* const* m_ppxShapes;
  uint32_t m_uCount;
  bool m_bDone = false;

  static void OnLeaf(void* user, uint32_t leaf) {
    auto* self = static_cast<LeafVisit*>(user);
    // The range test has to come before the array access. Empty slots are skipped here, so a
    // visitor can use its shape without a null test of its own.
    if (self->m_bDone || leaf >= self->m_uCount || self->m_ppxShapes[leaf] == nullptr) return;
    self->m_bDone = self->m_xVisit(leaf);
  }
};

}  // namespace

void Kovan_VolumeShapeList::Clear() {
  for (uint32_t i = 0; i < m_uCount; ++i) delete m_ppxShapes[i];
  delete[] m_ppxShapes;
  m_ppxShapes = nullptr;
  m_uCount = 0;
  delete m_pxTree;
  m_pxTree = nullptr;
}

// Moves the pointers into a new array and nulls the added slots; the shapes stay where they are,
// so only the old array is freed. Without memory the list is unchanged. The count must not be
// below m_uCount, or the shapes past it would be lost undeleted.
bool Kovan_VolumeShapeList::Grow(uint32_t count) {
  Kovan_VolumeShape** grown = new (std::nothrow) Kovan_VolumeShape*[count];
  if (grown == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i) grown[i] = i < m_uCount ? m_ppxShapes[i] : nullptr;
  delete[] m_ppxShapes;
  m_ppxShapes = grown;
  m_uCount = count;
  return true;
}

bool Kovan_VolumeShapeList::Reserve(uint32_t count) {
  if (m_uCount != 0 || count == 0) return false;
  return Grow(count);
}

bool Kovan_VolumeShapeList::Add(Kovan_VolumeShape* shape) {
  for (uint32_t i = 0; i < m_uCount; ++i) {
    if (m_ppxShapes[i] == nullptr) {
      m_ppxShapes[i] = shape;
      return true;
    }
  }
  if (!Grow(m_uCount + 1)) return false;
  // Grow has already raised m_uCount: with 3 shapes before the call the count is 4 here, and the
  // new shape lands in slot 3.
  m_ppxShapes[m_uCount - 1] = shape;
  return true;
}

void Kovan_VolumeShapeList::RemoveAt(uint32_t index) {
  if (index >= m_uCount) return;
  delete m_ppxShapes[index];
  // Later shapes move down one slot: removing index 1 of A, B, C leaves A, C with a count of 2, so
  // an index kept from before may now name another shape.
  for (uint32_t i = index + 1; i < m_uCount; ++i) m_ppxShapes[i - 1] = m_ppxShapes[i];
  --m_uCount;
  // The tree numbered the shapes as they were.
  delete m_pxTree;
  m_pxTree = nullptr;
}

void Kovan_VolumeShapeList::Remove(const Kovan_VolumeShape* shape) {
  for (uint32_t i = 0; i < m_uCount; ++i) {
    if (m_ppxShapes[i] == shape) {
      RemoveAt(i);
      return;
    }
  }
}

template <typename Visit>
bool Kovan_VolumeShapeList::VisitAll(Visit&& visit) const {
  for (uint32_t i = 0; i < m_uCount; ++i) {
    if (m_ppxShapes[i] != nullptr && visit(i)) return true;
  }
  return false;
}

template <typename Visit>
bool Kovan_VolumeShapeList::VisitCandidates(const Kovan_Vector3& point, Visit&& visit) const {
  if (m_pxTree == nullptr) return VisitAll(visit);
  LeafVisit<Visit> leaves{visit, m_ppxShapes, m_uCount};
  m_pxTree->QueryPoint(point, &LeafVisit<Visit>::OnLeaf, &leaves);
  return leaves.m_bDone;
}

template <typename Visit>
bool Kovan_VolumeShapeList::VisitBoxCandidates(const Kovan_Bounds& box, Visit&& visit) const {
  if (m_pxTree == nullptr) return VisitAll(visit);
  LeafVisit<Visit> leaves{visit, m_ppxShapes, m_uCount};
  m_pxTree->QueryBox(box, &LeafVisit<Visit>::OnLeaf, &leaves, 0);
  return leaves.m_bDone;
}

bool Kovan_VolumeShapeList::ContainsPoint(const Kovan_Vector3& point) const {
  return VisitCandidates(point, [&](uint32_t index) { return m_ppxShapes[index]->ContainsPoint(point); });
}

bool Kovan_VolumeShapeList::ForEachContaining(const Kovan_Vector3& point, ShapeIndexFn callback,
                                              void* user) const {
  bool any = false;
  VisitCandidates(point, [&](uint32_t index) {
    if (!m_ppxShapes[index]->ContainsPoint(point)) return false;
    callback(user, index);
    any = true;
    return false;
  });
  return any;
}

bool Kovan_VolumeShapeList::OverlapsBox(const Kovan_Bounds& box) const {
  return VisitBoxCandidates(box, [&](uint32_t index) { return m_ppxShapes[index]->OverlapsBox(box); });
}

void Kovan_VolumeShapeList::GetBounds(Kovan_Bounds* out) const {
  *out = Kovan_Bounds::Empty();
  VisitAll([&](uint32_t index) {
    Kovan_Bounds shape;
    m_ppxShapes[index]->GetBounds(&shape);
    out->Merge(shape);
    return false;
  });
}

const Kovan_Quaternion* Kovan_VolumeShapeList::GetOrientationOf(uint32_t index) const {
  if (index >= m_uCount || m_ppxShapes[index] == nullptr) return nullptr;
  return &m_ppxShapes[index]->GetOrientation();
}

void Kovan_VolumeShapeList::Transform(const Kovan_Vector3& from, const Kovan_Vector3& to,
                                      const Kovan_Matrix33& oldRotation, const Kovan_Matrix33& newRotation) {
  // The transpose of a rotation matrix is its inverse. The translation below comes first because
  // both turns are about the new position.
  const Kovan_Matrix33 undo = oldRotation.Transposed();
  VisitAll([&](uint32_t index) {
    Kovan_VolumeShape& shape = *m_ppxShapes[index];
    shape.Translate(to - from);
    shape.RotateAbout(to, undo);
    shape.RotateAbout(to, newRotation);
    return false;
  });
}

void Kovan_VolumeShapeList::CopyFrom(const Kovan_VolumeShapeList& other) {
  Clear();
  if (other.m_uCount == 0 || !Grow(other.m_uCount)) return;
  for (uint32_t i = 0; i < m_uCount; ++i) {
    m_ppxShapes[i] = other.m_ppxShapes[i] != nullptr ? other.m_ppxShapes[i]->Clone() : nullptr;
  }
}

// Ownership passes with the call whatever the answer, so the caller must not touch a refused tree
// again. Null just drops the present tree and counts as success. With 3 shapes, a tree of 4 leaves
// is refused.
bool Kovan_VolumeShapeList::AdoptTree(Kovan_Collision_AabbTree* tree) {
  delete m_pxTree;
  m_pxTree = nullptr;
  if (tree == nullptr) return true;
  if (tree->GetLeafCount() > m_uCount) {
    delete tree;
    return false;
  }
  m_pxTree = tree;
  return true;
}

Kovan_ShapeListRead Kovan_VolumeShapeList::Read(Kovan_Stream& stream, int64_t bytesAvailable, uint32_t ownerGuid) {
  Clear();
  const int64_t start = stream.Tell();
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version > kKovanShapeListVersion) {
    Kovan_Console_PrintfA("Shape list of entity %u: version %u is not read\n", ownerGuid, version);
    return Kovan_ShapeListRead::kVersionUnknown;
  }
  uint32_t flags = 0;
  if (version >= 1) stream.ReadUInt32(flags);
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Measured from the stream position, since a version 0 header has no flags word. With 40 bytes
  // available, a version 1 header of 12 leaves 28, room for at most 7 shapes. The product below is
  // taken in 64 bits, so a huge count cannot wrap round and pass.
  const int64_t left = bytesAvailable - (stream.Tell() - start);
  if (stream.IsInError() || static_cast<int64_t>(count) * kKindWordBytes > left) {
    Kovan_Console_PrintfA("Shape list of entity %u: %u shapes do not fit the record\n", ownerGuid, count);
    return Kovan_ShapeListRead::kCountTooLarge;
  }
  if (count > 0 && !Grow(count)) return Kovan_ShapeListRead::kCountTooLarge;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t kind = 0;
    stream.ReadUInt32(kind);
    if (kind > kKovanVolumeShapeCylinder) {
      Kovan_Console_PrintfA("Shape list of entity %u: shape %u has unknown kind %u\n", ownerGuid, i, kind);
      return Kovan_ShapeListRead::kKindUnknown;
    }
    m_ppxShapes[i] = Kovan_VolumeShape_Create(kind);
    if (m_ppxShapes[i] != nullptr) m_ppxShapes[i]->Read(stream);
  }
  if ((flags & kKovanShapeListHasTree) == 0) return Kovan_ShapeListRead::kRead;
  Kovan_Collision_AabbTree* tree = new (std::nothrow) Kovan_Collision_AabbTree();
  const int64_t treeBytes = bytesAvailable - (stream.Tell() - start);
  bool adopted = false;
  if (tree != nullptr && tree->ReadFromStream(stream, treeBytes)) {
    adopted = AdoptTree(tree);
  } else {
    delete tree;
  }
  if (adopted) return Kovan_ShapeListRead::kRead;
  Kovan_Console_PrintfA("Shape list of entity %u: its tree does not fit its %u shapes\n", ownerGuid, count);
  return Kovan_ShapeListRead::kTreeRefused;
}

void Kovan_VolumeShapeList::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanShapeListVersion).WriteUInt32(m_pxTree != nullptr ? kKovanShapeListHasTree : 0);
  stream.WriteUInt32(m_uCount);
  for (uint32_t i = 0; i < m_uCount; ++i) {
    if (m_ppxShapes[i] == nullptr) {
      // An empty slot is still written, as a lone kind word, so the shapes after it keep their
      // indices and the tree's leaves still match.
      stream.WriteUInt32(kKovanVolumeShapeEmpty);
    } else {
      m_ppxShapes[i]->Write(stream);
    }
  }
  if (m_pxTree != nullptr) m_pxTree->Write(stream, Kovan_Vector3{});
}

bool Kovan_VolumeShapeList::ReadBoxes(Kovan_Stream& stream, uint32_t count, int64_t bytesAvailable) {
  Clear();
  if (count == 0) return true;
  // One pair is 40 bytes, so 3 pairs need 120. Reserve accepts the call because Clear has just
  // emptied the list and a count of 0 has already returned.
  if (static_cast<int64_t>(count) * kBoxPairBytes > bytesAvailable || !Reserve(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_Bounds bounds;
    Kovan_Quaternion orientation;
    stream.ReadBounds(bounds).ReadQuaternion(orientation);
    m_ppxShapes[i] = new (std::nothrow) Kovan_VolumeOrientedBox(bounds, orientation);
  }
  return true;
}
