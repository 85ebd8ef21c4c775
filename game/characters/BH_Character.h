#pragma once
// BH_Character: the server half of every animated character with a body of damageable
// regions (the human types derive from it and set their own entity type). On the actor
// it adds the fifteen body regions (bound from the character's resource, damaged per hit
// region, saved with the level record), the destroyed-regions mask at bytes 220 to 223 of
// its 224-byte snapshot (so severed limbs reach every machine), movement noise only while
// the pose says it moves, the switch of a dead character's body to its client's ragdoll
// (the body is destroyed once the client's skin has become a ragdoll, or at once when the
// client has no skin), and the aim held to the body's forward axis while the move its
// client runs locks it so.
//
// Level record: a version word (1 written; its value is not read), the actor's record,
// then the fifteen region healths, region 0 first.
//
// Damage that hits a region: the hit part of the damage record (its pass-through index)
// is mapped to a region by GetRegionIndex; the masks of regions destroyed and thrown off
// travel in the damage outcome's two output words.

#include <cstdint>

#include "game/characters/BH_Actor.h"
#include "game/characters/BH_BodyRegions.h"

inline constexpr uint16_t kBHTypeCharacter = 0x8010;
inline constexpr uint32_t kBHCharacterRecordVersion = 1;
inline constexpr uint32_t kBHCharacterSnapshotBytes = 224;
inline constexpr uint32_t kBHCharacterMaskOffset = 220;
// Damage of this type throws destroyed regions off as gibs.
inline constexpr uint32_t kBHDamageGib = 0x5f6fa987;
// The behaviour flag the pose record sets while the character moves.
inline constexpr uint32_t kBHBehaviourMoving = 0x8;

class BH_Character : public BH_Actor {
 public:
  explicit BH_Character(uint32_t guid, uint16_t typeWord = kBHTypeCharacter);
  ~BH_Character() override;

  float ComputeDamage(const BH_DamageRecord& request, float* destroyedMask, float* gibMask) override;
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  // The region a hit part belongs to; kBHRegionNone here (the human maps its parts).
  virtual int32_t GetRegionIndex(int32_t hitPart) const {
    (void)hitPart;
    return kBHRegionNone;
  }
  virtual bool IsGibDamage(const BH_DamageRecord& request) const { return request.m_uType == kBHDamageGib; }
  // The property set of a region (null when the resource names none).
  const Kovan_PropertySet* GetRegionProperties(int32_t region) const;
  bool IsRegionAttached(int32_t region) const { return m_xRegions.IsAttached(region); }
  const BH_BodyRegions& GetRegions() const { return m_xRegions; }

 protected:
  uint32_t GetSnapshotBytes() const override { return kBHCharacterSnapshotBytes; }
  void CaptureSnapshotRecord(uint8_t* record) const override;
  bool MakesMovementNoise() const override { return (GetBehaviourFlags() & kBHBehaviourMoving) != 0; }

 private:
  void SwitchDeadBodyToRagdoll();
  void LockAimToMove();

  BH_BodyRegions m_xRegions;
};

// The masks a damage outcome carries in its output words, and back.
float BH_Character_MaskToOutput(uint32_t mask);
uint32_t BH_Character_OutputToMask(float output);

// The types whose level records and announcements make characters: the character's own
// and 0x8032, the kind the levels place.
bool BH_Character_IsCharacterType(uint16_t type);

BH_Character* BH_ServerCharacter_Find(uint32_t guid);
int32_t BH_ServerCharacter_Count();
