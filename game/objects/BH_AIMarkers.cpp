/*
 * Loads, saves and registers the marker entities. A constructor sets the entity's type and enters
 * it in the table of its class, and the destructor takes it out, so a table lists just the
 * instances that exist. Reading takes a leading word, lets the base class read its own record and
 * then picks the remaining fields by version; writing puts out the newest layout only. The stream
 * carries no field names, so each Read and Write pair must agree on order and width. Order and
 * list zones nest a whole zone record, with its own version word, inside theirs.
 */
#include "game/objects/BH_AIMarkers.h"

#include <algorithm>
#include <limits>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_CreateFromRecord.h"
#include "engine/world/types/Kovan_GuidList.h"

namespace {

constexpr uint32_t kEventPointVersion = 3;
constexpr uint32_t kFlaggedLinkVersion = 2;
constexpr uint32_t kZoneVersion = 1;
constexpr uint32_t kListZoneVersion = 1;
constexpr uint32_t kOrderZoneVersion = 4;

// The room a shape list may take up. A negative end means the stream knows no end, and the largest
// value then stands for no limit; with the end at 200 and the position at 180 the result is 20.
int64_t BytesLeft(const Kovan_Stream& stream) {
  const int64_t end = stream.GetDataEnd();
  return end < 0 ? std::numeric_limits<int64_t>::max() : end - stream.Tell();
}

// Each marker class joins its table for its lifetime.
template <typename Entity>
Kovan_GuidTable<Entity>& TableOf() {
  // One table for each entity type, built at the first call, so it exists before the first
  // constructor inserts into it, whatever order the program's globals are set up in.
  static Kovan_GuidTable<Entity> table;
  return table;
}

}  // namespace

Kovan_GuidTable<BH_EventPoint>& BH_EventPoint_Table() { return TableOf<BH_EventPoint>(); }
Kovan_GuidTable<BH_EventAttractor>& BH_EventAttractor_Table() { return TableOf<BH_EventAttractor>(); }
Kovan_GuidTable<BH_MarkerPoint>& BH_MarkerPoint_Table() { return TableOf<BH_MarkerPoint>(); }
Kovan_GuidTable<BH_PlainMarker>& BH_PlainMarker_Table() { return TableOf<BH_PlainMarker>(); }
Kovan_GuidTable<BH_FlaggedGamesceneLink>& BH_FlaggedGamesceneLink_Table() {
  return TableOf<BH_FlaggedGamesceneLink>();
}
Kovan_GuidTable<BH_ZoneVolume>& BH_ZoneVolume_Table() { return TableOf<BH_ZoneVolume>(); }
Kovan_GuidTable<BH_ListZone>& BH_ListZone_Table() { return TableOf<BH_ListZone>(); }
Kovan_GuidTable<BH_OrderZone>& BH_OrderZone_Table() { return TableOf<BH_OrderZone>(); }

BH_EventPoint::BH_EventPoint(uint32_t guid) : Kovan_GamesceneNodeEntity(guid) {
  SetType(kBHTypeEventPoint);
  BH_EventPoint_Table().Insert(this);
}

BH_EventPoint::~BH_EventPoint() { BH_EventPoint_Table().Remove(this); }

// Version 2 has no flag, so it comes out false. Version 1 carries nothing that is kept, and a
// version of 0 or above 3 takes no bytes at all; in both cases the fields stay as they were.
void BH_EventFields::Read(Kovan_Stream& stream, uint32_t version) {
  if (version == 1) {
    stream.SkipBytes(4);
  } else if (version == 2 || version == kEventPointVersion) {
    stream.ReadUInt16(m_uEventId).SkipBytes(2);
    uint16_t flag = 0;
    if (version == kEventPointVersion) stream.ReadUInt16(flag);
    m_bFlag = flag != 0;
  }
}

void BH_EventFields::Write(Kovan_Stream& stream) const {
  // The zero in the middle fills the two bytes that Read skips. Event id 0x12 with the flag set is
  // written as the half words 0x12, 0 and 1.
  stream.WriteUInt16(m_uEventId).WriteUInt16(0).WriteUInt16(m_bFlag ? 1 : 0);
}

void BH_EventPoint::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  // The version has to be held across the base's read, because the fields it governs come after
  // the node record.
  stream.ReadUInt32(version);
  Kovan_GamesceneNodeEntity::Read(stream);
  m_xEvent.Read(stream, version);
}

void BH_EventPoint::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kEventPointVersion);
  Kovan_GamesceneNodeEntity::Write(stream);
  m_xEvent.Write(stream);
}

BH_EventAttractor::BH_EventAttractor(uint32_t guid) : Kovan_AttractorEntity(guid) {
  SetType(kBHTypeEventAttractor);
  BH_EventAttractor_Table().Insert(this);
}

BH_EventAttractor::~BH_EventAttractor() { BH_EventAttractor_Table().Remove(this); }

void BH_EventAttractor::Read(Kovan_Stream& stream) {
  stream.SkipBytes(4);
  Kovan_AttractorEntity::Read(stream);
  // This second version word, not the one skipped at the start, decides how the event fields are
  // laid out.
  uint32_t version = 0;
  stream.ReadUInt32(version);
  m_xEvent.Read(stream, version);
}

void BH_EventAttractor::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(0);
  Kovan_AttractorEntity::Write(stream);
  stream.WriteUInt32(kEventPointVersion);
  m_xEvent.Write(stream);
}

BH_MarkerPoint::BH_MarkerPoint(uint32_t guid) : Kovan_NodeEntity(guid) {
  SetType(kBHTypeMarkerPoint);
  BH_MarkerPoint_Table().Insert(this);
}

BH_MarkerPoint::~BH_MarkerPoint() { BH_MarkerPoint_Table().Remove(this); }

void BH_MarkerPoint::Read(Kovan_Stream& stream) {
  // The word's value has no effect, but it must be consumed, or the node record would be read four
  // bytes too early. The linked guid is then read whatever the version.
  stream.SkipBytes(4);
  Kovan_NodeEntity::Read(stream);
  stream.ReadUInt32(m_uLinked);
}

void BH_MarkerPoint::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(0);
  Kovan_NodeEntity::Write(stream);
  stream.WriteUInt32(m_uLinked);
}

BH_PlainMarker::BH_PlainMarker(uint32_t guid) : Kovan_NodeEntity(guid) {
  SetType(kBHTypePlainMarker);
  BH_PlainMarker_Table().Insert(this);
}

BH_PlainMarker::~BH_PlainMarker() { BH_PlainMarker_Table().Remove(this); }

void BH_PlainMarker::Read(Kovan_Stream& stream) {
  stream.SkipBytes(4);
  Kovan_NodeEntity::Read(stream);
}

void BH_PlainMarker::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(0);
  Kovan_NodeEntity::Write(stream);
}

BH_FlaggedGamesceneLink::BH_FlaggedGamesceneLink(uint32_t guid) : Kovan_GamesceneLinkEntity(guid) {
  SetType(kBHTypeFlaggedGamesceneLink);
  BH_FlaggedGamesceneLink_Table().Insert(this);
}

BH_FlaggedGamesceneLink::~BH_FlaggedGamesceneLink() { BH_FlaggedGamesceneLink_Table().Remove(this); }

// Both flags are set on every read: version 1 leaves B false, and a version other than 1 or 2
// clears both. Any nonzero word counts as true, so a stored 5 is written back as 1.
void BH_FlaggedGamesceneLink::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_GamesceneLinkEntity::Read(stream);
  int32_t a = 0, b = 0;
  if (version == 1 || version == kFlaggedLinkVersion) stream.ReadInt32(a);
  if (version == kFlaggedLinkVersion) stream.ReadInt32(b);
  m_bFlagA = a != 0;
  m_bFlagB = b != 0;
}

void BH_FlaggedGamesceneLink::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kFlaggedLinkVersion);
  Kovan_GamesceneLinkEntity::Write(stream);
  stream.WriteInt32(m_bFlagA ? 1 : 0).WriteInt32(m_bFlagB ? 1 : 0);
}

BH_ZoneVolume::BH_ZoneVolume(uint32_t guid) : Kovan_NodeEntity(guid) {
  SetType(kBHTypeZoneVolume);
  BH_ZoneVolume_Table().Insert(this);
}

BH_ZoneVolume::~BH_ZoneVolume() { BH_ZoneVolume_Table().Remove(this); }

void BH_ZoneVolume::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Unlike the other markers, a zone has its own fields ahead of the node record. After a refused
  // shape list the stream is at no known place, so the node record is not attempted.
  if (version == kZoneVersion && !ReadZoneFields(stream)) return;
  Kovan_NodeEntity::Read(stream);
}

// The stream order is linked guid, value B, value, which differs from the order of the members.
// The three words are stored even when the shape list after them is refused.
bool BH_ZoneVolume::ReadZoneFields(Kovan_Stream& stream) {
  stream.ReadUInt32(m_uLinked).ReadUInt32(m_uValueB).ReadInt32(m_iValue);
  return m_xShapes.Read(stream, BytesLeft(stream), GetGuid()) == Kovan_ShapeListRead::kRead;
}

void BH_ZoneVolume::WriteZoneFields(Kovan_Stream& stream) const {
  stream.WriteUInt32(m_uLinked).WriteUInt32(m_uValueB).WriteInt32(m_iValue);
  m_xShapes.Write(stream);
}

void BH_ZoneVolume::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kZoneVersion);
  WriteZoneFields(stream);
  Kovan_NodeEntity::Write(stream);
}

// The base constructor has already set the zone type and entered the object in the zone table. The
// type is replaced here, but the entry stays, so an order zone is found in both tables;
// destruction takes it out of its own table first, then out of the zone table.
BH_OrderZone::BH_OrderZone(uint32_t guid) : BH_ZoneVolume(guid) {
  SetType(kBHTypeOrderZone);
  BH_OrderZone_Table().Insert(this);
}

BH_OrderZone::~BH_OrderZone() { BH_OrderZone_Table().Remove(this); }

// Only the flag is set here; no event links fire, as that is left to FireReached. The flag holds
// until ClearReached and is not part of the written record, so it does not survive a save. Other
// messages, and a null one, go to the base.
bool BH_OrderZone::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgOrderZoneReached)
    return BH_ZoneVolume::HandleMessage(message);
  m_uReached = 1;
  return true;
}

void BH_OrderZone::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Takes the nested zone record with its own version word; the version read above governs only
  // what follows it.
  BH_ZoneVolume::Read(stream);
  if (version == 0) {
    // Has to come after the zone record is read, since that read fills in the very fields cleared
    // here.
    ForgetLink();
    return;
  }
  // The layout past the zone record is unknown for versions above 4, so the remaining members keep
  // their values.
  if (version > kOrderZoneVersion) return;
  stream.ReadVector3(m_xTarget);
  // Versions 1 to 3 repeat the zone fields after the target, and the words read here replace those
  // from the nested record. Version 4 goes straight on to word C.
  if (version < kOrderZoneVersion && !ReadZoneFields(stream)) return;
  if (version < 2) return;
  stream.ReadUInt32(m_uWordC);
  // A refused list A ends the test at once, so list B is not read from a position that can't be
  // relied on. Words D and E are given up for the same reason.
  const bool listsRead = Kovan_GuidList_Read(stream, &m_auListA) != Kovan_GuidListRead::kRefused &&
                         Kovan_GuidList_Read(stream, &m_auListB) != Kovan_GuidListRead::kRefused;
  if (!listsRead) {
    Kovan_Console_PrintfA("Order zone %u: guid lists refused\n", GetGuid());
    return;
  }
  if (version >= 3) stream.ReadUInt32(m_uWordD).ReadUInt32(m_uWordE);
}

void BH_OrderZone::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kOrderZoneVersion);
  // This already writes the zone fields, so version 4 doesn't repeat them after the target.
  BH_ZoneVolume::Write(stream);
  stream.WriteVector3(m_xTarget).WriteUInt32(m_uWordC);
  Kovan_GuidList_Write(stream, m_auListA);
  Kovan_GuidList_Write(stream, m_auListB);
  stream.WriteUInt32(m_uWordD).WriteUInt32(m_uWordE);
}

// Like an order zone, a list zone is in the zone table as well as in its own.
BH_ListZone::BH_ListZone(uint32_t guid) : BH_ZoneVolume(guid) {
  SetType(kBHTypeListZone);
  BH_ListZone_Table().Insert(this);
}

BH_ListZone::~BH_ListZone() { BH_ListZone_Table().Remove(this); }

void BH_ListZone::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  BH_ZoneVolume::Read(stream);
  stream.ReadVector3(m_xTarget);
  uint32_t count = 0;
  // Emptied first, so guids from an earlier read can't mix with the new ones.
  m_auList.clear();
  if (Kovan_GuidList_Read(stream, &m_auList, std::numeric_limits<uint32_t>::max(), &count) ==
      Kovan_GuidListRead::kRefused) {
    Kovan_Console_PrintfA("List zone %u: %u guids refused\n", GetGuid(), static_cast<unsigned>(count));
    return;
  }
  // Other versions end after the guids and leave the flag and the word unchanged.
  if (version == kListZoneVersion) stream.ReadBool(m_bFlag).ReadUInt32(m_uWord);
}

void BH_ListZone::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kListZoneVersion);
  BH_ZoneVolume::Write(stream);
  stream.WriteVector3(m_xTarget);
  Kovan_GuidList_Write(stream, m_auList);
  stream.WriteBool(m_bFlag).WriteUInt32(m_uWord);
}

bool BH_ListZone::Contains(uint32_t guid) const {
  return std::find(m_auList.begin(), m_auList.end(), guid) != m_auList.end();
}

// Steps to the next entry when the draw hits the given guid, instead of drawing again, so one call
// uses one random number. In the list 10, 20, 30 with guid 30, index 2 wraps to 0 and gives 10; 10
// is therefore twice as likely as 20. A guid not in the list simply gets the entry drawn. The size
// check also keeps the remainder from dividing by zero.
uint32_t BH_ListZone::RandomOther(uint32_t guid) const {
  if (m_auList.size() < 2) return kKovanGuidNone;
  size_t index = Kovan_Random_Global().Next() % m_auList.size();
  if (m_auList[index] == guid) index = (index + 1) % m_auList.size();
  return m_auList[index];
}

// This and the functions below differ only in the class they name, which gives every marker type a
// creator with the same signature.
void BH_EventPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<BH_EventPoint>(guid, record);
}
void BH_EventAttractor_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<BH_EventAttractor>(guid, record);
}
void BH_MarkerPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<BH_MarkerPoint>(guid, record);
}
void BH_PlainMarker_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<BH_PlainMarker>(guid, record);
}
void BH_FlaggedGamesceneLink_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<BH_FlaggedGamesceneLink>(guid, record);
}
void BH_ZoneVolume_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<BH_ZoneVolume>(guid, record);
}
void BH_OrderZone_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<BH_OrderZone>(guid, record);
}
void BH_ListZone_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<BH_ListZone>(guid, record);
}
