#pragma once
// BH_FacingPointSet (0x8051): a group of up to 16 facing points that level logic turns
// on and off: message 3 enables each member in order and then the set, message 4
// disables them the same way. Neither changes the set's started flag, which alone tells
// the AI whether a squad's set is in use (as the record says; a delete clears it).
// BH_ValueMarker (0x803D): a placed startable entity holding one value, level data only.
//
// Records: the set: the startable record, a version word (written 1, ignored), the
// member count (above 16 read as 16, the rest skipped) and the guids. The marker: a
// version (above 0 ends the read), the placed startable record, the value and the
// position that replaces the placed record's.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kBHTypeFacingPointSet = 0x8051;
inline constexpr uint16_t kBHTypeValueMarker = 0x803D;
inline constexpr uint32_t kBHFacingSetMostMembers = 16;

class BH_FacingPointSet : public Kovan_StartableEntity {
 public:
  explicit BH_FacingPointSet(uint32_t guid);
  ~BH_FacingPointSet() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesMemoryRecord() const override { return false; }
  void Start() override;
  void Stop() override;

  bool Contains(uint32_t guid) const;
  uint32_t GetMemberCount() const { return m_uCount; }
  uint32_t GetMember(uint32_t index) const { return index < m_uCount ? m_auMembers[index] : kKovanGuidNone; }

 private:
  void SendToMembers(uint16_t id) const;

  uint32_t m_uCount = 0;
  uint32_t m_auMembers[kBHFacingSetMostMembers] = {};
};

class BH_ValueMarker : public Kovan_PlacedStartableEntity {
 public:
  explicit BH_ValueMarker(uint32_t guid);
  ~BH_ValueMarker() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesMemoryRecord() const override { return false; }

  int32_t GetValue() const { return m_iValue; }
  const Kovan_Vector3& GetMarkedPosition() const { return m_xMarked; }

 private:
  int32_t m_iValue = 0;
  Kovan_Vector3 m_xMarked;
};

void BH_FacingPointSet_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_ValueMarker_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_FacingPointSet* BH_FacingPointSet_Find(uint32_t guid);
BH_ValueMarker* BH_ValueMarker_Find(uint32_t guid);
