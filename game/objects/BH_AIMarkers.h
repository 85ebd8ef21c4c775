#pragma once
// Small marker entities for the AI on top of the engine's node classes: event points
// and event attractors (gamescene nodes and attractors naming a trigger event), marker points with a linked guid, plain
// markers, gamescene links with two flags, and zones of volume shapes (the list zone
// adds a target position and a guid list). What they mean is the AI's business; each
// class keeps its instances in its own table so the AI can enumerate them.
//
// Records: event point (version 3): version; gamescene node record; 3: u16 event id,
// u16 (skipped), u16 flag; 2: event id, u16 skipped; 1: a skipped word. Event
// attractor: a word (ignored), the attractor record, the event point's version and
// fields. Marker point:
// version (ignored), node record, linked guid. Plain marker: version, node record.
// Flagged link (version 2): version, link record, 2: flags A and B as words; 1: A.
// Zone volume (version 1): version; 1: linked guid, value B, value, shape list; the
// node record. List zone (version 1): version, zone record, target position, count and
// guids, 1: flag byte, word.

#include <cstdint>
#include <vector>

#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "engine/world_types/Kovan_AttractorEntity.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"

inline constexpr uint16_t kBHTypeEventPoint = 0x8017;
inline constexpr uint16_t kBHTypeEventAttractor = 0x8021;
inline constexpr uint16_t kBHTypeMarkerPoint = 0x802D;
inline constexpr uint16_t kBHTypePlainMarker = 0x8036;
inline constexpr uint16_t kBHTypeFlaggedGamesceneLink = 0x8009;
inline constexpr uint16_t kBHTypeZoneVolume = 0x8030;
inline constexpr uint16_t kBHTypeListZone = 0x804C;
inline constexpr uint16_t kBHTypeOrderZone = 0x8031;
inline constexpr uint16_t kBHMsgOrderZoneReached = 0x8029;
inline constexpr uint16_t kBHConditionZoneReached = 10105;
inline constexpr uint16_t kBHConditionZoneLeft = 10106;

// The trigger event an event point or attractor names, and its flag: the fields after
// the base record, by the record's version.
struct BH_EventFields {
  uint16_t m_uEventId = kKovanEventNone;
  bool m_bFlag = false;

  void Read(Kovan_Stream& stream, uint32_t version);
  void Write(Kovan_Stream& stream) const;
};

class BH_EventPoint : public Kovan_GamesceneNodeEntity {
 public:
  explicit BH_EventPoint(uint32_t guid);
  ~BH_EventPoint() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  uint16_t GetEventId() const { return m_xEvent.m_uEventId; }
  bool GetFlag() const { return m_xEvent.m_bFlag; }

 private:
  BH_EventFields m_xEvent;
};

// An attractor (engine type 82) that also names an event. Record: a version word
// (ignored), the attractor's record, then the event point's version and fields.
class BH_EventAttractor : public Kovan_AttractorEntity {
 public:
  explicit BH_EventAttractor(uint32_t guid);
  ~BH_EventAttractor() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  uint16_t GetEventId() const { return m_xEvent.m_uEventId; }
  bool GetFlag() const { return m_xEvent.m_bFlag; }

 private:
  BH_EventFields m_xEvent;
};

class BH_MarkerPoint : public Kovan_NodeEntity {
 public:
  explicit BH_MarkerPoint(uint32_t guid);
  ~BH_MarkerPoint() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  uint32_t GetLinkedGuid() const { return m_uLinked; }

 private:
  uint32_t m_uLinked = kKovanGuidNone;
};

class BH_PlainMarker : public Kovan_NodeEntity {
 public:
  explicit BH_PlainMarker(uint32_t guid);
  ~BH_PlainMarker() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
};

class BH_FlaggedGamesceneLink : public Kovan_GamesceneLinkEntity {
 public:
  explicit BH_FlaggedGamesceneLink(uint32_t guid);
  ~BH_FlaggedGamesceneLink() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool GetFlagA() const { return m_bFlagA; }
  bool GetFlagB() const { return m_bFlagB; }

 private:
  bool m_bFlagA = false;
  bool m_bFlagB = false;
};

class BH_ZoneVolume : public Kovan_NodeEntity {
 public:
  explicit BH_ZoneVolume(uint32_t guid);
  ~BH_ZoneVolume() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool ContainsPoint(const Kovan_Vector3& point) const { return m_xShapes.ContainsPoint(point); }
  int32_t GetValue() const { return m_iValue; }
  uint32_t GetLinkedGuid() const { return m_uLinked; }

 protected:
  // Linked guid, value B, value and the shape list; false when the list was refused.
  bool ReadZoneFields(Kovan_Stream& stream);
  void WriteZoneFields(Kovan_Stream& stream) const;
  void ForgetLink() {
    m_iValue = 0;
    m_uLinked = kKovanGuidNone;
  }

 private:
  Kovan_VolumeShapeList m_xShapes;
  int32_t m_iValue = 0;
  uint32_t m_uLinked = kKovanGuidNone;
  uint32_t m_uValueB = 0;
};

// Placed for the squads (0x8031): a target position, two guid lists and a reached flag
// that message 0x8029 sets. Record (version 4): version, zone record; 0: nothing (value 0,
// no link, whatever the zone record said); 1-3: target and the zone fields again; 2+:
// word C, lists A and B; 3+: words D and E; 4: target, C, A, B, D, E.
class BH_OrderZone : public BH_ZoneVolume {
 public:
  explicit BH_OrderZone(uint32_t guid);
  ~BH_OrderZone() override;
  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  // Called by the squads as their members reach and leave the zone.
  void FireReached() { FireEventLinks(kBHConditionZoneReached); }
  void FireLeft() { FireEventLinks(kBHConditionZoneLeft); }
  void SetListA(const uint32_t* guids, uint32_t count) { m_auListA.assign(guids, guids + count); }
  void SetListB(const uint32_t* guids, uint32_t count) { m_auListB.assign(guids, guids + count); }
  void ClearReached() { m_uReached = 0; }
  bool IsReached() const { return m_uReached != 0; }
  const Kovan_Vector3& GetTarget() const { return m_xTarget; }
  const std::vector<uint32_t>& GetListA() const { return m_auListA; }
  const std::vector<uint32_t>& GetListB() const { return m_auListB; }

 private:
  Kovan_Vector3 m_xTarget;
  uint32_t m_uWordC = 0;
  uint32_t m_uWordD = 0;
  uint8_t m_uReached = 0;
  uint32_t m_uWordE = 0;
  std::vector<uint32_t> m_auListA;
  std::vector<uint32_t> m_auListB;
};

class BH_ListZone : public BH_ZoneVolume {
 public:
  explicit BH_ListZone(uint32_t guid);
  ~BH_ListZone() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  bool Contains(uint32_t guid) const;
  // Another guid of the list, drawn from the shared generator; 999 with fewer than two.
  uint32_t RandomOther(uint32_t guid) const;
  void SetList(const uint32_t* guids, uint32_t count) { m_auList.assign(guids, guids + count); }
  const std::vector<uint32_t>& GetList() const { return m_auList; }

 private:
  Kovan_Vector3 m_xTarget;
  std::vector<uint32_t> m_auList;
  bool m_bFlag = false;
  uint32_t m_uWord = 0;
};

Kovan_GuidTable<BH_EventPoint>& BH_EventPoint_Table();
Kovan_GuidTable<BH_EventAttractor>& BH_EventAttractor_Table();
Kovan_GuidTable<BH_MarkerPoint>& BH_MarkerPoint_Table();
Kovan_GuidTable<BH_PlainMarker>& BH_PlainMarker_Table();
Kovan_GuidTable<BH_FlaggedGamesceneLink>& BH_FlaggedGamesceneLink_Table();
Kovan_GuidTable<BH_ZoneVolume>& BH_ZoneVolume_Table();
Kovan_GuidTable<BH_ListZone>& BH_ListZone_Table();
Kovan_GuidTable<BH_OrderZone>& BH_OrderZone_Table();

void BH_EventPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_EventAttractor_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_MarkerPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_PlainMarker_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_FlaggedGamesceneLink_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_ZoneVolume_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_OrderZone_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_ListZone_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
