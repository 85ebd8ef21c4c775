#pragma once
// A wounded human on the ground who may still shoot: falling down (which nothing
// interrupts, and which goes on into lying there), lying there (held until another move
// replaces it), firing to the left, the right or ahead, dying, and getting back up. The
// AI's behaviours ask for them. Each plays one animation at a full-body priority with no
// fades and lets the body fall as a ragdoll when the human dies meanwhile (but getting
// up). A fire animation's event bit 26 is a shot along the muzzle marker, told to the
// server human (0x80B4); when a fire or the death animation ends, the human is dead
// (0x80B2 to its own server human, then 0x80B5).

#include <cstdint>

#include "game/characters/moves/BH_MoveHuman.h"

inline constexpr uint32_t kBHMoveEnterIncapacitated = 0x27c4229a;
inline constexpr uint32_t kBHMoveIncapacitatedLoop = 0x86bc914a;
inline constexpr uint32_t kBHMoveIncapacitatedFireLeft = 0x202892e3;
inline constexpr uint32_t kBHMoveIncapacitatedFireRight = 0x262d35a2;
inline constexpr uint32_t kBHMoveIncapacitatedFireForward = 0x9897eace;
inline constexpr uint32_t kBHMoveIncapacitatedDeath = 0x50601c8e;
inline constexpr uint32_t kBHMoveLeaveIncapacitated = 0x7343dd1b;
// The shot of a human firing from the ground (no payload, to itself).
inline constexpr uint16_t kBHMsgIncapacitatedFire = 0x80B4;
// The fire animations' shot event, and the muzzle marker the shot leaves along.
inline constexpr uint32_t kBHIncapacitatedEventFire = 1u << 26;
inline constexpr const char* kBHMuzzleMarker = "muz";

// What distinguishes one of them from another.
struct BH_IncapacitatedRow {
  const char* m_pszName;
  uint32_t m_uId;
  const char* m_pszAnimation;  // hashed at start
  bool m_bInterruptible;
  bool m_bPersistent;
  bool m_bFires;
  bool m_bDiesAtEnd;
  bool m_bRagdollOnDeath;
};

// The seven rows, and the one of a move id (null for another id).
const BH_IncapacitatedRow* BH_IncapacitatedMoves_Row(uint32_t id);

// The shot's direction from the muzzle marker's forward axis: flattened to a tenth of its
// height, then normalised; a zero direction stays as it is.
Kovan_Vector3 BH_IncapacitatedMoves_ShotDirection(const Kovan_Vector3& muzzleForward);

class BH_Move_Human_Incapacitated : public BH_Move_Human {
 public:
  BH_Move_Human_Incapacitated(BH_MotionController* controller, const BH_IncapacitatedRow& row);
  const char* GetName() const override { return m_xRow.m_pszName; }
  bool CanAutoStart() const override { return true; }
  bool CanBeInterruptedBy(uint32_t) const override { return m_xRow.m_bInterruptible; }
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;
  void Finish() override;

 private:
  void Fire() const;
  void Die() const;

  const BH_IncapacitatedRow& m_xRow;
};

// Made for the human move table (each registers with the controller, which owns it);
// falling down links to lying there, which is registered before it.
Kovan_Move* BH_IncapacitatedMoves_Make(BH_MotionController* controller, uint32_t id);
