#pragma once
// Kovan_VolumeShapeList: a region of space as a list of volume shapes (owned; a slot may
// be empty), read and written as part of an entity's or a chunk's record, answering
// point containment and box overlap, optionally through an AABB tree whose leaf i is
// shape i. It lives above physics because the tree is physics' own.
//
// List record: version (0 or 1; above 1 nothing more is read), flags from version 1
// (bit 0: a tree follows the shapes), shape count n, n shapes each led by its kind word
// (0 an empty slot with nothing after it, 1 to 3 a shape, above 3 ends the reading),
// then the tree record.

#include <cstdint>

#include "engine/physics/collision/Kovan_Collision_AabbTree.h"
#include "engine/world/volume/Kovan_VolumeShape.h"

class Kovan_Stream;

inline constexpr uint32_t kKovanShapeListVersion = 1;
inline constexpr uint32_t kKovanShapeListHasTree = 1;

enum class Kovan_ShapeListRead {
  kRead,
  kVersionUnknown,  // the list stays empty
  kCountTooLarge,   // more shapes than bytes left; the list stays empty
  kKindUnknown,     // the shapes before it stay
  kTreeRefused,     // the shapes stay, without a tree
};

class Kovan_VolumeShapeList {
 public:
  Kovan_VolumeShapeList() = default;
  ~Kovan_VolumeShapeList() { Clear(); }
  Kovan_VolumeShapeList(const Kovan_VolumeShapeList&) = delete;
  Kovan_VolumeShapeList& operator=(const Kovan_VolumeShapeList&) = delete;

  void Clear();
  // Only on an empty list and for a count above 0: count empty slots.
  bool Reserve(uint32_t count);
  // Into the first empty slot, else appended. False (the shape not taken) without memory.
  bool Add(Kovan_VolumeShape* shape);
  // Destroys the shape and closes the gap.
  void RemoveAt(uint32_t index);
  void Remove(const Kovan_VolumeShape* shape);

  bool ContainsPoint(const Kovan_Vector3& point) const;
  // Calls back with the index of every shape holding the point; whether one did.
  using ShapeIndexFn = void (*)(void* user, uint32_t index);
  bool ForEachContaining(const Kovan_Vector3& point, ShapeIndexFn callback, void* user) const;
  bool OverlapsBox(const Kovan_Bounds& box) const;
  // The union of every shape's bounds (empty for an empty list).
  void GetBounds(Kovan_Bounds* out) const;
  // Null for an empty slot or an index out of range.
  const Kovan_Quaternion* GetOrientationOf(uint32_t index) const;
  // From one pose of the owner to another: moved by to - from, turned about `to` by the
  // inverse of the old rotation, then by the new one.
  void Transform(const Kovan_Vector3& from, const Kovan_Vector3& to, const Kovan_Matrix33& oldRotation,
                 const Kovan_Matrix33& newRotation);
  // Clears, then clones every shape into the same slot (without the tree).
  void CopyFrom(const Kovan_VolumeShapeList& other);

  // `bytesAvailable` bounds the record; what is refused is logged with the owner guid.
  Kovan_ShapeListRead Read(Kovan_Stream& stream, int64_t bytesAvailable, uint32_t ownerGuid);
  void Write(Kovan_Stream& stream) const;
  // The older box-only form: count pairs {bounds, orientation}.
  bool ReadBoxes(Kovan_Stream& stream, uint32_t count, int64_t bytesAvailable);

  uint32_t GetCount() const { return m_uCount; }
  Kovan_VolumeShape* GetShape(uint32_t index) const { return index < m_uCount ? m_ppxShapes[index] : nullptr; }
  bool HasTree() const { return m_pxTree != nullptr; }
  // Takes the tree (leaf i is shape i); false (the tree dropped) when a leaf names a
  // shape beyond the list.
  bool AdoptTree(Kovan_Collision_AabbTree* tree);
  const Kovan_Collision_AabbTree* GetTree() const { return m_pxTree; }

 private:
  // Offers the non-empty candidate slots (every slot without a tree) until the visitor
  // answers true; whether one did.
  template <typename Visit>
  bool VisitCandidates(const Kovan_Vector3& point, Visit&& visit) const;
  template <typename Visit>
  bool VisitBoxCandidates(const Kovan_Bounds& box, Visit&& visit) const;
  template <typename Visit>
  bool VisitAll(Visit&& visit) const;
  bool Grow(uint32_t count);

  uint32_t m_uCount = 0;
  Kovan_VolumeShape** m_ppxShapes = nullptr;
  Kovan_Collision_AabbTree* m_pxTree = nullptr;
};
