#pragma once
// Another instance held on a marker of the owner by one of its own bones (a body hung
// from a hook, a prop gripped at its handle): once the held instance has posed, the
// pivot point is kept in its pivot bone's frame and the held model is placed so that
// the point stays on the marker while the held model animates.

#include "engine/anim/Kovan_Animation_Attachment.h"

inline constexpr uint32_t kKovanPinnedBoneMask = 0xFFFFu;
inline constexpr uint32_t kKovanPinnedRotationCaptured = 1u << 16;
inline constexpr uint32_t kKovanPinnedPivotLocal = 1u << 17;

class Kovan_Animation_PinnedInstanceAttachment final : public Kovan_Animation_InstanceAttachment {
 public:
  // `pivotPoint` is in world space; it is taken into the pivot bone's frame later.
  Kovan_Animation_PinnedInstanceAttachment(Kovan_Animation_HierarchyInstance* held, bool owned, int32_t pivotBone,
                                           const Kovan_Vector3& pivotPoint);

  void Update(float dt, bool forced) override;
  bool PlaceFromPose(const Kovan_Transform* bones, const Kovan_Animation_Hierarchy& hierarchy, bool world) override;
  Kovan_Animation_Attachment* Clone() const override;

  uint32_t GetPinState() const { return m_uPin; }
  const Kovan_Vector3& GetPivotPoint() const { return m_xPivotPoint; }
  const Kovan_Quaternion& GetCapturedRotation() const { return m_xCapturedRotation; }

 private:
  int32_t PivotBone() const { return static_cast<int32_t>(m_uPin & kKovanPinnedBoneMask); }
  // The pivot point placed by the held instance's pivot bone (world or model space).
  bool PlacedPivot(bool world, Kovan_Vector3* pivot) const;
  void PlaceAtMarker(bool world, const Kovan_Vector3& pivot);

  uint32_t m_uPin;
  Kovan_Vector3 m_xPivotPoint;
  Kovan_Quaternion m_xCapturedRotation;
};
