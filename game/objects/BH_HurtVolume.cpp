/*
 * Finds the entities standing in a level volume and sends each a damage request. Test is the entry
 * point: it waits out the countdown, walks the physics entity table, picks living subjects by the
 * volume's value bits, and passes those that Overlaps confirms to Hurt. The volume changes no
 * health itself; it only sends the message.
 */
#include "game/objects/BH_HurtVolume.h"

#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_GuidTable.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr float kInterval = 1.0f;
constexpr float kLethalInterval = 0.2f;
constexpr float kLethalAmount = 1e30f;

BH_GuidTable<BH_HurtVolume> g_xVolumes;

}  // namespace

BH_HurtVolume::BH_HurtVolume(uint32_t guid) : Kovan_ShapeVolumeEntity(guid) { g_xVolumes.Insert(this); }

BH_HurtVolume::~BH_HurtVolume() { g_xVolumes.Remove(this); }

BH_HurtVolume* BH_HurtVolume_Find(uint32_t guid) { return g_xVolumes.Find(guid); }

void BH_HurtVolume::Read(Kovan_Stream& stream) {
  // Moves past the version word that Write puts in front of the base record.
  stream.SkipBytes(4);
  Kovan_ShapeVolumeEntity::Read(stream);
}

void BH_HurtVolume::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  Kovan_ShapeVolumeEntity::Write(stream);
}

// An actor stands in its character body where it has one (a player's character too),
// anything else in its own body.
bool BH_HurtVolume::Overlaps(const Kovan_PhysicsServerEntity& object, const BH_Actor* actor) const {
  const BH_ActorBody* actorBody = actor != nullptr ? actor->GetActorBody() : nullptr;
  const Kovan_Physics_Object* body = actorBody != nullptr ? actorBody->GetObject() : object.GetBody();
  // An entity without a body is never hurt.
  return body != nullptr && OverlapsBounds(*body->GetWorldBox());
}

void BH_HurtVolume::Hurt(const Kovan_PhysicsServerEntity& object) {
  // When no message can be had, this hit is dropped and the object waits for the next round.
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgDamageRequest, kBHDamagePayloadBytes, GetType(), nullptr);
  if (message == nullptr) return;
  const Kovan_Matrix33 orientation = object.GetOrientation();
  BH_DamageRecord record;
  record.m_uType = kBHDamageFatal;
  record.m_uAttacker = GetGuid();
  record.m_uTarget = object.GetGuid();
  record.m_fAmount = (GetVolumeFlags() & kBHHurtLethal) != 0 ? kLethalAmount : GetRange();
  record.m_xPosition = object.GetPosition();
  // The directions are the object's own axes, not the volume's: (0, 1, 0) and (1, 0, 0) for one
  // that is not turned.
  record.m_xDirection = {orientation.m[1][0], orientation.m[1][1], orientation.m[1][2]};
  record.m_xSecond = {orientation.m[0][0], orientation.m[0][1], orientation.m[0][2]};
  // No push and no surface passed through: a hit that names a surface is absorbed by it.
  record.ToPayload(message->m_pPayload);
  SendMessage(message, object.GetGuid());
}

void BH_HurtVolume::Test() {
  const uint32_t flags = GetVolumeFlags();
  // With the every-frame flag the countdown is passed over and the amount is not scaled by frame
  // time: a range of 5 at 60 frames a second asks for 300 a second.
  if ((flags & kBHHurtEveryFrame) == 0) {
    m_fCountdown -= Kovan_Time_GetClock().gameDelta;
    if (m_fCountdown > 0.0f) return;
    // Restarts from the full interval, dropping any overshoot. With frames of 0.3 s and an
    // interval of 1 s, hits come every fourth frame, 1.2 s apart. The countdown begins at 0, so
    // the first test hits at once.
    m_fCountdown = (flags & kBHHurtLethal) != 0 ? kLethalInterval : kInterval;
  }
  const auto subjects = static_cast<uint32_t>(GetValue());
  for (Kovan_PhysicsEntityMap::Iterator it(Kovan_PhysicsEntity_GetTable(), true); it.Current() != nullptr;
       it.Next()) {
    const Kovan_PhysicsServerEntity& object = *it.Current();
    const BH_Actor* actor = BH_ServerActor_Find(object.GetGuid());
    // An actor answers to the actor bit alone, even when the object bit is set; a value of 5
    // covers both kinds. Whatever has no health left is skipped.
    const bool wanted = actor != nullptr ? (subjects & kBHHurtActors) != 0 && actor->GetHealth() > 0.0f
                                         : (subjects & kBHHurtObjects) != 0 && object.GetHealth() > 0.0f;
    if (wanted && Overlaps(object, actor)) Hurt(object);
  }
}

// The constructor enters the volume in the table. If memory runs out, the record is left unread.
void BH_HurtVolume_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* volume = new (std::nothrow) BH_HurtVolume(guid);
  if (volume != nullptr) volume->Read(record);
}
