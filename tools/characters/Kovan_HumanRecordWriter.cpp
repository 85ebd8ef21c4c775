/*
 * Serialises human descriptions by wrapping an actor or character record and appending the human
 * fields. The basic and combat writers wrap that result once more behind a version of their own.
 * Fields have no tags or lengths, so the order of the writes is the format.
 */
#include "tools/characters/Kovan_HumanRecordWriter.h"

namespace {

constexpr uint32_t kLastActorBasedVersion = 5;
constexpr uint32_t kControllerStateBytes = 96;
constexpr uint32_t kControllerFlagsByte = 92;

void Vector(Kovan_ByteWriter& out, const float (&v)[3]) { out.F32(v[0]).F32(v[1]).F32(v[2]); }

}  // namespace

// The version tests accumulate: each version writes all that the earlier ones did, then its own
// fields. After the base record version 8 adds 17 bytes (4, 8, 4 and 1), and version 13 adds 102.
Kovan_Bytes Kovan_HumanRecord_Write(const Kovan_HumanRecordDesc& r) {
  Kovan_ByteWriter out;
  out.U32(r.m_uVersion);
  // The base changes between versions 5 and 6. At 5 and below, whatever the character description
  // holds beyond its actor is not written.
  out.Raw(r.m_uVersion <= kLastActorBasedVersion ? Kovan_ActorRecord_Write(r.m_xCharacter.m_xActor)
                                                 : Kovan_CharacterRecord_Write(r.m_xCharacter));
  if (r.m_uVersion >= 1) out.U32(r.m_uTypeCode);
  if (r.m_uVersion >= 3) out.U32(0).U32(0);
  if (r.m_uVersion >= 7) out.U32(0);
  if (r.m_uVersion >= 8) out.U8(r.m_bIncapacitated ? 1 : 0);
  if (r.m_uVersion >= 9) {
    out.U32(r.m_uLadderState);
    Vector(out, r.m_afLadderTop);
    Vector(out, r.m_afLadderBottom);
    out.F32(r.m_fClimb);
  }
  if (r.m_uVersion >= 10) Vector(out, r.m_afLadderFacing);
  if (r.m_uVersion >= 11) out.U8(r.m_bAlwaysIncapacitate ? 1 : 0);
  if (r.m_uVersion >= 12) out.U32(r.m_uEquipmentSet);
  if (r.m_uVersion >= 13) {
    out.I32(r.m_iEquipmentMode);
    for (int32_t slot : r.m_aiEquipmentSlots) out.I32(slot);
  }
  return out.Bytes();
}

// Version 5 is the newest that sits on a bare actor record, so after the actor's bytes only the
// type code and two zero words follow.
Kovan_HumanRecordDesc Kovan_HumanRecord_OnActor(const Kovan_ActorRecordDesc& actor) {
  Kovan_HumanRecordDesc human;
  human.m_uVersion = kLastActorBasedVersion;
  human.m_xCharacter.m_xActor = actor;
  return human;
}

Kovan_Bytes Kovan_BasicHumanRecord_Write(const Kovan_HumanRecordDesc& human, uint32_t variant, uint32_t version) {
  constexpr uint32_t kVersionWithVariant = 1001;
  Kovan_ByteWriter out;
  out.U32(version).Raw(Kovan_HumanRecord_Write(human));
  // Tests for exactly 1001, so with another version the variant is dropped without notice.
  if (version == kVersionWithVariant) out.U32(variant);
  return out.Bytes();
}

Kovan_Bytes Kovan_CombatHumanRecord_Write(const Kovan_HumanRecordDesc& human) {
  constexpr uint32_t kCombatHumanVersion = 1000;
  Kovan_ByteWriter out;
  out.U32(kCombatHumanVersion).Raw(Kovan_HumanRecord_Write(human));
  return out.Bytes();
}

Kovan_Bytes Kovan_HumanState_Write(const Kovan_HumanStateDesc& s) {
  Kovan_ByteWriter out;
  out.Raw(Kovan_CharacterSnapshot_Write(s.m_xActor, s.m_uDestroyedRegions));
  out.U32(s.m_uUseTarget).U32(s.m_uEquipmentSet).I32(s.m_iEquipmentMode);
  for (int32_t slot : s.m_aiEquipmentSlots) out.I32(slot);
  out.U32(s.m_uStateBits).U32(s.m_uPostureMode).U32(0).U32(s.m_uAllegiance);
  return out.Bytes();
}

Kovan_Bytes Kovan_HumanControllerState_Write(const Kovan_ActorPoseDesc& pose, uint8_t flags) {
  Kovan_Bytes bytes = Kovan_ActorPose_Write(pose);
  // Comes before the flag write so that byte 92 exists whatever length the pose has. It also fixes
  // the total at 96, with zeros filling what the pose doesn't cover.
  bytes.resize(kControllerStateBytes, 0);
  bytes[kControllerFlagsByte] = flags;
  return bytes;
}

// Comes to 48 bytes, the last three being padding after the rope flag. The bottom precedes the top
// here, the reverse of the level record's ladder fields.
Kovan_Bytes Kovan_LadderGrab_Write(const Kovan_LadderGrabDesc& g) {
  Kovan_ByteWriter out;
  out.U32(g.m_uState);
  Vector(out, g.m_afBottom);
  Vector(out, g.m_afTop);
  out.F32(g.m_fClimb);
  Vector(out, g.m_afFacing);
  out.U8(g.m_bRope ? 1 : 0).Zeros(3);
  return out.Bytes();
}

Kovan_Bytes Kovan_ClimbRecord_Write(uint32_t state, float climb, float input, uint32_t length) {
  Kovan_ByteWriter out;
  out.U32(state).F32(climb).F32(input);
  Kovan_Bytes bytes = out.Bytes();
  // Pads with zeros but also cuts: a length below 12 would lose the input or more.
  bytes.resize(length, 0);
  return bytes;
}

Kovan_ToolCapsule Kovan_ClimbVolume(uint32_t kind, uint32_t id, const Kovan_Vector3& endA,
                                    const Kovan_Vector3& endB, const Kovan_Vector3& facing) {
  Kovan_ToolCapsule volume;
  volume.m_uKind = kind;
  volume.m_fRadius = 0.5f;
  volume.m_xEndA = endA;
  volume.m_xEndB = endB;
  volume.m_uId = id;
  volume.m_xDirection = facing;
  volume.m_uFlags = 1;
  return volume;
}
