#pragma once
// The human moves that belong to no family: the probe a character answers item requests
// with (it never becomes current), the landing from a fall (cut short by the stick once
// its animation allows), and an animation played and optionally held.

#include <cstdint>

#include "game/characters/moves/BH_MoveHuman.h"

inline constexpr uint32_t kBHMoveProbe = 0xffb9cf88;
inline constexpr uint32_t kBHMoveLanding = 0xaf2a668d;
inline constexpr uint32_t kBHMovePlayAnimationHeld = 0x56d90ada;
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
