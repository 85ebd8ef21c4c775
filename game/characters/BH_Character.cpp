#include "game/characters/BH_Character.h"

#include <bit>
#include <cstring>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveHuman.h"
#include "game/objects/BH_GuidTable.h"

namespace {

BH_GuidTable<BH_Character> g_xCharacters;

}  // namespace

float BH_Character_MaskToOutput(uint32_t mask) { return std::bit_cast<float>(mask); }
uint32_t BH_Character_OutputToMask(float output) { return std::bit_cast<uint32_t>(output); }

bool BH_Character_IsCharacterType(uint16_t type) { return type == kBHTypeCharacter || type == 0x8032; }

BH_Character* BH_ServerCharacter_Find(uint32_t guid) { return g_xCharacters.Find(guid); }
int32_t BH_ServerCharacter_Count() { return g_xCharacters.Count(); }

BH_Character::BH_Character(uint32_t guid, uint16_t typeWord)
    : Kovan_ServerEntity(guid), BH_Actor(guid, typeWord) {
  g_xCharacters.Insert(this);
}

BH_Character::~BH_Character() { g_xCharacters.Remove(this); }

void BH_Character::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_Actor::ApplyProperties(properties);
  m_xRegions.Bind(&properties);
}

const Kovan_PropertySet* BH_Character::GetRegionProperties(int32_t region) const {
  if (region < 0 || region >= kBHRegionCount) return nullptr;
  const uint32_t set = m_xRegions.Get(region).m_uSetHash;
  return set != 0 ? Kovan_PropertySet_Find(kBHActorCategory, set) : nullptr;
}

float BH_Character::ComputeDamage(const BH_DamageRecord& request, float* destroyedMask, float* gibMask) {
  uint32_t destroyed = 0, gibs = 0;
  const int32_t region = request.m_iPassThrough < 0 ? kBHRegionNone : GetRegionIndex(request.m_iPassThrough);
  const float amount = m_xRegions.ComputeDamage(request.m_uType, request.m_fAmount, region,
                                                IsGibDamage(request), &destroyed, &gibs);
  *destroyedMask = BH_Character_MaskToOutput(destroyed);
  *gibMask = BH_Character_MaskToOutput(gibs);
  return amount;
}

void BH_Character::SwitchDeadBodyToRagdoll() {
  if (GetHealth() > 0.0f || GetActorBody() == nullptr) return;
  const BH_CharacterClient* client = BH_ClientCharacter_Find(GetGuid());
  if (client == nullptr) return;
  const BH_CharacterSkin* skin = client->GetSkin();
  if (skin == nullptr || skin->IsRagdoll()) DropActorBody();
}

// The move the client runs on this machine decides: one that locks the aim forward turns
// it with the body.
void BH_Character::LockAimToMove() {
  BH_ActorClient* client = BH_ClientActor_Find(GetGuid());
  if (GetActorBody() == nullptr || client == nullptr || client->GetMoves() == nullptr) return;
  const auto* move = dynamic_cast<const BH_Move_Human*>(client->GetMoves()->GetController().GetCurrentMove());
  if (move != nullptr && (move->GetMoveFlags() & kBHMoveAimLockMask) == kBHMoveAimLockForward)
    SetAimDirection(GetOrientation().GetColumn(2));
}

void BH_Character::FrameUpdate() {
  SwitchDeadBodyToRagdoll();
  BH_Actor::FrameUpdate();
  LockAimToMove();
}

void BH_Character::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  BH_Actor::Read(stream);
  m_xRegions.ReadHealths(stream);
}

void BH_Character::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHCharacterRecordVersion);
  BH_Actor::Write(stream);
  m_xRegions.WriteHealths(stream);
}

void BH_Character::CaptureSnapshotRecord(uint8_t* record) const {
  BH_Actor::CaptureSnapshotRecord(record);
  std::memset(record + kBHActorSnapshotBytes, 0, kBHCharacterSnapshotBytes - kBHActorSnapshotBytes);
  Kovan_StoreLittleEndian32(m_xRegions.GetDestroyedMask(), record + kBHCharacterMaskOffset);
}
