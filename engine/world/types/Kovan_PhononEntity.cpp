/*
 * Splits a phonon between a server entity that decides when it sounds and a client object that
 * acts on it through the level media link. The server's Start, Stop and Trigger all go through
 * SendToClients, and the client's HandleMessage turns the ids back into link calls. Each class
 * enters a guid table of its own type when constructed and leaves it when destroyed, and the two
 * find functions search those tables. One record feeds both readers, so Write and the two Read
 * methods must change together.
 */
#include "engine/world/types/Kovan_PhononEntity.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_LevelMediaLink.h"

namespace {

// Callers test both the table and the entry they need, so without a media link the phonon
// operations do nothing.
const Kovan_LevelMediaLink* Link() { return Kovan_LevelMedia_GetLink(); }

}  // namespace

Kovan_PhononEntity::Kovan_PhononEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypePhonon);
  Kovan_GuidTable_Of<Kovan_PhononEntity>().Insert(this);
}

Kovan_PhononEntity::~Kovan_PhononEntity() { Kovan_GuidTable_Of<Kovan_PhononEntity>().Remove(this); }

void Kovan_PhononEntity::SendToClients(uint16_t id) {
  Kovan_Message* message = Kovan_Message_Alloc(id, 0, GetType(), nullptr);
  if (message == nullptr) return;
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
}

void Kovan_PhononEntity::Start() {
  SendToClients(kKovanMsgEnable);
  Kovan_StartableEntity::Start();
}

void Kovan_PhononEntity::Stop() {
  SendToClients(kKovanMsgDisable);
  Kovan_StartableEntity::Stop();
}

void Kovan_PhononEntity::Trigger() { SendToClients(kKovanMsgTrigger); }

bool Kovan_PhononEntity::HandleMessage(Kovan_Message* message) {
  if (IsGone()) return true;
  if (message == nullptr || message->m_uId != kKovanMsgTrigger)
    return Kovan_StartableEntity::HandleMessage(message);
  if (!IsStarted()) SetStarted(true);
  Trigger();
  SetInTypeList(true);
  return true;
}

void Kovan_PhononEntity::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version).ReadUInt32(m_uPhononKey);
  // The position is three floats, 12 bytes, which have to be passed over to leave the stream at
  // the record's end.
  if (version > 0) stream.SkipBytes(12);
  SetInTypeList(true);
}

void Kovan_PhononEntity::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  // Written even when the link supplies nothing, because a reader that sees version 1 expects
  // these 12 bytes.
  Kovan_Vector3 position;
  if (Link() != nullptr && Link()->GetPhononPosition != nullptr)
    Link()->GetPhononPosition(m_uPhononKey, &position);
  stream.WriteInt32(kKovanPhononRecordVersion).WriteUInt32(m_uPhononKey).WriteVector3(position);
}

Kovan_PhononClientEntity::Kovan_PhononClientEntity(uint32_t guid) : Kovan_Entity(guid) {
  SetType(kKovanTypePhonon);
  Kovan_GuidTable_Of<Kovan_PhononClientEntity>().Insert(this);
}

Kovan_PhononClientEntity::~Kovan_PhononClientEntity() {
  Kovan_GuidTable_Of<Kovan_PhononClientEntity>().Remove(this);
}

void Kovan_PhononClientEntity::SetPhononEnabled(bool enabled) {
  if (Link() != nullptr && Link()->SetPhononEnabled != nullptr)
    Link()->SetPhononEnabled(m_uPhononKey, enabled);
}

void Kovan_PhononClientEntity::SetPhononPosition(const Kovan_Vector3& position) {
  if (Link() != nullptr && Link()->SetPhononPosition != nullptr)
    Link()->SetPhononPosition(m_uPhononKey, position);
}

bool Kovan_PhononClientEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_Entity::HandleMessage(message);
  const uint16_t id = message->m_uId;
  if (id != kKovanMsgEnable && id != kKovanMsgDisable && id != kKovanMsgTrigger) {
    return Kovan_Entity::HandleMessage(message);
  }
  // A refused sender's message still counts as handled and does not reach the base class.
  if (!Kovan_PlacedClient_AcceptsSender(*message)) return true;
  if (id == kKovanMsgTrigger) {
    if (Link() != nullptr && Link()->ActivatePhonon != nullptr) Link()->ActivatePhonon(m_uPhononKey);
  } else {
    SetPhononEnabled(id == kKovanMsgEnable);
  }
  return true;
}

// Decodes the startable record by hand, as this class does not derive from the startable entity. A
// change to that record's layout must be repeated here.
void Kovan_PhononClientEntity::Read(Kovan_Stream& stream) {
  int32_t startableVersion = 0;
  stream.ReadInt32(startableVersion);
  if (startableVersion > 2) Kovan_Entity_PeekRecord(stream);
  uint32_t started = 0;
  int32_t version = 0;
  stream.ReadUInt32(started).ReadInt32(version).ReadUInt32(m_uPhononKey);
  if (version > 0) {
    Kovan_Vector3 position;
    stream.ReadVector3(position);
    // A record that ends early must not move the phonon to a half-read position.
    if (!stream.IsInError()) SetPhononPosition(position);
  }
  SetPhononEnabled(started != 0);
}

void Kovan_PhononEntity_Create(uint32_t guid, Kovan_Stream& record) {
  // The pointer is not kept here; the constructor has already put the object into its guid table.
  auto* entity = new (std::nothrow) Kovan_PhononEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

void Kovan_PhononClientEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_PhononClientEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

Kovan_PhononEntity* Kovan_PhononEntity_Find(uint32_t guid) {
  return Kovan_GuidTable_Of<Kovan_PhononEntity>().Find(guid);
}

Kovan_PhononClientEntity* Kovan_PhononClient_Find(uint32_t guid) {
  return Kovan_GuidTable_Of<Kovan_PhononClientEntity>().Find(guid);
}
