// The human's byte layouts: its level record (versions 1 to 13) and its capture into the
// 284-byte replicated record.
#include <cstdio>
#include <cstring>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/characters/BH_Human.h"

namespace {

// Versions up to this one carry the actor's record instead of the character's.
constexpr uint32_t kLastActorBasedVersion = 5;

void ReadVector(Kovan_Stream& stream, Kovan_Vector3& v) {
  stream.ReadFloat(v.x).ReadFloat(v.y).ReadFloat(v.z);
}
void WriteVector(Kovan_Stream& stream, const Kovan_Vector3& v) {
  stream.WriteFloat(v.x).WriteFloat(v.y).WriteFloat(v.z);
}

}  // namespace

// Fields stand in the order their versions added them, so each test reads on from where the one
// before it stopped, and a new field belongs at the end behind a higher version. A version 7
// record gives the type and three dropped words, then goes straight to the equipment defaults.
// Fields it lacks from the ladder and incapacitation groups keep their present values.
bool BH_Human::ReadVersionFields(Kovan_Stream& stream, uint32_t version) {
  uint32_t word = 0;
  stream.ReadUInt32(word);
  m_iHumanType = static_cast<int32_t>(word);
  // The type is already stored, so these words land in the scratch variable and are dropped. They
  // must still be read, or the later fields would start at the wrong bytes.
  if (version >= 3) stream.ReadUInt32(word).ReadUInt32(word);
  if (version >= 7) stream.ReadUInt32(word);
  if (version >= 8) {
    bool incapacitated = false;
    stream.ReadBool(incapacitated);
    SetIncapacitatedFlag(incapacitated);
  }
  if (version >= 9) {
    uint32_t state = 0;
    Kovan_Vector3 top, bottom;
    float climb = 0.0f;
    stream.ReadUInt32(state);
    ReadVector(stream, top);
    ReadVector(stream, bottom);
    stream.ReadFloat(climb);
    m_xLadder.Restore(state, top, bottom, climb);
  }
  if (version >= 10) {
    Kovan_Vector3 facing;
    ReadVector(stream, facing);
    // The facing joined the record one version after the rest of the ladder, so it is restored by
    // a separate call, after Restore.
    m_xLadder.RestoreFacing(facing);
  }
  if (version >= 11) stream.ReadBool(m_bAlwaysIncapacitate);
  // The default goes in before the version test, so a record older than 12 ends with the default
  // set. The mode and slots below work the same way with -1.
  m_uEquipmentSet = kBHDefaultEquipmentSet;
  if (version >= 12) stream.ReadUInt32(m_uEquipmentSet);
  m_iEquipmentMode = -1;
  for (int32_t& slot : m_aiEquipmentSlots) slot = -1;
  if (version >= 13) {
    stream.ReadInt32(m_iEquipmentMode);
    for (int32_t& slot : m_aiEquipmentSlots) stream.ReadInt32(slot);
  }
  return !stream.IsInError();
}

uint32_t BH_Human::ReadDerivedVersion(Kovan_Stream& stream) {
  uint32_t version = 0;
  // Peeking leaves the word in the stream. A word below the base belongs to whatever is read next,
  // so it stays there and 0 is returned.
  if (stream.PeekUInt32() >= kBHDerivedHumanVersionBase) stream.ReadUInt32(version);
  return version;
}

void BH_Human_ReadFromLevel(BH_Human* human, Kovan_Stream& record, const char* kind) {
  if (human == nullptr) return;
  human->Read(record);
  if (human->GetAgent() != nullptr) human->StartAgent();
  std::printf("humans: %s %u made from its level record: type 0x%04X, posture 0x%X, health %.0f\n", kind,
              human->GetGuid(), human->GetType(), human->GetPostureFlags(), human->GetHealth());
  std::fflush(stdout);
}

void BH_Human::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Version 5 still takes the actor's path and version 6 is the first to take the character's. The
  // wrong choice would leave the stream out of place for the human's own fields.
  if (version <= kLastActorBasedVersion) {
    BH_Actor::Read(stream);
  } else {
    BH_Character::Read(stream);
  }
  m_bStateRefresh = true;
  // A human its player controls never keeps the heart-rate model.
  DiscardHeartRateUnlessPlayerType();
  // The base record has been read by now whatever the version says. For version 0 or 14 the
  // human's own fields, and the defaults ReadVersionFields sets, are left untouched.
  if (version < 1 || version > kBHHumanRecordVersion || stream.IsInError()) return;
  if (!ReadVersionFields(stream, version)) {
    Kovan_Console_PrintfA("Human %u: level record version %u ends early\n", GetGuid(), version);
  }
}

// The order and widths must match what Read and ReadVersionFields take at the newest version.
void BH_Human::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHHumanRecordVersion);
  BH_Character::Write(stream);
  // The three zeros fill the two words of version 3 and the one of version 7, which the reader
  // drops.
  stream.WriteUInt32(static_cast<uint32_t>(m_iHumanType)).WriteUInt32(0).WriteUInt32(0).WriteUInt32(0);
  stream.WriteBool(IsIncapacitated());
  // A ladder is never saved as climbed: the human is loaded off it, at its place.
  stream.WriteUInt32(kBHLadderOff);
  WriteVector(stream, m_xLadder.GetTop());
  WriteVector(stream, m_xLadder.GetBottom());
  stream.WriteFloat(m_xLadder.GetClimb());
  WriteVector(stream, m_xLadder.GetFacing());
  stream.WriteBool(m_bAlwaysIncapacitate).WriteUInt32(m_uEquipmentSet).WriteInt32(m_iEquipmentMode);
  for (int32_t slot : m_aiEquipmentSlots) stream.WriteInt32(slot);
}

void BH_HumanState::Capture(const BH_Human& human) {
  human.BH_Character::CaptureSnapshotRecord(m_auCharacter);
  m_uUseTarget = human.m_uUseTarget;
  m_uEquipmentSet = human.m_uEquipmentSet;
  m_iEquipmentMode = human.m_iEquipmentMode;
  // The slots count only in mode 2. In other modes they are sent as 0, not as the -1 that marks an
  // unset slot in the human.
  for (int32_t slot = 0; slot < kBHEquipmentSlots; ++slot)
    m_aiEquipmentSlots[slot] = m_iEquipmentMode == 2 ? human.m_aiEquipmentSlots[slot] : 0;
  const uint32_t posture = human.m_uPosture;
  const BH_HumanLadder& ladder = human.m_xLadder;
  const struct {
    bool m_bOn;
    uint32_t m_uBit;
  } bits[] = {{(posture & kBHPostureCrouched) != 0, kBHHumanBitCrouched},
              {(posture & kBHPostureAlert) != 0, kBHHumanBitAlert},
              {human.IsPlayerControlled(), kBHHumanBitPlayerControlled},
              {ladder.IsNear() && !ladder.IsRope(), kBHHumanBitLadderNear},
              {ladder.IsNear() && ladder.IsRope(), kBHHumanBitRopeNear},
              {(posture & kBHPostureClient5) != 0, kBHHumanBitPosture5},
              {(posture & kBHPostureClient6) != 0, kBHHumanBitPosture6},
              {(posture & kBHPostureClient11) != 0, kBHHumanBitPosture11},
              {human.m_bStateRefresh, kBHHumanBitStateRefresh}};
  m_uStateBits = 0;
  for (const auto& bit : bits) m_uStateBits |= bit.m_bOn ? bit.m_uBit : 0;
  // Masking before shifting brings the mode down to a small number starting at bit 0, without the
  // neighbouring posture flags.
  m_uPostureMode = (posture & kBHPostureModeMask) >> kBHPostureModeShift;
  m_uReserved = 0;
  // Two bits are kept, so 0 to 3 pass unchanged and a negative value wraps: -1 is sent as 3.
  m_uAllegiance = static_cast<uint32_t>(human.GetAllegiance()) & 0x3u;
}
