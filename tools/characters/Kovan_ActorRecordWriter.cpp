/*
 * Writes actor and character records as plain field sequences without tags, so order and widths
 * are the whole format. The level record grows with its version, while the network, pose and drop
 * records have fixed sizes. Character records wrap the actor's: the level form puts a version
 * before it and healths after it, the snapshot appends one word. A field added to an actor writer
 * therefore shifts the character data behind it.
 */
#include "tools/characters/Kovan_ActorRecordWriter.h"

Kovan_Bytes Kovan_ActorRecord_Write(const Kovan_ActorRecordDesc& r) {
  Kovan_ByteWriter out;
  const uint32_t v = r.m_uVersion;
  out.U32(v).Raw(Kovan_ServerObjectRecord_Write(r.m_xServer, 4));
  // Other versions end after the object record, with no actor fields.
  if (v < 3 || v > 10) return out.Bytes();
  if (v >= 5) out.I32(r.m_iAllegiance);
  if (v >= 6) out.F32(r.m_fFraction);
  out.U32(r.m_uActorFlags).U32(r.m_uThirdGuid).U32(r.m_uMountObject);
  if (v >= 4) out.U32(r.m_uDeathWatcher);
  out.U32(r.m_uPlayerValue);
  if (v >= 7) out.U8(r.m_bKinematic ? 1 : 0);
  // With an empty inventory the actor fields take 20 bytes at version 3 and 65 at version 10.
  out.U32(static_cast<uint32_t>(r.m_auInventory.size()));
  for (uint32_t key : r.m_auInventory) out.U32(key);
  if (v >= 8) {
    for (float angle : r.m_afVision) out.F32(angle);
  }
  if (v >= 9) out.F32(r.m_afVisionRange[0]).F32(r.m_afVisionRange[1]);
  if (v >= 10) {
    for (float angle : r.m_afAltVision) out.F32(angle);
  }
  return out.Bytes();
}

namespace {

// The array reference lets only arrays of exactly three floats compile.
void Vector(Kovan_ByteWriter& out, const float (&v)[3]) { out.F32(v[0]).F32(v[1]).F32(v[2]); }

// 36 bytes, shared by the state record and the snapshot, which place it differently: after the
// three direction vectors in the former, before them in the latter.
void TimedRequest(Kovan_ByteWriter& out, const Kovan_ActorNetDesc& a) {
  out.F32(a.m_fRequestStart).I32(a.m_iRequestIndex);
  Vector(out, a.m_afRequestPosition);
  for (float q : a.m_afRequestRotation) out.F32(q);
}

constexpr size_t kObjectRecordBytes = 92;
// The position lies inside the otherwise zero object record, at bytes 16 to 27.
constexpr size_t kObjectPositionOffset = 16;

}  // namespace

// The result is 213 bytes. Position and most of the description's later fields are not used here;
// the snapshot carries them.
Kovan_Bytes Kovan_ActorNetState_Write(const Kovan_ActorNetDesc& a) {
  Kovan_ByteWriter out;
  out.U32(0).Zeros(kObjectRecordBytes);
  Vector(out, a.m_afAim);
  Vector(out, a.m_afLook);
  Vector(out, a.m_afFacing);
  TimedRequest(out, a);
  out.U32(0).U32(0).U8(1).F32(0.0f).U8(1);
  out.U32(3).U32(0).U32(0).F32(0.0f).U8(0);  // the stance block
  // The second flag says whether there is a player: 999 stands for none and gives 0.
  out.U32(a.m_uOwner).U32(a.m_uPlayer).U8(1).U8(a.m_uPlayer != 999 ? 1 : 0).U8(1).U8(0).U8(0).U8(1);
  return out.Bytes();
}

Kovan_Bytes Kovan_ActorSnapshot_Write(const Kovan_ActorNetDesc& a) {
  Kovan_ByteWriter out;
  out.Zeros(kObjectPositionOffset);
  Vector(out, a.m_afPosition);
  // Fills the object record to its full 92 bytes: 16 before the position, 12 for it and 64 here.
  out.Zeros(kObjectRecordBytes - kObjectPositionOffset - 12);
  TimedRequest(out, a);
  Vector(out, a.m_afAim);
  Vector(out, a.m_afLook);
  Vector(out, a.m_afFacing);
  out.U8(a.m_auSkinState[0]).U8(a.m_auSkinState[1]).U8(a.m_auSkinState[2]).U8(a.m_uTeamExtra).U32(a.m_uFlagWord);
  out.U32(a.m_uMounted).U32(a.m_uOwner).U32(a.m_uPlayer).U32(a.m_uWeaponKey).U32(a.m_uExplosiveKey);
  out.U32(static_cast<uint32_t>(a.m_iMovementState)).U32(a.m_uRunningAnimation).F32(a.m_fBlend).F32(a.m_fSpeed);
  out.F32(a.m_afValues[0]).F32(a.m_afValues[1]).U32(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_ActorPose_Write(const Kovan_ActorPoseDesc& p) {
  Kovan_ByteWriter out;
  Vector(out, p.m_afAim);
  Vector(out, p.m_afLook);
  Vector(out, p.m_afVelocity);
  Vector(out, p.m_afPosition);
  for (float q : p.m_afOrientation) out.F32(q);
  // The zero byte rounds the three flags up to a whole word, so the keys start at offset 68.
  out.U8(p.m_auFlags[0]).U8(p.m_auFlags[1]).U8(p.m_auFlags[2]).U8(0);
  out.U32(p.m_uWeaponKey).U32(p.m_uExplosiveKey).F32(p.m_fMotionSpeed).F32(p.m_fMotionHeading);
  return out.Bytes();
}

Kovan_Bytes Kovan_ActorDropRequest_Write(const Kovan_ActorDropDesc& d) {
  Kovan_ByteWriter out;
  Vector(out, d.m_afPosition);
  Vector(out, d.m_afDirection);
  Vector(out, d.m_afAngles);
  out.U32(d.m_uPickupKey).I32(d.m_iAmount);
  return out.Bytes();
}

Kovan_Bytes Kovan_CharacterRecord_Write(const Kovan_CharacterRecordDesc& r) {
  Kovan_ByteWriter out;
  // The nested actor record varies in length with its version and inventory, so the healths have
  // no fixed offset. They follow even when the actor's version ends its record early.
  out.U32(r.m_uVersion).Raw(Kovan_ActorRecord_Write(r.m_xActor));
  for (float health : r.m_afRegionHealths) out.F32(health);
  return out.Bytes();
}

Kovan_Bytes Kovan_CharacterSnapshot_Write(const Kovan_ActorNetDesc& actor, uint32_t destroyedRegions) {
  Kovan_ByteWriter out;
  out.Raw(Kovan_ActorSnapshot_Write(actor)).U32(destroyedRegions);
  return out.Bytes();
}
