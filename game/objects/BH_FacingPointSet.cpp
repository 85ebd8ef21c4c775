/*
 * Loads, saves and looks up two kinds of level entity: a set that passes enable and disable
 * messages on to its members, and a marker that carries a value and a position. Each enters a guid
 * table in its constructor and leaves it in its destructor, so the Find functions return only
 * living objects. The CreateFromLevel functions construct first and then call Read, which fills in
 * the record.
 */
#include "game/objects/BH_FacingPointSet.h"

#include <algorithm>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_GuidTable.h"

namespace {

constexpr uint32_t kSetVersion = 1;
constexpr uint32_t kMarkerVersion = 0;

BH_GuidTable<BH_FacingPointSet> g_xSets;
BH_GuidTable<BH_ValueMarker> g_xMarkers;

}  // namespace

BH_FacingPointSet::BH_FacingPointSet(uint32_t guid) : Kovan_StartableEntity(guid) {
  SetType(kBHTypeFacingPointSet);
  SetInTypeList(true);
  g_xSets.Insert(this);
}

BH_FacingPointSet::~BH_FacingPointSet() { g_xSets.Remove(this); }

bool BH_FacingPointSet::Contains(uint32_t guid) const {
  // Searches only the first m_uCount entries; whatever the array holds after them doesn't count as
  // a member.
  return std::find(m_auMembers, m_auMembers + m_uCount, guid) != m_auMembers + m_uCount;
}

void BH_FacingPointSet::SendToMembers(uint16_t id) const {
  for (uint32_t i = 0; i < m_uCount; ++i) {
    Kovan_Message* message = Kovan_Message_Alloc(id, 0, 0, nullptr);
    // Without a message the loop ends, so members further on aren't told, though Start and Stop
    // still switch the set itself.
    if (message == nullptr) return;
    message->m_uDestination = m_auMembers[i];
    message->m_uSource = GetGuid();
    Kovan_Message_Send(message, true, true);
  }
}

void BH_FacingPointSet::Start() {
  SendToMembers(kKovanMsgEnable);
  SetEnabled(true);
}

void BH_FacingPointSet::Stop() {
  SendToMembers(kKovanMsgDisable);
  SetEnabled(false);
}

// Starting and stopping leave the started flag as the record set it.
bool BH_FacingPointSet::HandleMessage(Kovan_Message* message) {
  // A null message counts as not handled; a set that is gone reports any message as handled but
  // does nothing.
  if (message == nullptr || IsGone()) return message != nullptr;
  if (message->m_uId == kKovanMsgEnable) {
    Start();
    return true;
  }
  if (message->m_uId == kKovanMsgDisable) {
    Stop();
    return true;
  }
  return Kovan_StartableEntity::HandleMessage(message);
}

void BH_FacingPointSet::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  SetInTypeList(true);
  uint32_t version = 0, count = 0, skipped = 0;
  stream.ReadUInt32(version).ReadUInt32(count);
  // Keeps the reads inside the array. A count of 20 stores 16 guids, and the loop after next reads
  // the other 4 to leave the stream at the record's end.
  m_uCount = std::min(count, kBHFacingSetMostMembers);
  for (uint32_t i = 0; i < m_uCount; ++i) stream.ReadUInt32(m_auMembers[i]);
  // The error test stops a damaged count from looping up to four billion times.
  for (uint32_t i = m_uCount; i < count && !stream.IsInError(); ++i) stream.ReadUInt32(skipped);
  // A record cut short yields an empty set rather than a partly read one.
  if (stream.IsInError()) m_uCount = 0;
}

void BH_FacingPointSet::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  // Writes the count as stored, so a record that listed 20 members is saved with 16.
  stream.WriteUInt32(kSetVersion).WriteUInt32(m_uCount);
  for (uint32_t i = 0; i < m_uCount; ++i) stream.WriteUInt32(m_auMembers[i]);
}

BH_ValueMarker::BH_ValueMarker(uint32_t guid) : Kovan_PlacedStartableEntity(guid) {
  SetType(kBHTypeValueMarker);
  SetInTypeList(true);
  SetStarted(false);
  RemoveFromUpdateList();
  g_xMarkers.Insert(this);
}

BH_ValueMarker::~BH_ValueMarker() { g_xMarkers.Remove(this); }

void BH_ValueMarker::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // In the marker the version comes before the base record, in the set after it. A newer version
  // leaves the marker with its constructed values, still found by its guid.
  if (version > kMarkerVersion) return;
  Kovan_PlacedStartableEntity::Read(stream);
  // Set again so the flag doesn't depend on what the base read did to it.
  SetInTypeList(true);
  stream.ReadInt32(m_iValue).ReadVector3(m_xMarked);
}

void BH_ValueMarker::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kMarkerVersion);
  Kovan_PlacedStartableEntity::Write(stream);
  stream.WriteInt32(m_iValue).WriteVector3(m_xMarked);
}

void BH_FacingPointSet_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* set = new (std::nothrow) BH_FacingPointSet(guid);
  if (set != nullptr) set->Read(record);
}

void BH_ValueMarker_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* marker = new (std::nothrow) BH_ValueMarker(guid);
  if (marker != nullptr) marker->Read(record);
}

BH_FacingPointSet* BH_FacingPointSet_Find(uint32_t guid) { return g_xSets.Find(guid); }
BH_ValueMarker* BH_ValueMarker_Find(uint32_t guid) { return g_xMarkers.Find(guid); }
