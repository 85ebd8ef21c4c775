/*
 * Holds three kinds of level-placed objects: an oriented point with two guids, a marker announced
 * to other machines, and a dispenser that throws a grenade when triggered. Loading constructs the
 * object, which enters itself in its guid table, and then reads its record in the order Write puts
 * the fields out. A marker's announcement carries its transform and value, and the client object
 * made from it keeps the position. A dispenser packs its transform, speed and fuse into a launch
 * payload and hands that to the grenade spawner.
 */
#include "game/objects/BH_PlacedMarkers.h"

#include <cstring>
#include <new>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_Announcement.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_RecordImage.h"
#include "game/objects/BH_RunReport.h"

namespace {

constexpr uint32_t kNone = 999;
constexpr uint16_t kMsgTrigger = 5;
constexpr uint32_t kOrientedPointVersion = 3;
constexpr uint32_t kPlacedMarkerVersion = 0;
constexpr uint32_t kDispenserVersion = 1;

BH_GuidTable<BH_OrientedPoint> g_xPoints;
BH_GuidTable<BH_ReplicatedMarker> g_xPlacedMarkers;
BH_GuidTable<BH_ReplicatedMarkerClient> g_xMarkerClients;
BH_GuidTable<BH_GrenadeDispenser> g_xDispensers;


// The version, the server entity record and the transform, as the marker and the
// dispenser begin.
void ReadHead(Kovan_ServerEntity& entity, Kovan_Stream& stream, BH_PlacedTransform& t) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // The qualified name bypasses virtual dispatch. A plain Read would reach the derived class's
  // Read, which calls ReadHead again and would never end. WriteHead does the same for Write.
  entity.Kovan_ServerEntity::Read(stream);
  stream.ReadVector3(t.m_xPosition);
  stream.ReadMatrix33(t.m_xOrientation);
}
void WriteHead(const Kovan_ServerEntity& entity, Kovan_Stream& stream, uint32_t version,
               const BH_PlacedTransform& t) {
  stream.WriteUInt32(version);
  entity.Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(t.m_xPosition);
  stream.WriteMatrix33(t.m_xOrientation);
}

template <typename Entity>
void CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // The pointer is not returned, since the constructor has already entered the object in its guid
  // table. When allocation fails the record is left unread.
  Entity* entity = new (std::nothrow) Entity(guid);
  if (entity == nullptr) return;
  entity->Read(record);
  entity->SetUpdateMode(false);
}

}  // namespace

BH_OrientedPoint* BH_OrientedPoint_Find(uint32_t guid) { return g_xPoints.Find(guid); }
BH_ReplicatedMarker* BH_ReplicatedMarker_Find(uint32_t guid) { return g_xPlacedMarkers.Find(guid); }
BH_ReplicatedMarkerClient* BH_ReplicatedMarkerClient_Find(uint32_t guid) {
  return g_xMarkerClients.Find(guid);
}
BH_GrenadeDispenser* BH_GrenadeDispenser_Find(uint32_t guid) { return g_xDispensers.Find(guid); }

BH_OrientedPoint::BH_OrientedPoint(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kBHTypeOrientedPoint);
  g_xPoints.Insert(this);
}

BH_OrientedPoint::~BH_OrientedPoint() { g_xPoints.Remove(this); }

void BH_OrientedPoint::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_ServerEntity::Read(stream);
  stream.ReadVector3(m_xTransform.m_xPosition);
  // Version 1 has one more float at this place. Its value is not kept, but it must be read so that
  // the guids and the matrix after it line up.
  if (version == 1) {
    float dropped = 0.0f;
    stream.ReadFloat(dropped);
  }
  stream.ReadUInt32(m_uGuidA);
  // Records before version 3 hold one guid, so m_uGuidB stays as it was. Write puts out version 3
  // and therefore both guids.
  if (version >= 3) stream.ReadUInt32(m_uGuidB);
  stream.ReadMatrix33(m_xTransform.m_xOrientation);
}

void BH_OrientedPoint::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kOrientedPointVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(m_xTransform.m_xPosition);
  stream.WriteUInt32(m_uGuidA).WriteUInt32(m_uGuidB);
  stream.WriteMatrix33(m_xTransform.m_xOrientation);
}

BH_ReplicatedMarker::BH_ReplicatedMarker(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kBHTypeReplicatedMarker);
  RemoveFromTypeList();
  g_xPlacedMarkers.Insert(this);
}

BH_ReplicatedMarker::~BH_ReplicatedMarker() { g_xPlacedMarkers.Remove(this); }

void BH_ReplicatedMarker::Read(Kovan_Stream& stream) {
  ReadHead(*this, stream, m_xTransform);
  stream.ReadUInt32(m_uValue);
}

void BH_ReplicatedMarker::Write(Kovan_Stream& stream) const {
  WriteHead(*this, stream, kPlacedMarkerVersion, m_xTransform);
  stream.WriteUInt32(m_uValue);
}

void BH_ReplicatedMarker::FillAnnouncement(uint8_t (&record)[kBHMarkerAnnounceBytes]) const {
  const BH_ImageWriter w{record};
  w.Vector(0, m_xTransform.m_xPosition);
  // The nine matrix elements go out row by row after the 12-byte position: i = 5 is m[1][2] at
  // byte 32, and the last one ends at 48, where the value follows.
  for (int32_t i = 0; i < 9; ++i)
    w.Float(12 + 4 * static_cast<uint32_t>(i), m_xTransform.m_xOrientation.m[i / 3][i % 3]);
  w.Word(48, m_uValue);
}

void BH_ReplicatedMarker::SendToMachine(uint32_t playerGuid, bool reliable) {
  BH_AnnounceToMachine(*this, kBHMarkerAnnounceBytes, playerGuid, reliable, [this](uint8_t* payload) {
    // FillAnnouncement takes a reference to an array of the exact size, which a bare payload
    // pointer cannot give, so the record is built here and copied.
    uint8_t record[kBHMarkerAnnounceBytes];
    FillAnnouncement(record);
    std::memcpy(payload, record, sizeof(record));
  });
}

bool BH_ReplicatedMarker::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgResendRequest) return Kovan_ServerEntity::HandleMessage(message);
  // The answer goes to the machine that asked, not to the whole session.
  SendToMachine(message->m_uSource, true);
  return true;
}

BH_ReplicatedMarkerClient::BH_ReplicatedMarkerClient() {
  SetType(kBHTypeReplicatedMarker);
  g_xMarkerClients.Insert(this);
}

BH_ReplicatedMarkerClient::~BH_ReplicatedMarkerClient() { g_xMarkerClients.Remove(this); }

bool BH_ReplicatedMarkerClient::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kBHMsgAnnounce) return Kovan_ClientEntity::HandleMessage(message);
  // The length is tested before the position is read; a short or missing payload is reported as
  // not handled and leaves the old position.
  if (message->m_pPayload == nullptr || message->m_uLength < kBHMarkerAnnounceBytes) return false;
  m_xPosition = BH_ImageReader{message->m_pPayload}.Vector(0);
  return true;
}

Kovan_Entity* BH_ReplicatedMarkerClient_Create(Kovan_Message* message) {
  // Tests the payload as HandleMessage does, before anything is allocated, so a client object made
  // here gets its position from this message.
  if (message->m_uId != kBHMsgAnnounce || message->m_uSourceType != kBHTypeReplicatedMarker ||
      message->m_uLength < kBHMarkerAnnounceBytes || message->m_pPayload == nullptr)
    return nullptr;
  BH_ReplicatedMarkerClient* client = new (std::nothrow) BH_ReplicatedMarkerClient();
  if (client != nullptr) client->HandleMessage(message);
  return client;
}

BH_GrenadeDispenser::BH_GrenadeDispenser(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kBHTypeGrenadeDispenser);
  g_xDispensers.Insert(this);
}

BH_GrenadeDispenser::~BH_GrenadeDispenser() { g_xDispensers.Remove(this); }

void BH_GrenadeDispenser::Read(Kovan_Stream& stream) {
  ReadHead(*this, stream, m_xTransform);
  stream.ReadFloat(m_fLaunchSpeed).ReadFloat(m_fFuse).ReadUInt32(m_uTemplate);
}

void BH_GrenadeDispenser::Write(Kovan_Stream& stream) const {
  WriteHead(*this, stream, kDispenserVersion, m_xTransform);
  stream.WriteFloat(m_fLaunchSpeed).WriteFloat(m_fFuse).WriteUInt32(m_uTemplate);
}

bool BH_GrenadeDispenser::HandleMessage(Kovan_Message* message) {
  // Any trigger message launches a grenade at once; the guid Launch returns is not needed here.
  if (message->m_uId != kMsgTrigger) return Kovan_ServerEntity::HandleMessage(message);
  Launch();
  return true;
}

// Returns the new grenade's guid, or 999 when none could be made.
uint32_t BH_GrenadeDispenser::Launch() {
  BH_LaunchPayload launch;
  launch.m_xPosition = m_xTransform.m_xPosition;
  launch.m_xRotation = Kovan_Quaternion::FromMatrix33(m_xTransform.m_xOrientation);
  // The speed is the third component alone; the dispenser's orientation travels beside it as a
  // quaternion. The use flags set below mark the vector and the fuse as given.
  launch.m_xLaunchVector = {0.0f, 0.0f, m_fLaunchSpeed};
  launch.m_fFuse = m_fFuse;
  launch.m_uTemplate = m_uTemplate;
  launch.m_bThrow = true;
  launch.m_bUseLaunchVector = true;
  launch.m_bUseFuse = true;
  uint8_t payload[kBHLaunchPayloadBytes];
  launch.ToPayload(payload);
  // The launch goes through the byte payload because that is the form the spawner takes; the
  // dispenser's own guid is passed along with it.
  const BH_Grenade* grenade = BH_SpawnGrenadeFromPayload(payload, sizeof(payload), GetGuid());
  if (grenade == nullptr) return kNone;
  BH_RunReport("objects: dispenser %u throws grenade %u\n", GetGuid(), grenade->GetGuid());
  return grenade->GetGuid();
}

void BH_OrientedPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  CreateFromLevel<BH_OrientedPoint>(guid, record);
}
void BH_ReplicatedMarker_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  CreateFromLevel<BH_ReplicatedMarker>(guid, record);
}
void BH_GrenadeDispenser_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  CreateFromLevel<BH_GrenadeDispenser>(guid, record);
}
