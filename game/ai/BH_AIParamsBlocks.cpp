/*
 * Reads and writes the versioned records of four parameter blocks and creates a new block by kind.
 * A record opens with its version or carries it as its first value; saving writes the newest
 * version, while loading, except for the patrol link, picks the fields by the version found. A
 * field that a record lacks keeps the value the block already had, which on a new block is the
 * member's default. Values are read back by position, so Save and Load must keep the same order.
 */
#include "game/ai/BH_AIParamsBlocks.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr int32_t kAtNodeVersion = 4;
constexpr int32_t kAtNodeFirstNodeVersion = 3;
constexpr int32_t kNodeWatchVersion = 1;
constexpr int32_t kPatrolLinkVersion = 1;
constexpr int32_t kCombatLinkVersion = 5;
constexpr int32_t kCombatLinkNoAlertVersion = 4;
constexpr int32_t kCombatLinkThreatsVersion = 3;
constexpr int32_t kCombatLinkWordVersion = 1;

// The fields versions 0 to 2 kept after the plain block record.
void LoadOldAtNodeFields(BH_AtNodeParams& block, int32_t version, Kovan_Stream& stream) {
  // A negative version ends with the plain record, so nothing more may be read.
  if (version < 0) return;
  uint8_t stance = 0;
  stream.ReadUInt8(stance);
  // Only the byte value 1 sets the flag; 0, 2 or 255 clear it.
  block.m_bUseStance11 = stance == 1;
  if (version == 0) return;
  uint8_t dropped = 0;
  float droppedValue = 0.0f;
  // Read only to move past them, so that version 2 finds its bool in the right place.
  stream.ReadUInt8(dropped).ReadFloat(droppedValue);
  if (version == 2) stream.ReadBool(block.m_bIgnoreThreats);
}

}  // namespace

bool BH_AtNodeParams::Load(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  if (stream.IsInError()) return false;
  if (version < kAtNodeFirstNodeVersion) {
    // The qualified call skips the node base's Load: these records hold no node fields, and
    // reading some would shift the values after them.
    if (!Zell_BehaviourParams::Load(stream)) return false;
    if (version <= 2) LoadOldAtNodeFields(*this, version, stream);
    return !stream.IsInError();
  }
  if (!Zell_GS2NodeParams::Load(stream)) return false;
  if (version <= kAtNodeVersion) stream.ReadBool(m_bUseStance11).ReadBool(m_bIgnoreThreats);
  // Version 3 stops after the two bools and leaves both alert fields as they were.
  if (version == kAtNodeVersion) stream.ReadBool(m_bSetAlertLevel).ReadInt32(m_iAlertLevel);
  return !stream.IsInError();
}

void BH_AtNodeParams::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kAtNodeVersion);
  Zell_GS2NodeParams::Save(stream);
  stream.WriteBool(m_bUseStance11).WriteBool(m_bIgnoreThreats).WriteBool(m_bSetAlertLevel);
  stream.WriteInt32(m_iAlertLevel);
}

bool BH_AIParams_NodeWatch::Load(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  if (stream.IsInError()) return false;
  // Version 0 alone lacks the node fields; any other value is read as a node record.
  return version == 0 ? Zell_BehaviourParams::Load(stream) : Zell_GS2NodeParams::Load(stream);
}

void BH_AIParams_NodeWatch::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kNodeWatchVersion);
  Zell_GS2NodeParams::Save(stream);
}

bool BH_PatrolLinkParams::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  // The block's own fields come before the base record here, the reverse of the combat link.
  stream.ReadInt32(version).ReadBool(m_bReserved).ReadInt32(m_iMovementMode).ReadInt32(m_iGait);
  stream.ReadUInt32(m_uAnimationSet);
  return !stream.IsInError() && Zell_BehaviourParams::Load(stream);
}

void BH_PatrolLinkParams::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kPatrolLinkVersion).WriteBool(m_bReserved).WriteInt32(m_iMovementMode).WriteInt32(m_iGait);
  stream.WriteUInt32(m_uAnimationSet);
  Zell_BehaviourParams::Save(stream);
}

bool BH_CombatLinkParams::Load(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  if (stream.IsInError() || !Zell_BehaviourParams::Load(stream)) return false;
  uint32_t dropped = 0;
  if (version == kCombatLinkVersion || version == kCombatLinkNoAlertVersion) {
    stream.ReadBool(m_bIgnoreThreats).ReadBool(m_bAlertPosture).ReadBool(m_bReserved);
    stream.ReadInt32(m_iMovementMode).ReadInt32(m_iGait).ReadUInt32(m_uAnimationSet);
    if (version == kCombatLinkVersion) stream.ReadBool(m_bSetAlertLevel).ReadInt32(m_iAlertLevel);
  } else if (version == kCombatLinkThreatsVersion) {
    stream.ReadUInt32(dropped).ReadBool(m_bIgnoreThreats);
  } else if (version == kCombatLinkWordVersion) {
    stream.ReadUInt32(dropped);
  }
  // Runs last because the mode overrides the flags just read. A version 3 record carries no mode,
  // so on a new block the mode stays 0 and a stored ignore threats of false ends as true.
  if (m_iMovementMode == 0) {
    m_bIgnoreThreats = true;
    m_bAlertPosture = false;
  }
  return !stream.IsInError();
}

void BH_CombatLinkParams::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kCombatLinkVersion);
  Zell_BehaviourParams::Save(stream);
  stream.WriteBool(m_bIgnoreThreats).WriteBool(m_bAlertPosture).WriteBool(m_bReserved);
  stream.WriteInt32(m_iMovementMode).WriteInt32(m_iGait).WriteUInt32(m_uAnimationSet);
  stream.WriteBool(m_bSetAlertLevel).WriteInt32(m_iAlertLevel);
}

// The factory keeps no reference, so the block belongs to the caller. Null means an unknown kind
// or, because of nothrow, a failed allocation.
Zell_BehaviourParams* BH_AIFactory_CreateParams(int32_t kind, int32_t type) {
  switch (kind) {
    case kBHParamsAtNode:
      return new (std::nothrow) BH_AtNodeParams(type);
    case kBHParamsNodeWatch:
      return new (std::nothrow) BH_AIParams_NodeWatch(type);
    case kBHParamsPatrolLink:
      return new (std::nothrow) BH_PatrolLinkParams(type);
    case kBHParamsCombatLink:
      return new (std::nothrow) BH_CombatLinkParams(type);
    default:
      return nullptr;
  }
}
