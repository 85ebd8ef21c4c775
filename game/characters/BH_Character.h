#pragma once
// BH_Character: the server half of every animated character with a body of damageable
// regions (the human types derive from it and set their own entity type). On the actor
// it adds the fifteen body regions (bound from the character's resource, damaged per hit
// region, saved with the level record), the destroyed-regions mask at bytes 220 to 223 of
// its 224-byte snapshot (so severed limbs reach every machine), movement noise only while
// the pose says it moves, the switch of a dead character's body to its client's ragdoll
// (the body is destroyed once the client's skin has become a ragdoll, or at once when the
// client has no skin), and the body motion: once a frame the body's resting pose becomes
// the actor's state value, and the body follows its client's animation (the pose's root
// motion, turned toward the aim while the actor turns to aim) or the current move's
// motion (the pose's root motion, the move's velocity, or its blended place); the move
// may lock the aim to the body's forward axis or to the way it turns the character.
// A player's character is placed by its controlling machine's pose instead.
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
// The fastest a character turns toward its aim, in radians a second.
inline constexpr float kBHCharacterTurnRate = 5.2359877f;
// The move's aim locks (BH_MoveFlags bits 5-7 as a number).
inline constexpr uint32_t kBHAimLockForward = 1;
inline constexpr uint32_t kBHAimLockTurn = 2;

class BH_MotionController;
class BH_Move_Human;
class Kovan_Move;
class Kovan_Animation_HierarchyInstance;
class Kovan_Physics_Object;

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
  // Asked once a frame before the current move's motion reaches the body: a kind that
  // places its body itself for this move answers true, and the move's motion is left out
  // (its aim lock still holds). A plain character lets every move move it.
  virtual bool TakesMoveMotion(const Kovan_Move& move) {
    (void)move;
    return false;
  }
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
  void ApplyBodyMotion(float dt);
  void ApplyRootMotion(Kovan_Physics_Object& object, Kovan_Animation_HierarchyInstance& pose, float dt);
  void ApplyMoveMotion(Kovan_Physics_Object& object, Kovan_Animation_HierarchyInstance* pose,
                       const BH_MotionController& controller, float dt);
  void LockAimToMove(const BH_Move_Human& move, const BH_MotionController& controller);

  BH_BodyRegions m_xRegions;
};

// The masks a damage outcome carries in its output words, and back.
float BH_Character_MaskToOutput(uint32_t mask);
// The turn toward a local aim direction (x side, z forward) this frame would ask for,
// in radians a second about the local y axis: no faster than kBHCharacterTurnRate,
// with frames shorter than a millisecond counted as one.
float BH_Character_TurnRateToward(const Kovan_Vector3& localAim, float dt);
uint32_t BH_Character_OutputToMask(float output);

// The types whose level records and announcements make characters: the character's own
// and 0x8032, the kind the levels place.
bool BH_Character_IsCharacterType(uint16_t type);

BH_Character* BH_ServerCharacter_Find(uint32_t guid);
int32_t BH_ServerCharacter_Count();
