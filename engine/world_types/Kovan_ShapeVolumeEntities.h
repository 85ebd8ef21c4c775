#pragma once
// Two engine entity types whose extent is a volume shape list rather than plain boxes.
// The engine creates neither: the level's dispatcher hands their type ids to the game's
// level factory, whose classes derive from these and say what is tested.
//
// Kovan_ShapeTriggerEntity (type 78) is a trigger whose shapes can follow a subject
// entity, with the box triggers' inside, stop-on-release and invert bits; with bit 3 the
// client object tests and the server only relays start, stop and delete to it. Every
// one is found under its guid (Kovan_ShapeTrigger_Find) while it exists.
// Record (version 1): version, trigger record, shape flags, subject guid, second guid
// (from version 1), a started byte (written, never read), the shape list.
//
// Kovan_ShapeVolumeEntity (type 32) is a startable whose per-frame Test the game's
// types fill while it is started, unless volume flags 0 and 3 are both set.
// Record (version 1, the same bytes in memory): startable record, version, value, volume
// flags, an old box count (version 0 only), range, then the shape list (version 0: that
// many {bounds, quaternion} boxes, and bits 0 and 1 of the flags cleared).

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/world/types/Kovan_TriggerEntity.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"

inline constexpr uint16_t kKovanTypeShapeTrigger = 78;
inline constexpr uint16_t kKovanTypeShapeVolume = 32;
inline constexpr uint32_t kKovanShapeTriggerClientSide = 1u << 3;
inline constexpr uint32_t kKovanShapeVolumeTestHeld = (1u << 0) | (1u << 3);

class Kovan_ShapeTriggerEntity : public Kovan_TriggerEntity {
 public:
  explicit Kovan_ShapeTriggerEntity(uint32_t guid);
  ~Kovan_ShapeTriggerEntity() override;

  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesServerOnly() const override { return !IsClientSide(); }
  void Start() override;
  void Stop() override;
  void Release() override;
  void OnDeleteMessage() override;
  bool EnterCheck() override;
  bool LeaveCheck() override;

  bool ContainsPoint(const Kovan_Vector3& point) const { return m_xShapes.ContainsPoint(point); }
  // Whether the game's subject is inside; none in the engine.
  virtual bool Condition() { return false; }

  bool IsClientSide() const { return (m_uShapeFlags & kKovanShapeTriggerClientSide) != 0; }
  uint32_t GetShapeFlags() const { return m_uShapeFlags; }
  uint32_t GetSubjectGuid() const { return m_uSubjectGuid; }
  uint32_t GetSecondGuid() const { return m_uSecondGuid; }
  Kovan_VolumeShapeList& GetShapes() { return m_xShapes; }
  const Kovan_VolumeShapeList& GetShapes() const { return m_xShapes; }

 private:
  void TellClient(uint16_t id) const;
  void FollowSubject();

  Kovan_VolumeShapeList m_xShapes;
  uint32_t m_uSubjectGuid = kKovanGuidNone;
  uint32_t m_uShapeFlags = 2;
  uint32_t m_uSecondGuid = kKovanGuidNone;
};
Kovan_ShapeTriggerEntity* Kovan_ShapeTrigger_Find(uint32_t guid);

class Kovan_ShapeVolumeEntity : public Kovan_StartableEntity {
 public:
  explicit Kovan_ShapeVolumeEntity(uint32_t guid);
  // Started or not, with one box of the identity orientation, under the next guid.
  Kovan_ShapeVolumeEntity(bool started, const Kovan_Bounds& box);
  // From the memory record.
  Kovan_ShapeVolumeEntity(uint32_t guid, Kovan_Stream& memory);

  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  uint32_t GetWriteSize() const override;
  void WriteToMemory(uint8_t* buffer, uint32_t size) const override;

  // The game's types test their subjects here.
  virtual void Test() {}

  bool ContainsPoint(const Kovan_Vector3& point) const { return m_xShapes.ContainsPoint(point); }
  bool OverlapsBounds(const Kovan_Bounds& bounds) const { return m_xShapes.OverlapsBox(bounds); }

  int32_t GetValue() const { return m_iValue; }
  float GetRange() const { return m_fRange; }
  uint32_t GetVolumeFlags() const { return m_uVolumeFlags; }
  const Kovan_VolumeShapeList& GetShapes() const { return m_xShapes; }

 private:
  int32_t m_iValue = 0;
  Kovan_VolumeShapeList m_xShapes;
  float m_fRange = 0.0f;
  uint32_t m_uVolumeFlags = 0;
};
