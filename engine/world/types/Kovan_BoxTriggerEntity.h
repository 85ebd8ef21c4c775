#pragma once
// Box volume triggers: trigger entities whose extent is a list of oriented boxes.
// Kovan_BoxTriggerEntity (type 20) holds the boxes and the inside, stop-on-release and
// invert bits; what is tested against the boxes is the game's (Condition). The camera
// volume (40) only relays start and stop to its client object, which tests the local
// cameras. The count volume (44) fires events when a counted value rises or falls
// through multiples of a step or reaches a target.
//
// Box trigger record (version 4, the same bytes in both forms): trigger record, version,
// subject mask, volume flags, subject guid, box count n, n oriented boxes {bounds (6
// floats), quaternion}. Versions 2 and 3 clear the bits they did not have; versions 0
// and 1 hold one axis-aligned box {bounds, subject mask, flags, and for 1 the subject
// guid}; any other version reads as 0. The camera volume adds one ignored word.
// Count volume memory record (version 0): trigger record, version, subject mask, box
// count n, event count e, rise step, fall step, target, count flags, previous value,
// current value, n boxes, e event ids (rise, fall, target; further ids are skipped), 2
// padding bytes.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

inline constexpr uint16_t kKovanTypeBoxTrigger = 20;
inline constexpr uint16_t kKovanTypeCameraVolume = 40;
inline constexpr uint16_t kKovanTypeCountVolume = 44;
inline constexpr uint32_t kKovanVolumeInside = 1u << 0;
inline constexpr uint32_t kKovanVolumeStopOnRelease = 1u << 1;
inline constexpr uint32_t kKovanVolumeInvert = 1u << 2;

// A volume trigger's enter and leave tests over its volume flags (inside, invert) and
// whether its subject is in the volume: true when the inside bit changed.
bool Kovan_VolumeFlags_Enter(uint32_t* flags, bool subjectInside);
bool Kovan_VolumeFlags_Leave(uint32_t* flags, bool subjectInside);

// The boxes of a record; false (none kept) when the count exceeds the record.
bool Kovan_OrientedBoxes_Read(Kovan_Stream& stream, int32_t count, std::vector<Kovan_OrientedBounds>* boxes);
void Kovan_OrientedBoxes_Write(Kovan_Stream& stream, const std::vector<Kovan_OrientedBounds>& boxes);

class Kovan_BoxTriggerEntity : public Kovan_TriggerEntity {
 public:
  explicit Kovan_BoxTriggerEntity(uint32_t guid);
  Kovan_BoxTriggerEntity(uint32_t guid, Kovan_Stream& memory);

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Release() override;
  bool EnterCheck() override;
  bool LeaveCheck() override;

  bool ContainsPoint(const Kovan_Vector3& point) const;
  // Whether the game's subject is inside; none in the engine.
  virtual bool Condition() { return false; }

  uint32_t GetSubjectGuid() const { return m_uSubjectGuid; }
  int32_t GetSubjectMask() const { return m_iSubjectMask; }
  uint32_t GetVolumeFlags() const { return m_uVolumeFlags; }
  const std::vector<Kovan_OrientedBounds>& GetBoxes() const { return m_axBoxes; }

 private:
  void ReadBoxRecord(Kovan_Stream& stream, bool oldLayouts);

  int32_t m_iSubjectMask = 0;
  uint32_t m_uSubjectGuid = kKovanGuidNone;
  std::vector<Kovan_OrientedBounds> m_axBoxes;
  uint32_t m_uVolumeFlags = 0;
};

class Kovan_CameraVolumeEntity : public Kovan_BoxTriggerEntity {
 public:
  Kovan_CameraVolumeEntity(uint32_t guid, Kovan_Stream& memory);

  void FrameUpdate() override {}
  void Write(Kovan_Stream& stream) const override;
  void Start() override;
  void Stop() override;
  void Trigger() override {}
  void Release() override {}
  void OnDeleteMessage() override {}

 private:
  void TellClient(uint16_t id) const;
};

class Kovan_CountVolumeEntity : public Kovan_TriggerEntity {
 public:
  Kovan_CountVolumeEntity(uint32_t guid, Kovan_Stream& memory);

  void FrameUpdate() override;
  void WriteToMemory(uint8_t* buffer, uint32_t size) const override;
  uint32_t GetWriteSize() const override;
  void Trigger() override;
  void Release() override;
  bool EnterCheck() override;
  bool LeaveCheck() override;

  // The counted value; none in the engine.
  virtual uint32_t CountSource() { return 0; }

 private:
  void ReadCountMemory(Kovan_Stream& memory);
  void WriteCountMemory(Kovan_Stream& stream) const;

  int32_t m_iSubjectMask = 0;
  std::vector<Kovan_OrientedBounds> m_axBoxes;
  uint16_t m_uRiseEvent = kKovanEventNone;
  uint16_t m_uFallEvent = kKovanEventNone;
  uint16_t m_uTargetEvent = kKovanEventNone;
  uint32_t m_uRiseStep = 0;
  uint32_t m_uFallStep = 0;
  uint32_t m_uTarget = 0;
  uint32_t m_uCountFlags = 0;
  uint32_t m_uPrevious = 0;
  uint32_t m_uCurrent = 0;
  uint32_t m_uPending = 0;
};

// The level's creators from the memory records.
void Kovan_CameraVolumeEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_CountVolumeEntity_Create(uint32_t guid, Kovan_Stream& record);
