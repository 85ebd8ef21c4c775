// The actor's byte layouts: its level record, the state record of message 123 and the
// snapshot of message 122.
#include <bit>
#include <cstring>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/objects/BH_StreamLimits.h"
#include "zell/agent/Zell_Agent.h"
#include "zell/agent/Zell_Behaviour.h"

namespace {

// Nothing here checks bounds: the caller must know that four bytes follow the offset.
float F32At(const uint8_t* record, uint32_t offset) {
  return std::bit_cast<float>(Kovan_LoadLittleEndian32(record + offset));
}
Kovan_Vector3 VectorAt(const uint8_t* record, uint32_t offset) {
  return {F32At(record, offset), F32At(record, offset + 4), F32At(record, offset + 8)};
}

void PutU32(uint8_t* out, uint32_t value) { Kovan_StoreLittleEndian32(value, out); }
void PutF32(uint8_t* out, float value) { PutU32(out, std::bit_cast<uint32_t>(value)); }
void PutVector(uint8_t* out, const Kovan_Vector3& v) {
  PutF32(out, v.x);
  PutF32(out + 4, v.y);
  PutF32(out + 8, v.z);
}
void WriteVector(Kovan_Stream& stream, const Kovan_Vector3& v) {
  stream.WriteFloat(v.x).WriteFloat(v.y).WriteFloat(v.z);
}

// False when the record holds fewer items than its count.
bool ReadInventory(Kovan_Stream& stream, std::vector<uint32_t>& keys) {
  // The count is checked against what the stream still holds before the resize, so a damaged count
  // cannot ask for a huge allocation. On failure the list is left empty.
  uint32_t count = 0;
  stream.ReadUInt32(count);
  keys.clear();
  if (!BH_Stream_HasRoomFor(stream, count, 4)) return false;
  keys.resize(count);
  for (uint32_t& key : keys) stream.ReadUInt32(key);
  return true;
}

void WriteInventory(Kovan_Stream& stream, const std::vector<uint32_t>& keys) {
  stream.WriteUInt32(static_cast<uint32_t>(keys.size()));
  for (uint32_t key : keys) stream.WriteUInt32(key);
}

void ReadAngles(Kovan_Stream& stream, float (&angles)[kBHVisionAngles]) {
  for (float& angle : angles) stream.ReadFloat(angle);
}

constexpr uint32_t kNetStateVersion = 0;
// This 3 and the next belong to different layouts: one goes into the state record of message 123,
// the other to byte 192 of the snapshot. Changing one does not call for changing the other.
constexpr uint32_t kStanceBlockMarker = 3;
constexpr uint32_t kSnapshotStanceWithoutGraph = 3;
constexpr int32_t kAllegianceTwo = 2;

}  // namespace

// Level record ------------------------------------------------------------------------

bool BH_Actor::ReadVersionFields(Kovan_Stream& stream, uint32_t version) {
  // Fields are read in the order they lie in the record, and each version test skips what an older
  // record does not hold. A version 3 record, for instance, gives flags, two guids, the player
  // value and the inventory, and nothing else. Moving a line would shift every field after it.
  BH_ActorLevelFields& f = m_xFields;
  if (version >= 5) stream.ReadInt32(f.m_iAllegiance);
  if (version >= 6) stream.ReadFloat(f.m_fFraction);
  stream.ReadUInt32(f.m_uActorFlags).ReadUInt32(f.m_uThirdGuid).ReadUInt32(f.m_uMountObject);
  if (version >= 4) stream.ReadUInt32(f.m_uDeathWatcher);
  stream.ReadUInt32(f.m_uPlayerValue);
  if (version >= 7) stream.ReadBool(f.m_bKinematic);
  if (!ReadInventory(stream, f.m_auInventory)) return false;
  if (version >= 8) ReadAngles(stream, f.m_afVision);
  if (version >= 9) stream.ReadFloat(f.m_afVisionRange[0]).ReadFloat(f.m_afVisionRange[1]);
  if (version >= 10) {
    // Version 9 has one set of angles, which serves for both. Version 8 and older leave the second
    // set untouched.
    ReadAngles(stream, f.m_afAltVision);
  } else if (version == 9) {
    std::memcpy(f.m_afAltVision, f.m_afVision, sizeof(f.m_afVision));
  }
  // Single reads are not checked one by one; a record that ends early shows up here through the
  // stream's error state.
  return !stream.IsInError();
}

void BH_Actor::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  BH_ServerObject::Read(stream);
  // The base object's part has been read by now and stays in force. A version outside the range
  // leaves the actor's own fields alone and skips ApplyReadFields.
  if (version < 3 || version > kBHActorRecordVersion) return;
  const BH_ActorLevelFields before = m_xFields;
  m_xFields.m_uPlayerValue = 1000;
  // Older records lack these two: the kinematic flag came with version 7, the allegiance with
  // version 5. Without the reset, values from an earlier read would stay.
  m_xFields.m_bKinematic = false;
  m_xFields.m_iAllegiance = 0;
  if (!ReadVersionFields(stream, version)) {
    // Not read as zeros: the actor keeps what it had.
    Kovan_Console_PrintfA("Actor %u: level record version %u ends early; its actor fields are refused\n",
                          GetGuid(), version);
    m_xFields = before;
    return;
  }
  ApplyReadFields(version);
}

void BH_Actor::ApplyReadFields(uint32_t version) {
  // This must come before the copy into the live flags, or the lock bit would survive there.
  // Version 5 holds no fraction, so it gets one half.
  if (version == 5) {
    m_xFields.m_uActorFlags &= ~kBHActorFractionLocked;
    m_xFields.m_fFraction = 0.5f;
  }
  m_uActorFlags = m_xFields.m_uActorFlags;
  if ((m_uActorFlags & kBHActorPlayerControlled) != 0) {
    // The bit leaves the live flags before the call, so SetControllingPlayer starts from an actor
    // not marked as controlled. The copy in m_xFields keeps it.
    m_uActorFlags &= ~kBHActorPlayerControlled;
    SetControllingPlayer(m_xFields.m_uPlayerValue);
  } else {
    ReleaseFromPlayer();
  }
  if (m_pxActorBody == nullptr) return;
  // The record's mode: the player's, a mounted actor's or the AI form's own.
  const int32_t kind = IsPlayerControlled() ? kBHBodyKindPlayer
                                            : (m_xFields.m_uMountObject == kBHNoPlayer ? kBHBodyKindServer
                                                                                      : kBHBodyKindMounted);
  RemakeActorBody(kind);
  // Done after the remake so that it acts on the body as remade.
  if (m_xFields.m_bKinematic) m_pxActorBody->MakeKinematic();
}

bool BH_Actor::IsWrittenKinematic() const {
  if (GetBody() == nullptr || GetBody()->GetMotionType() != kKovanMotionKinematic) return false;
  // A soldier under the combat root is held kinematic by his moves, not by the level.
  const auto* agent = dynamic_cast<const Zell_Agent*>(GetAgent());
  const Zell_Behaviour* root = agent != nullptr ? agent->GetTopBehaviour() : nullptr;
  return root == nullptr || root->GetType() != kBHBehaviourCombat;
}

// Writes each field ReadVersionFields knows, in the same order, so the version written must be at
// least 10. A new field needs a higher version here and a matching test there.
void BH_Actor::Write(Kovan_Stream& stream) const {
  const BH_ActorLevelFields& f = m_xFields;
  stream.WriteUInt32(kBHActorRecordVersion);
  BH_ServerObject::Write(stream);
  const bool kinematic = IsWrittenKinematic();
  // The flags, and below them the player and the kinematic state, come from the live actor; the
  // other fields come from m_xFields. The record thus holds who controls the actor now, not who
  // did when it was loaded.
  stream.WriteInt32(f.m_iAllegiance).WriteFloat(f.m_fFraction).WriteUInt32(m_uActorFlags);
  stream.WriteUInt32(f.m_uThirdGuid).WriteUInt32(f.m_uMountObject).WriteUInt32(f.m_uDeathWatcher);
  stream.WriteUInt32(m_uControllingPlayer).WriteBool(kinematic);
  WriteInventory(stream, f.m_auInventory);
  for (float angle : f.m_afVision) stream.WriteFloat(angle);
  stream.WriteFloat(f.m_afVisionRange[0]).WriteFloat(f.m_afVisionRange[1]);
  for (float angle : f.m_afAltVision) stream.WriteFloat(angle);
}

// Network state and snapshot -------------------------------------------------------------

void BH_Actor::WriteNetState(Kovan_Stream& stream) const {
  uint8_t object[kBHNetRecordBytes];
  FillNetworkRecord(object);
  stream.WriteUInt32(kNetStateVersion);
  stream.Write(sizeof(object), object);
  WriteVector(stream, m_xAimDirection);
  WriteVector(stream, m_xLookPoint);
  WriteVector(stream, m_xBodyFacing);
  stream.Write(sizeof(m_auTimedRequest), m_auTimedRequest);
  stream.WriteUInt32(m_auWords[0]).WriteUInt32(m_auWords[1]).WriteBool(m_bFlagByte);
  // The flag goes out inverted: true means the stance has not changed. PackSnapshotFlags does the
  // same with bit 5.
  stream.WriteFloat(m_fStanceBlendTime).WriteBool((m_uBehaviourFlags & kBHBehaviourStanceChanged) == 0);
  // No stance graph yet: the stance block carries zeros.
  stream.WriteUInt32(kStanceBlockMarker).WriteUInt32(0).WriteUInt32(0).WriteFloat(0.0f).WriteBool(false);
  stream.WriteUInt32(m_uOwnerObject).WriteUInt32(m_uControllingPlayer);
  stream.WriteUInt8(static_cast<uint8_t>(m_uActorFlags & kBHActorStateMask)).WriteBool(IsPlayerControlled());
  // Three separate bools, low bit first; SetPose sets the same three bits from bytes 64 to 66 of a
  // pose.
  for (uint32_t bit : {0x2u, 0x4u, 0x8u}) stream.WriteBool((m_uBehaviourFlags & bit) != 0);
  stream.WriteBool((GetObjectFlags() & kKovanObjDestructible) != 0);
}

uint32_t BH_Actor_PackSnapshotFlags(uint32_t actorFlags, uint32_t behaviourFlags, bool damageable,
                                    int32_t allegiance) {
  // The state fills the lowest bits and the flags start at bit 4, so kBHActorStateMask must stay
  // within 0xF.
  uint32_t word = actorFlags & kBHActorStateMask;
  const bool playerControlled = (actorFlags & kBHActorPlayerControlled) != 0;
  if (playerControlled) word |= 1u << 4;
  if ((behaviourFlags & kBHBehaviourStanceChanged) == 0) word |= 1u << 5;
  // Moves behaviour bits 1 to 3 to bits 7 to 9. With flags 0xA, the shift and mask give 5, and 5
  // << 7 is 0x280: bits 7 and 9.
  word |= ((behaviourFlags >> 1) & 0x7u) << 7;
  if (damageable) word |= 1u << 10;
  if ((behaviourFlags & 0x20u) != 0) word |= 1u << 11;
  if ((actorFlags & kBHActorGrenadeHeld) != 0) word |= 1u << 12;
  if (playerControlled && allegiance == kAllegianceTwo) word |= 1u << 13;
  if ((behaviourFlags & 0x40u) != 0) word |= 1u << 14;
  return word;
}

void BH_Actor::FillActorNetworkRecord(uint8_t (&record)[kBHActorSnapshotBytes]) const {
  // Clearing comes first because some bytes below are written only under a condition or not at
  // all; they must go out as zero, not as leftover memory.
  std::memset(record, 0, sizeof(record));
  FillNetworkRecord(record);
  BH_CopyTimedRequest(record + BH_ActorRecord::kTimedRequest, m_auTimedRequest);
  PutVector(record + 128, m_xAimDirection);
  PutVector(record + 140, m_xLookPoint);
  PutVector(record + 152, m_xBodyFacing);
  // Only the low byte of each word fits here: 0x12C would go out as 0x2C. WriteNetState sends the
  // first two in full.
  record[164] = static_cast<uint8_t>(m_auWords[0]);
  record[165] = static_cast<uint8_t>(m_auWords[1]);
  record[166] = m_bFlagByte ? 1 : 0;
  record[167] = static_cast<uint8_t>(m_uSnapshotWord);
  const bool damageable = (GetObjectFlags() & kKovanObjDestructible) != 0;
  PutU32(record + 168,
         BH_Actor_PackSnapshotFlags(m_uActorFlags, m_uBehaviourFlags, damageable, m_xFields.m_iAllegiance));
  PutU32(record + 172, m_uLinkedActor);
  PutU32(record + 176, m_uOwnerObject);
  PutU32(record + 180, m_uControllingPlayer);
  // Without an inventory both keys stay 0.
  if (m_pxInventory != nullptr) {
    PutU32(record + 184, m_pxInventory->Weapons().GetSelectedItemKey());
    PutU32(record + 188, m_pxInventory->Explosives().GetSelectedItemKey());
  }
  // No locomotion state: 196, 204 and flag bit 6 keep the zeroed buffer's.
  PutU32(record + 192, kSnapshotStanceWithoutGraph);
  PutF32(record + 200, m_fStanceBlendTime);
  PutF32(record + 208, m_fMotionSpeed);
  PutF32(record + 212, m_fMotionHeading);
}

// The controlling machine changed its weapon or explosive: the server follows, so the
// snapshot tells the other machines. A key the actor does not carry changes nothing.
void BH_Actor::SelectPoseItem(uint32_t key, bool weapon) {
  if (m_pxInventory == nullptr || key == 0) return;
  BH_ActorItemGroup& group = weapon ? m_pxInventory->Weapons() : m_pxInventory->Explosives();
  // The comparison comes first so that poses repeating the same key do not select the item again
  // and again.
  if (key != group.GetCurrentId() && group.FindItem(key) != nullptr) group.Select(key, false, 0);
}

bool BH_Actor::SetPose(const uint8_t* record, uint32_t length) {
  // This one test covers all the fixed offsets below, the last of which ends at byte 84. Nothing
  // is changed before it, so a refused pose leaves the actor as it was; extra bytes are ignored.
  if (record == nullptr || length < kBHActorPoseBytes) {
    Kovan_Console_PrintfA("Actor %u: pose record of %u bytes refused\n", GetGuid(), length);
    return false;
  }
  m_xAimDirection = VectorAt(record, 0);
  m_xLookPoint = VectorAt(record, 12);
  SetVelocity(VectorAt(record, 24));
  SetPosition(VectorAt(record, 36));
  const Kovan_Quaternion orientation{F32At(record, 48), F32At(record, 52), F32At(record, 56),
                                     F32At(record, 60)};
  SetOrientation(orientation.ToMatrix33());
  for (uint32_t i = 0; i < 3; ++i) {
    // Byte 64 + i drives bit 0x2 << i, so byte 65 sets or clears 0x4. Any nonzero byte counts as
    // set, and other behaviour bits are kept.
    const uint32_t bit = 0x2u << i;
    m_uBehaviourFlags = record[64 + i] != 0 ? (m_uBehaviourFlags | bit) : (m_uBehaviourFlags & ~bit);
  }
  SelectPoseItem(Kovan_LoadLittleEndian32(record + 68), true);
  SelectPoseItem(Kovan_LoadLittleEndian32(record + 72), false);
  m_fMotionSpeed = F32At(record, 76);
  m_fMotionHeading = F32At(record, 80);
  return true;
}
