#pragma once
// The client side of the box triggers: Kovan_BoxTriggerClientEntity keeps a copy of the
// server's boxes, subject and volume flags and runs the same enter and leave tests on
// this machine; the camera volume's client object (type 40) fires its trigger events
// whenever one of this machine's views (Kovan_LocalViews) stands in its boxes. It reads
// the camera volume's memory record: the trigger record, the box record, the extra word.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/world/types/Kovan_ControlledClientEntity.h"

class Kovan_BoxTriggerClientEntity : public Kovan_TriggerClientEntity {
 public:
  explicit Kovan_BoxTriggerClientEntity(uint32_t guid);

  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void OnRelease() override;
  bool EnterCheck() override;
  bool LeaveCheck() override;

  bool ContainsPoint(const Kovan_Vector3& point) const;
  // Whether the subject is inside; none here.
  virtual bool Condition() { return false; }

  uint32_t GetVolumeFlags() const { return m_uVolumeFlags; }
  uint32_t GetSubjectGuid() const { return m_uSubjectGuid; }
  const std::vector<Kovan_OrientedBounds>& GetBoxes() const { return m_axBoxes; }
  int32_t GetSubjectMask() const { return m_iSubjectMask; }

 protected:
  // What a server's record replaces of the copy: its subject and its first box.
  void SetSubject(int32_t mask, uint32_t guid) {
    m_iSubjectMask = mask;
    m_uSubjectGuid = guid;
  }
  void SetFirstBox(const Kovan_OrientedBounds& box) {
    if (m_axBoxes.empty()) m_axBoxes.push_back(box);
    m_axBoxes.front() = box;
  }

 private:
  int32_t m_iSubjectMask = 0;
  uint32_t m_uSubjectGuid = kKovanGuidNone;
  std::vector<Kovan_OrientedBounds> m_axBoxes;
  uint32_t m_uVolumeFlags = 0;
};

class Kovan_CameraVolumeClientEntity : public Kovan_BoxTriggerClientEntity {
 public:
  explicit Kovan_CameraVolumeClientEntity(uint32_t guid);

  void Read(Kovan_Stream& stream) override;
  bool ShouldFireEvents() const override { return true; }
  bool Condition() override;
};

// The client object of a camera volume's level record.
void Kovan_CameraVolumeClientEntity_Create(uint32_t guid, Kovan_Stream& record);
