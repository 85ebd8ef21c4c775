#pragma once
// The cover moves the AI asks for the humans it drives, and the two moves that bring a
// character onto a point from any side: entering cover and mounting a gamescene node. The
// AI names every animation in the start message; the moves only play it with the right
// motion. The entry moves pick their animation from an entry set (a region table of
// category 0x4e65e1c1) by the angle of approach.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "game/characters/moves/BH_MoveHuman.h"
#include "game/characters/moves/BH_MoveRegionSet.h"

inline constexpr uint32_t kBHMoveEnterCover = 0x5405b27b;
inline constexpr uint32_t kBHMoveMountGamescene = 0x8d47f47d;
inline constexpr uint32_t kBHMoveIntoPeekEmerge = 0xe036fb0a;
inline constexpr uint32_t kBHMovePeekEmerge = 0xae52baaa;
inline constexpr uint32_t kBHMoveStepOutOfCover = 0xa663999a;
inline constexpr uint32_t kBHMoveBlindFire = 0x0d5563c5;
inline constexpr uint32_t kBHMoveExitCover = 0xb2e40e13;

inline constexpr uint32_t kBHEntrySetCategory = 0x4e65e1c1;
// The entry moves' start past the move message: target position (3 floats), orientation
// (9 floats, row by row), entry set hash.
inline constexpr uint32_t kBHEntryPayloadBytes = kKovanMovePayloadBytes + 52;
// The AI's enter-cover start carries 4 bytes of padding after the entry set hash.
inline constexpr uint32_t kBHEnterCoverPayloadBytes = kBHEntryPayloadBytes + 4;
// Without an animation to time it the entry blends onto its target in this long.
inline constexpr float kBHEntryBlendSeconds = 0.5f;

struct BH_EntryStart {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  Kovan_Quaternion m_xTurn;  // the orientation as a unit quaternion (read only)
  uint32_t m_uEntrySet = 0;
};
// Only an exact start (or the padded enter-cover one) with finite numbers and an
// orientation that is a turn is read.
bool BH_EntryStart_Read(const uint8_t* payload, uint32_t size, BH_EntryStart* out);

// The angle from which `from` approaches the target, in the target's frame (0 along its
// axis 2, pi/2 along its axis 0), in [-pi, pi); mirrored gives pi - angle.
float BH_EntryMoves_ApproachAngle(const Kovan_Vector3& target, const Kovan_Matrix33& orientation,
                                  const Kovan_Vector3& from, bool mirrored);

// Made for the human move table (each registers with the controller, which owns it); null
// for an id that is not one of the seven.
Kovan_Move* BH_AiCoverMoves_Make(BH_MotionController* controller, uint32_t id);

// Entering cover and mounting a node: onto the target over the animation's length.
class BH_Move_Human_Entry : public BH_Move_Human {
 public:
  BH_Move_Human_Entry(BH_MotionController* controller, uint32_t moveId, const char* name);
  const char* GetName() const override { return m_pszName; }
  // The AI's moves start whenever it asks, a cutscene or not.
  bool CanAutoStart() const override { return true; }
  bool Start(const Kovan_ReceivedMessage* message) override;
  // The angle the entry set plays for (0 until an entry set is used).
  float GetEntryAngle() const { return m_fAngle; }
  bool UsesEntrySet() const { return m_bEntrySet; }

 protected:
  // The approach angle of this kind of entry; the start's target is already taken.
  virtual float ApproachAngle(const BH_EntryStart& start) const = 0;
  // Entering cover: starts from no animation and plays the payload's hash when the entry
  // set is missing; a mount keeps what it plays.
  virtual bool PlaysHashWithoutSet() const = 0;
  virtual void SetUpAnimation(Kovan_MoveAnimation& animation) const = 0;
  // Makes the entry set's animation for the angle the move's (the nearer of the pair
  // holding it: a stand-in for blending the two); the hash, 0 when no region holds it.
  uint32_t PlayForAngle(float angle);

 private:
  const char* m_pszName;
  BH_MoveRegionTable m_xRegions;
  float m_fAngle = 0.0f;
  uint32_t m_uPlaying = 0;  // the animation's hash (0 none)
  bool m_bEntrySet = false;
  Kovan_MovePositionBlend m_xPosition;
  Kovan_MoveOrientationBlend m_xOrientation;
};

class BH_Move_Human_EnterCover : public BH_Move_Human_Entry {
 public:
  explicit BH_Move_Human_EnterCover(BH_MotionController* controller);

 protected:
  float ApproachAngle(const BH_EntryStart& start) const override;
  bool PlaysHashWithoutSet() const override { return true; }
  void SetUpAnimation(Kovan_MoveAnimation& animation) const override;
};

class BH_Move_Human_MountGamescene : public BH_Move_Human_Entry {
 public:
  explicit BH_Move_Human_MountGamescene(BH_MotionController* controller);
  Kovan_Move* Update(float dt) override;

 protected:
  float ApproachAngle(const BH_EntryStart& start) const override;
  bool PlaysHashWithoutSet() const override { return false; }
  void SetUpAnimation(Kovan_MoveAnimation& animation) const override;

 private:
  // This character's last entry angle (each character keeps its own).
  mutable float m_fPreviousAngle = 0.0f;
  mutable bool m_bHasPrevious = false;
  float LimitTurn(float angle) const;
};

class BH_Move_Human_IntoPeekEmerge : public BH_Move_Human {
 public:
  explicit BH_Move_Human_IntoPeekEmerge(BH_MotionController* controller);
  const char* GetName() const override { return "BH_Move_Human_IntoPeekEmerge"; }
  bool CanAutoStart() const override { return true; }
  bool Start(const Kovan_ReceivedMessage* message) override;
  uint32_t GetPeekAnimation() const { return m_uPeek; }

 private:
  uint32_t m_uPeek = 0;
};

// Started only as IntoPeekEmerge's link: plays the peek that move was given.
class BH_Move_Human_PeekEmerge : public BH_Move_Human {
 public:
  explicit BH_Move_Human_PeekEmerge(BH_MotionController* controller);
  const char* GetName() const override { return "BH_Move_Human_PeekEmerge"; }
  bool CanAutoStart() const override { return true; }
  bool Start(const Kovan_ReceivedMessage* message) override;
};

// Stepping out and blind fire: the payload's animation with its root motion.
class BH_Move_Human_RootMotion : public BH_Move_Human {
 public:
  BH_Move_Human_RootMotion(BH_MotionController* controller, uint32_t moveId, const char* name, bool ownFades);
  const char* GetName() const override { return m_pszName; }
  bool CanAutoStart() const override { return true; }
  bool Start(const Kovan_ReceivedMessage* message) override;

 private:
  const char* m_pszName;
  bool m_bOwnFades;
};

class BH_Move_Human_ExitCover : public BH_Move_Human {
 public:
  explicit BH_Move_Human_ExitCover(BH_MotionController* controller);
  const char* GetName() const override { return "BH_Move_Human_ExitCover"; }
  bool CanAutoStart() const override { return true; }
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;

 private:
  Kovan_MoveOrientationBlend m_xOrientation;
};
