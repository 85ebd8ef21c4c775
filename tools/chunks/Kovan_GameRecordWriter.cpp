/*
 * Turns descriptions into the bytes of saved records and message payloads, each function filling
 * its own byte writer and returning the result. Records nest: a door or destructible holds a
 * type-7 record, which holds a server object record, which holds the physics record. The physics
 * part pads by its place in the stream, so the outer writers pass down the offset at which the
 * inner record starts. Version words decide which fields follow, while most payloads have one
 * fixed size.
 */
#include "tools/chunks/Kovan_GameRecordWriter.h"

namespace {

constexpr uint32_t kDamagePayloadBytes = 92;

void Words(Kovan_ByteWriter& out, const float* values, int count) {
  for (int i = 0; i < count; ++i) out.F32(values[i]);
}

}  // namespace

Kovan_Bytes Kovan_ServerObjectRecord_Write(const Kovan_ServerObjectRecordDesc& r, uint32_t streamOffset) {
  Kovan_ByteWriter out;
  out.U32(r.m_uVersion);
  // The size is 4 here, after the version word, so a record at stream offset 4 has its physics
  // part at 8. A wrong offset would change the padding.
  out.Raw(Kovan_PhysicsRecord_Write(r.m_xPhysics, streamOffset + static_cast<uint32_t>(out.Size())));
  const uint32_t v = r.m_uVersion;
  if (v < 3) return out.Bytes();
  // Versions 3 and 4 end early: both write the flags, and only 3 adds the set hash.
  if (v == 3 || v == 4) {
    out.U32(r.m_uObjectFlags);
    if (v == 3) out.U32(r.m_uSetHash);
    return out.Bytes();
  }
  // The four bone words are written whatever the count says, so this block takes 20 bytes even for
  // a count of 0.
  if (v >= 7) {
    out.U32(r.m_uProxyCount);
    for (int32_t bone : r.m_aiProxyBones) out.I32(bone);
  }
  out.U32(r.m_uObjectFlags);
  if (v == 5) return out.Bytes();
  // From version 6 on, a count comes before the pairs. In version 10 with one multiplier, the part
  // after the physics record takes 20 + 4 + 4 + 8 + 4 = 40 bytes.
  out.U32(static_cast<uint32_t>(r.m_axMultipliers.size()));
  for (const auto& [type, value] : r.m_axMultipliers) out.U32(type).F32(value);
  if (v >= 10) out.U32(r.m_uAcceptedMask);
  return out.Bytes();
}

Kovan_Bytes Kovan_PhysicsObjectRecord_Write(const Kovan_BodyRecordDesc& body, const Kovan_ServerObjectRecordDesc& server,
                                            uint32_t version, uint32_t streamOffset) {
  Kovan_ByteWriter out;
  out.U32(version);
  out.Raw(Kovan_BodyRecord_Write(body));
  // The offset covers the version word and the body record just written, so this has to come after
  // both.
  out.Raw(Kovan_ServerObjectRecord_Write(server, streamOffset + static_cast<uint32_t>(out.Size())));
  if (version == 1 || version == 2) out.U32(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_GamePathMoverRecord_Write(const Kovan_PathMoverRecordDesc& mover,
                                            const Kovan_ServerObjectRecordDesc& server, uint32_t version) {
  Kovan_ByteWriter out;
  out.U32(version);
  out.Raw(Kovan_PathMoverRecord_Bytes(mover));
  // There is no stream offset parameter: the inner offset counts from this record's own start, as
  // if it began the stream.
  out.Raw(Kovan_ServerObjectRecord_Write(server, static_cast<uint32_t>(out.Size())));
  return out.Bytes();
}

Kovan_Bytes Kovan_DestructibleRecord_Write(const Kovan_DestructibleRecordDesc& r) {
  Kovan_ByteWriter out;
  out.U32(r.m_uVersion);
  // The inner type-7 record is version 3 whatever the outer version is; the 4 is the outer version
  // word before it.
  out.Raw(Kovan_PhysicsObjectRecord_Write(r.m_xBody, r.m_xServer, 3, 4));
  if (r.m_uVersion == 0) return out.Bytes();
  // The single byte moves with the version: before the skin threshold in 2 and 3, after it in 1.
  // No padding follows it. With the 96 bytes of forms, this tail takes 101 bytes in versions 1 and
  // 2 and 105 in version 3.
  if (r.m_uVersion >= 2) out.U8(r.m_bBeginsStatic ? 1 : 0);
  out.F32(r.m_fSkinThreshold);
  if (r.m_uVersion == 3) out.F32(r.m_fDynamicThreshold);
  if (r.m_uVersion == 1) out.U8(0);
  for (const auto& form : r.m_auForms) {
    for (uint32_t word : form) out.U32(word);
  }
  return out.Bytes();
}

Kovan_Bytes Kovan_DoorRecord_Write(const Kovan_DoorRecordDesc& r) {
  Kovan_ByteWriter out;
  out.U32(r.m_uVersion).U32(static_cast<uint32_t>(r.m_axAnimations.size()));
  for (const auto& [animation, hierarchy] : r.m_axAnimations) out.U32(animation).U32(hierarchy);
  out.U32(r.m_uRattleSound).U32(r.m_uReplicate).U32(r.m_uDoorFlags);
  // With n animation pairs the inner record starts at 20 + 8n, so at 44 for three pairs; a fixed
  // offset would not do here.
  out.Raw(Kovan_PhysicsObjectRecord_Write(r.m_xBody, r.m_xServer, 3, static_cast<uint32_t>(out.Size())));
  return out.Bytes();
}

namespace {

void WritePosition(Kovan_ByteWriter& out, const Kovan_Vector3& p) { out.F32(p.x).F32(p.y).F32(p.z); }
void WriteOrientation(Kovan_ByteWriter& out, const float (&m)[9]) {
  for (float v : m) out.F32(v);
}

}  // namespace

Kovan_Bytes Kovan_OrientedPointRecord_Write(const Kovan_PlacedTransformDesc& place, uint32_t version, uint32_t guidA,
                                            uint32_t guidB) {
  Kovan_ByteWriter out;
  out.U32(version).Raw(Kovan_EntityRecord_Write(place.m_xServer));
  WritePosition(out, place.m_xPosition);
  // Version 1 has the extra float before guid A and version 3 has guid B after it. The two records
  // are equally long, so only the version word tells them apart.
  if (version == 1) out.F32(0.0f);
  out.U32(guidA);
  if (version >= 3) out.U32(guidB);
  WriteOrientation(out, place.m_afOrientation);
  return out.Bytes();
}

Kovan_Bytes Kovan_ReplicatedMarkerRecord_Write(const Kovan_PlacedTransformDesc& place, uint32_t value) {
  Kovan_ByteWriter out;
  out.U32(0).Raw(Kovan_EntityRecord_Write(place.m_xServer));
  WritePosition(out, place.m_xPosition);
  WriteOrientation(out, place.m_afOrientation);
  out.U32(value);
  return out.Bytes();
}

Kovan_Bytes Kovan_LaunchPayload_Write(const Kovan_LaunchPayloadDesc& l) {
  Kovan_ByteWriter out;
  WritePosition(out, l.m_xPosition);
  for (float q : l.m_afRotation) out.F32(q);
  WritePosition(out, l.m_xBaseVelocity);
  WritePosition(out, l.m_xLaunchVector);
  out.F32(l.m_fFuse).F32(l.m_fStrength).U32(l.m_uTemplate);
  out.U8(l.m_bThrow ? 1 : 0).U8(l.m_bAttach ? 1 : 0).U8(l.m_bUseLaunchVector ? 1 : 0).U8(l.m_bUseFuse ? 1 : 0);
  // The kept byte and three zeros fill the last word and bring the payload to 72 bytes.
  out.U8(l.m_uKept).U8(0).U8(0).U8(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_GrenadeRecord_Write(const Kovan_ServerObjectRecordDesc& server, bool atRest) {
  Kovan_ByteWriter out;
  // The 8 stands for the two version words before the server object record. The at-rest state
  // takes a whole word, not a byte.
  out.U32(1).U32(0).Raw(Kovan_ServerObjectRecord_Write(server, 8)).I32(atRest ? 1 : 0);
  return out.Bytes();
}

Kovan_Bytes Kovan_GrenadeDispenserRecord_Write(const Kovan_PlacedTransformDesc& place, float launchSpeed, float fuse,
                                               uint32_t templateHash) {
  Kovan_ByteWriter out;
  out.U32(1).Raw(Kovan_EntityRecord_Write(place.m_xServer));
  WritePosition(out, place.m_xPosition);
  WriteOrientation(out, place.m_afOrientation);
  out.F32(launchSpeed).F32(fuse).U32(templateHash);
  return out.Bytes();
}

Kovan_Bytes Kovan_PickupRecord_Write(const Kovan_PickupRecordDesc& r) {
  Kovan_ByteWriter out;
  out.I32(r.m_iVersion);
  out.Raw(Kovan_ServerObjectRecord_Write(r.m_xServer, static_cast<uint32_t>(out.Size())));
  out.U32(r.m_uItemHash).F32(r.m_fRespawnDelay).I32(r.m_iAmount).I32(r.m_iValueA).U32(r.m_uFlags);
  // The keep byte comes last and is not padded; version 0 ends at the flags.
  if (r.m_iVersion >= 1) out.U8(r.m_bKeep ? 1 : 0);
  return out.Bytes();
}

Kovan_Bytes Kovan_StateModelRecord_Write(const Kovan_StateModelRecordDesc& r) {
  Kovan_ByteWriter out;
  out.U32(r.m_uVersion);
  // In version 0 the state follows the version word at once, at offset 4.
  if (r.m_uVersion != 0) out.Raw(Kovan_ServerObjectRecord_Write(r.m_xServer, static_cast<uint32_t>(out.Size())));
  out.I32(r.m_iState).U32(r.m_uValueA).U32(r.m_uValueB).U8(r.m_uSwitch);
  for (uint32_t model : r.m_auModels) out.U32(model);
  // A text count of 0 or less writes no texts.
  for (int32_t i = 0; i < r.m_iTexts; ++i) out.PaddedText("");
  return out.Bytes();
}

Kovan_Bytes Kovan_DamageRequestPayload_Write(const Kovan_DamagePayloadDesc& r) {
  Kovan_ByteWriter out;
  out.U32(0).U32(r.m_uType).U32(r.m_uAttacker).U32(999).U32(999).U32(0).U32(0).U32(r.m_uTarget).F32(r.m_fAmount);
  Words(out, r.m_afPosition, 3);
  Words(out, r.m_afDirection, 3);
  out.Zeros(12);
  out.F32(r.m_fPush).I32(-1).I32(r.m_iSurface).U32(r.m_uMaterial);
  // The fields above take 88 bytes, so 4 zeros are added. The subtraction is unsigned: fields
  // added above must not take the size past kDamagePayloadBytes.
  out.Zeros(kDamagePayloadBytes - out.Size());
  return out.Bytes();
}

// Nothing fills this image up at the end, so its fields must add up to 92 themselves: 20 bytes of
// header, 36 for hit, zeros and normal, and 36 for the last nine words.
Kovan_Bytes Kovan_DamageEventPayload_Write(const Kovan_DamageEventPayloadDesc& e) {
  Kovan_ByteWriter out;
  out.U32(0).U32(e.m_uType).U32(e.m_uAttacker).U32(999).U32(999);
  for (float v : e.m_afHit) out.F32(v);
  out.Zeros(12);
  for (float v : e.m_afNormal) out.F32(v);
  out.U32(e.m_uVictim)
      .F32(e.m_fHealth)
      .F32(e.m_fAmount)
      .F32(0.0f)
      .I32(e.m_iBone)
      .F32(0.0f)
      .F32(0.0f)
      .I32(-1)
      .U32(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_SetHealthPayload_Write(float health) {
  Kovan_ByteWriter out;
  out.F32(health);
  return out.Bytes();
}

Kovan_Bytes Kovan_ExplosionStrikeRecord_Write(const Kovan_ExplosionStrikeRecordDesc& r) {
  Kovan_ByteWriter out;
  // The trigger record comes before the version word here, unlike the other records, which begin
  // with their version.
  Kovan_TriggerRecord_Write(out, r.m_xTrigger);
  out.I32(r.m_iVersion);
  for (float v : r.m_afPosition) out.F32(v);
  for (float v : r.m_afRotation) out.F32(v);
  out.U32(r.m_uTemplate).F32(r.m_fRadius).I32(r.m_iShots).F32(r.m_fInterval).F32(r.m_fSecond);
  out.F32(r.m_fLeadTime).F32(r.m_fWarningLead).F32(r.m_fEffectLead).F32(r.m_fEffectSpeed);
  out.U32(r.m_uEffect).U32(r.m_uArmingSound).U32(r.m_uWarningSound).U8(r.m_bWarning ? 1 : 0);
  // The padding counts from the record's start, trigger included. The part from the version word
  // to the warning byte takes 81 bytes, so after a trigger record of a multiple of 4 bytes three
  // zeros are added. In version 1 the mask follows the byte directly.
  if (r.m_iVersion >= 2) {
    while (out.Size() % 4 != 0) out.U8(0);
  }
  if (r.m_iVersion >= 1) out.U32(r.m_uMask);
  return out.Bytes();
}

namespace {

// These seven words, 28 bytes, open both the shot and the blast; changing them moves the later
// fields of both.
void AttackHeader(Kovan_ByteWriter& out, const Kovan_AttackPayloadDesc& a) {
  out.U32(0).U32(a.m_uType).U32(a.m_uAttacker).U32(999).U32(999).U32(0).U32(0);
}

}  // namespace

Kovan_Bytes Kovan_ShotPayload_Write(const Kovan_ShotPayloadDesc& r) {
  // Written as the known hit's distance whether or not m_uKnownHit names an entity.
  constexpr float kNoDistance = 1e30f;
  Kovan_ByteWriter out;
  AttackHeader(out, r.m_xAttack);
  out.F32(r.m_xAttack.m_fAmount).F32(r.m_xAttack.m_fPush).U32(r.m_xAttack.m_uIgnored);
  Words(out, r.m_afOrigin, 3);
  Words(out, r.m_afAim, 3);
  out.F32(r.m_fRange);
  // The known hit's ray result: distance, entity, part -1 and tag -1, the rest zeros.
  out.F32(kNoDistance).U32(r.m_uKnownHit).I32(-1).I32(-1).Zeros(32);
  out.F32(r.m_fHeadMultiplier).U32(r.m_uWeaponRecord);
  return out.Bytes();
}

Kovan_Bytes Kovan_BlastPayload_Write(const Kovan_BlastPayloadDesc& r) {
  Kovan_ByteWriter out;
  AttackHeader(out, r.m_xAttack);
  out.F32(r.m_xAttack.m_fAmount).F32(r.m_xAttack.m_fPush).U32(r.m_xAttack.m_uIgnored);
  // The refine byte and three zeros make one word, so the payload ends at 28 + 12 + 8 + 4 = 52
  // bytes.
  out.F32(r.m_fInnerRadius).F32(r.m_fOuterRadius).U8(r.m_bRefine ? 1 : 0).Zeros(3);
  return out.Bytes();
}

Kovan_Bytes Kovan_PassivePayload_Write(const Kovan_AttackPayloadDesc& attack, const uint32_t (&words)[5],
                                       uint32_t objectWord) {
  Kovan_ByteWriter out;
  // AttackHeader does not fit here: it would put two zero words at offset 20, where the five words
  // begin. Of the attack only the type and attacker are used.
  out.U32(0).U32(attack.m_uType).U32(attack.m_uAttacker).U32(999).U32(999);
  for (uint32_t word : words) out.U32(word);
  out.U32(objectWord);
  return out.Bytes();
}

Kovan_Bytes Kovan_SwitchRecord_Write(const Kovan_SwitchRecordDesc& r) {
  constexpr uint32_t kVolumeFlags[3] = {0x2, 0x4, 0x8};
  Kovan_ByteWriter out;
  out.U32(r.m_uVersion);
  out.Raw(Kovan_ServerObjectRecord_Write(r.m_xServer, 4));
  out.U16(r.m_uOnEvent).U16(r.m_uOffEvent).U32(r.m_uFlags);
  for (int i = 0; i < 3; ++i) {
    // A volume whose bit is clear takes no bytes, so later ones move up. Flags 0x104 write just
    // m_aafVolumes[1], 40 bytes; the default 0x100 writes none.
    if ((r.m_uFlags & kVolumeFlags[i]) != 0) Words(out, r.m_aafVolumes[i], 10);
  }
  return out.Bytes();
}
