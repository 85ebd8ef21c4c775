#pragma once
// Kovan_Capsule: a segment with a radius that marks a place where characters can do
// something special (mantle edges and other traversal spots). A capsule carries a kind
// (a name hash the game compares), an id, flags (bit 0: enabled; the others are the
// game's), a list of link values and a direction. Static capsules are placed in the
// level; attached capsules follow an entity and take their world ends from its pose.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

// Capsule flag bit 0: the queries see the capsule.
inline constexpr uint32_t kKovanCapsuleEnabled = 1;

class Kovan_Capsule {
 public:
  Kovan_Capsule() = default;
  virtual ~Kovan_Capsule() = default;
  Kovan_Capsule(Kovan_Capsule&&) = default;
  Kovan_Capsule& operator=(Kovan_Capsule&&) = default;

  // The capsule's facing in world space.
  virtual void GetDirection(Kovan_Vector3& out) const = 0;

  // Whether the segment from start along the unit direction for `length` comes within
  // the radius of the axis.
  bool TouchesSegment(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length) const;
  // The capsule's bounds (ends limited to +-1e30, grown by the radius) against the box;
  // touching counts.
  bool TouchesBox(const Kovan_Bounds& box) const;
  // t = (point - A) . u along the unit axis u (limited to [-margin, length + margin]
  // with `clamp`); the axis point A + t u, the offset point - axis point and its length.
  // Outputs given as null are not written.
  void ClosestAxisPoint(const Kovan_Vector3& point, float margin, float* outT, Kovan_Vector3* outAxisPoint,
                        float* outDistance, Kovan_Vector3* outOffset, bool clamp) const;
  // t within [-margin, length + margin] and the point within `radius` of the axis line
  // (the capsule's own radius when `radius` is not above 0).
  bool ContainsPoint(const Kovan_Vector3& point, float margin, float radius) const;
  float GetLength() const;
  // Unit vector from A to B; left unnormalised when A = B.
  void GetAxis(Kovan_Vector3& out) const;
  bool IsEnabled() const { return (m_uFlags & kKovanCapsuleEnabled) != 0; }
  // The link values, `m_uLinkCount` of them (null when there are none).
  const uint32_t* GetLinks() const { return m_puLinks; }
  // Replaces the link list with `count` values the capsule then owns, freeing the list
  // an earlier call gave it (null with a count of 0: no list).
  void AdoptLinks(std::unique_ptr<uint32_t[]> values, uint32_t count);
  // Points the link list into storage the set owns (the level's link-value pool).
  void SetPooledLinks(const uint32_t* values, uint32_t count);

  float m_fRadius = 1.0f;
  uint32_t m_uKind = 0;
  uint32_t m_uId = 0;
  uint32_t m_uFlags = kKovanCapsuleEnabled;
  uint32_t m_uLinkCount = 0;
  Kovan_Vector3 m_xEndA;
  Kovan_Vector3 m_xEndB;

 private:
  // Whether the point lies within the radius of the axis line, its projection between
  // A and B.
  bool CylinderContains(const Kovan_Vector3& point, const Kovan_Vector3& axis, float length) const;

  const uint32_t* m_puLinks = nullptr;
  std::unique_ptr<uint32_t[]> m_puOwnedLinks;
};

class Kovan_StaticCapsule : public Kovan_Capsule {
 public:
  void GetDirection(Kovan_Vector3& out) const override { out = m_xDirection; }

  Kovan_Vector3 m_xDirection;
};

// Where an attached capsule's entity stands: its position and orientation (columns are
// the entity's axes). False when no entity of the id is found.
using Kovan_CapsuleEntityLookup = bool (*)(uint32_t entityId, Kovan_Vector3* position,
                                           Kovan_Matrix33* orientation);

// The entity lookup of attached capsules: the entity layer installs one that asks the
// physics entity table on a server and the client object table on a client. Without
// one (neither side runs) no entity is found. Null restores that default.
void Kovan_Capsule_SetEntityLookup(Kovan_CapsuleEntityLookup lookup);

class Kovan_AttachedCapsule : public Kovan_Capsule {
 public:
  // The local direction turned by the entity's orientation, or unturned when the
  // entity is not found.
  void GetDirection(Kovan_Vector3& out) const override;
  // At most once per frame: the world ends from the entity's pose. Returns whether the
  // entity was found this frame.
  bool UpdateFromEntity();

  Kovan_Vector3 m_xLocalDirection;
  uint32_t m_uEntityId = 0;
  Kovan_Vector3 m_xLocalEndA;
  Kovan_Vector3 m_xLocalEndB;
  int32_t m_iFrameStamp = -1;
  bool m_bValid = false;
};
