/*
 * Offers the attractor to nearby physics entities by message until one of them claims it.
 * FrameUpdate counts a timer down and calls Pulse, which picks receivers by fixed target or by
 * guid quarter and hands each to Attract. The claim is the guid in m_uAttracted: SetAttracted sets
 * it from outside, and while it is set FrameUpdate sends nothing. It ends in Release, which tells
 * a live claimant, or in Consume, which tells nobody and disables the attractor. Read restores a
 * claim along with the other fields, so a saved claim carries on after loading.
 */
#include "engine/world_types/Kovan_AttractorEntity.h"

#include <cstring>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

namespace {

constexpr int32_t kAttractorVersion = 3;
constexpr float kPulseMin = 0.225f;
constexpr float kPulseMax = 0.275f;
constexpr uint32_t kQuarterMask = 3;

// Both conditions matter: an entity that is still active but at zero health gets neither offers
// nor cancels.
bool IsLive(const Kovan_PhysicsServerEntity& entity) {
  return entity.IsActive() && entity.GetHealth() > 0.0f;
}

// Copies the float's bits into an integer first, so the payload has the same byte order on every
// host.
void StoreFloat(float value, uint8_t* bytes) {
  uint32_t word = 0;
  std::memcpy(&word, &value, sizeof(word));
  Kovan_StoreLittleEndian32(word, bytes);
}

}  // namespace

// The local static is built on the first call, so a constructor running during static
// initialisation still finds a usable table.
Kovan_GuidTable<Kovan_AttractorEntity>& Kovan_AttractorTable() {
  static Kovan_GuidTable<Kovan_AttractorEntity> table;
  return table;
}

// Unlike other nodes an attractor runs every frame while active.
Kovan_AttractorEntity::Kovan_AttractorEntity(uint32_t guid) : Kovan_GamesceneNodeEntity(guid) {
  SetType(kKovanTypeAttractor);
  SetInTypeList(false);
  Kovan_AttractorTable().Insert(this);
}

Kovan_AttractorEntity::~Kovan_AttractorEntity() { Kovan_AttractorTable().Remove(this); }

bool Kovan_AttractorEntity::HandleMessage(Kovan_Message* message) {
  // The parameters see the message first, and one they take never reaches the node. A null message
  // goes straight to the base class.
  if (message != nullptr && m_xAttractorParams.HandleMessage(*message)) return true;
  return Kovan_GamesceneNodeEntity::HandleMessage(message);
}

void Kovan_AttractorEntity::FrameUpdate() {
  // The timer stands still while claimed or inactive and later goes on from the value it had.
  if (!IsActive() || m_uAttracted != kKovanGuidNone) return;
  m_fPulseTimer -= Kovan_Time_GetClock().gameDelta;
  if (m_fPulseTimer >= 0.0f) return;
  Pulse();
  // The timer is set anew, not added to, so a long frame gives one pulse and no backlog: 0.01 left
  // and a 0.6 s frame give -0.59, one pulse, then a fresh wait.
  m_fPulseTimer = Kovan_Random_FloatInRange(kPulseMin, kPulseMax);
}

void Kovan_AttractorEntity::OnActivated() {
  Kovan_GamesceneNodeEntity::OnActivated();
  Pulse();
}

void Kovan_AttractorEntity::OnDeactivating() {
  Release();
  Kovan_GamesceneNodeEntity::OnDeactivating();
}

void Kovan_AttractorEntity::Pulse() {
  if (m_bSpecificTarget) {
    PulseTarget();
  } else {
    PulseQuarter();
  }
}

void Kovan_AttractorEntity::PulseTarget() {
  if (m_uTarget == kKovanGuidNone) return;
  const Kovan_PhysicsServerEntity* target = Kovan_PhysicsEntity_Find(m_uTarget);
  if (target == nullptr || !IsLive(*target)) return;
  // A radius of 0 means no limit. The bound itself is outside here but inside in PulseQuarter:
  // with radius 5, a squared distance of 25 is refused here and accepted there. The negated
  // comparison also refuses a distance that is not a number.
  if (m_fRadius != 0.0f && !((target->GetPosition() - GetPosition()).LengthSquared() < m_fRadius * m_fRadius))
    return;
  Attract(m_uTarget);
}

void Kovan_AttractorEntity::PulseQuarter() {
  // Steps before searching, so a new attractor goes through quarters 1, 2, 3, 0. An entity's turn
  // comes once in four pulses, roughly every 0.9 to 1.1 s.
  m_uQuarter = (m_uQuarter + 1) & kQuarterMask;
  const float r2 = m_fRadius * m_fRadius;
  // The claim is tested at each step, so if a receiver claims the attractor while its message is
  // being sent, nobody further is offered it.
  for (Kovan_PhysicsEntityMap::Iterator it(Kovan_PhysicsEntity_GetTable(), true);
       it.Current() != nullptr && m_uAttracted == kKovanGuidNone; it.Next()) {
    const Kovan_PhysicsServerEntity& entity = *it.Current();
    if ((entity.GetGuid() & kQuarterMask) != m_uQuarter || !IsLive(entity)) continue;
    if (m_fRadius > 0.0f && (entity.GetPosition() - GetPosition()).LengthSquared() > r2) continue;
    Attract(entity.GetGuid());
  }
}

void Kovan_AttractorEntity::Attract(uint32_t entityGuid) {
  Kovan_Message* message =
      Kovan_Message_Alloc(kKovanMsgAttractorPulse, kKovanAttractorPulseBytes, GetType(), nullptr);
  if (message == nullptr) return;
  // Only bytes 4 to 19 are filled below; clearing first makes the rest of the 32 zero.
  std::memset(message->m_pPayload, 0, kKovanAttractorPulseBytes);
  Kovan_StoreLittleEndian32(GetGuid(), message->m_pPayload + 4);
  StoreFloat(GetPosition().x, message->m_pPayload + 8);
  StoreFloat(GetPosition().y, message->m_pPayload + 12);
  StoreFloat(GetPosition().z, message->m_pPayload + 16);
  SendMessage(message, entityGuid);
}

void Kovan_AttractorEntity::Release() {
  const Kovan_PhysicsServerEntity* claimant =
      m_uAttracted != kKovanGuidNone ? Kovan_PhysicsEntity_Find(m_uAttracted) : nullptr;
  if (claimant != nullptr && IsLive(*claimant)) {
    if (Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgAttractorCancel, 4, GetType(), nullptr)) {
      // The guid sits at offset 0 here, not at 4 as in the pulse.
      Kovan_StoreLittleEndian32(GetGuid(), message->m_pPayload);
      SendMessage(message, m_uAttracted);
    }
  }
  // Cleared only after the send, which still needs the guid as its address.
  m_uAttracted = kKovanGuidNone;
}

void Kovan_AttractorEntity::Consume() {
  // Forgotten before disabling, so a Release that follows from it finds no claimant and sends no
  // cancel.
  m_uAttracted = kKovanGuidNone;
  SetEnabled(false);
}

void Kovan_AttractorEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  // The node's part follows the version word whatever its value, so it is read before the version
  // is judged. An unknown version leaves the attractor's own fields as they were.
  Kovan_GamesceneNodeEntity::Read(stream);
  if (version < 0 || version > kAttractorVersion) return;
  stream.ReadFloat(m_fRadius);
  int32_t specific = 0;
  if (version >= 1) stream.ReadInt32(specific);
  stream.ReadUInt32(m_uTarget).ReadUInt32(m_uAttracted).ReadInt32(m_iSetting);
  // Version 0 has no word for this, so having a target at all stands in for it.
  m_bSpecificTarget = version >= 1 ? specific != 0 : m_uTarget != kKovanGuidNone;
  m_xAttractorParams.Read(stream, Kovan_BehaviourParams_FormOf(version, kAttractorVersion), GetGuid());
}

// The order must match Read. The newest version is always written, so a version 0 record comes
// back out as version 3 with its specific-target word filled in.
void Kovan_AttractorEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kAttractorVersion);
  Kovan_GamesceneNodeEntity::Write(stream);
  stream.WriteFloat(m_fRadius).WriteInt32(m_bSpecificTarget ? 1 : 0);
  stream.WriteUInt32(m_uTarget).WriteUInt32(m_uAttracted).WriteInt32(m_iSetting);
  m_xAttractorParams.Write(stream);
}

void Kovan_AttractorEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* attractor = new (std::nothrow) Kovan_AttractorEntity(guid);
  if (attractor != nullptr) attractor->Read(record);
}
