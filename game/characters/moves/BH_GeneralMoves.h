#pragma once
// The human moves that belong to no family: the probe a character answers item requests
// with (it never becomes current), the landing from a fall (cut short by the stick once
// its animation allows), an animation played and optionally held, and the characters'
// attachment to another entity.

#include <cstdint>

#include "game/characters/moves/BH_MoveHuman.h"

inline constexpr uint32_t kBHMoveProbe = 0xffb9cf88;
inline constexpr uint32_t kBHMoveLanding = 0xaf2a668d;
inline constexpr uint32_t kBHMovePlayAnimationHeld = 0x56d90ada;
inline constexpr uint32_t kBHMoveAttached = 0x686b8afe;
// The attachment's start payload: the move message, the entity's guid, the offset from
// the entity (3 floats) and its turn (x, y, z, w), both in the entity's frame.
inline constexpr uint32_t kBHAttachedPayloadBytes = 40;
// The landing's start payload: the move message, then the primary and alternative hash.
inline constexpr uint32_t kBHLandingPayloadBytes = 16;
// The held animation's: the landing's, then the hold flag word (bit 0).
inline constexpr uint32_t kBHHeldAnimationPayloadBytes = 20;
// The landing's aim-lock event: while it is raised the animation drives the aim.
inline constexpr uint32_t kBHMoveEventAimLock = 0x800000;

class BH_Move_Human_Probe : public BH_Move_Human {
 public:
  explicit BH_Move_Human_Probe(BH_MotionController* controller);
  const char* GetName() const override { return "BH_Move_Human_Probe"; }
  bool CanAutoStart() const override { return false; }
  bool Start(const Kovan_ReceivedMessage*) override { return false; }

 private:
  Kovan_MoveOrientationBlend m_xOrientation;
  Kovan_MovePositionBlend m_xPosition;
};

// A move that plays the two animations its start payload names.
class BH_Move_Human_PayloadAnimation : public BH_Move_Human {
 public:
  using BH_Move_Human::BH_Move_Human;
  bool Start(const Kovan_ReceivedMessage* message) override;

 protected:
  // Reads the payload past the move message; false refuses the start.
  virtual bool TakePayload(const uint8_t* payload, uint32_t size);
};

class BH_Move_Human_Landing : public BH_Move_Human_PayloadAnimation {
 public:
  explicit BH_Move_Human_Landing(BH_MotionController* controller);
  const char* GetName() const override { return "BH_Move_Human_Landing"; }
  Kovan_Move* Update(float dt) override;

 protected:
  bool TakePayload(const uint8_t* payload, uint32_t size) override;
};

class BH_Move_Human_PlayAnimationHeld : public BH_Move_Human_PayloadAnimation {
 public:
  explicit BH_Move_Human_PlayAnimationHeld(BH_MotionController* controller);
  const char* GetName() const override { return "BH_Move_Human_PlayAnimationHeld"; }

 protected:
  bool TakePayload(const uint8_t* payload, uint32_t size) override;
};

// Keeps the character at an offset from another entity's client object while that object
// lives: every update places the character by the entity's transform; the move ends once
// the entity has no health left (the attachment is dropped) or is gone.
class BH_Move_Human_Attached : public BH_Move_Human {
 public:
  explicit BH_Move_Human_Attached(BH_MotionController* controller);
  const char* GetName() const override { return "BH_Move_Human_Attached"; }
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;
  bool IsFinished() const override;
  uint32_t GetTargetId() const override { return m_uAttached; }
  // The offset placed by the entity's transform; false without the entity.
  bool GetAttachedTransform(Kovan_Vector3* position, Kovan_Quaternion* orientation) const;

 private:
  uint32_t m_uAttached = 999;
  Kovan_Vector3 m_xOffset;
  Kovan_Quaternion m_xTurn;
};
