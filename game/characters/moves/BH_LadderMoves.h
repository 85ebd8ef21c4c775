#pragma once
// The moves that put a human on a ladder or a fast rope, move it along and take it off
// again. The server's ladder steps (BH_HumanLadder) start them on the client twin; each
// plays one animation whose root motion moves the character, its body held kinematic
// meanwhile, except that getting on places the character exactly at the ladder and
// getting off puts it back on the ladder's line. Every one of them starts at any time,
// also in a cutscene: the server decides when a human climbs.
//
// The climbing moves alternate the lead hand, which picks the next step's animation;
// BH_Move_ClimbLadder steps by the climb stick between its two still poses by itself.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/moves/BH_MoveHuman.h"

class BH_HumanClient;

inline constexpr uint32_t kBHMoveDismountLadderTop = 0x5ddc4cc2;
inline constexpr uint32_t kBHMoveDismountLadderBottom = 0x88d4bb9e;
inline constexpr uint32_t kBHMoveClimbLadderUp = 0x5ac797ac;
inline constexpr uint32_t kBHMoveClimbLadderDown = 0xc738ad73;
inline constexpr uint32_t kBHMoveSlideDownLadder = 0x2987f8ef;
inline constexpr uint32_t kBHMoveLadderStill = 0xb51f0d00;
inline constexpr uint32_t kBHMoveClimbLadder = 0xa322de63;
inline constexpr uint32_t kBHMoveClimbRopeDown = 0xc32da203;
inline constexpr uint32_t kBHMoveDismountRopeBottom = 0x414f9cae;
// The message a rope mount sends its own human as the hands take the rope.
inline constexpr uint16_t kBHMsgRopeTaken = 0x80CE;
// The animation event of the rope mount that sends it.
inline constexpr uint32_t kBHEventRopeTaken = 0x1000000;
// The request-word bit asking the next restore to reset the secondary-motion rig.
inline constexpr uint32_t kBHRequestRigReset = 1u << 17;
// Where getting on places the character: off the bottom along the ladder's facing, back
// from the top, and out from a rope's top (and below it).
inline constexpr float kBHLadderBottomStandOff = 1.31f;
inline constexpr float kBHLadderTopStandBack = 0.554f;
inline constexpr float kBHRopeStandOff = 0.1375f;
inline constexpr float kBHRopeTopDrop = 1.2f;
// The climb stick's dead zone: exactly 0.1 climbs nowhere.
inline constexpr float kBHClimbDeadZone = 0.1f;

// What distinguishes one ladder or rope move from another.
struct BH_LadderMoveRow {
  const char* m_pszName;
  uint32_t m_uId;
  // Lead hand set, and clear (the same for moves that do not follow the hand).
  uint32_t m_uAnimationLead;
  uint32_t m_uAnimationOther;
  bool m_bPersistent;
  bool m_bPlacesCharacter;    // the animation's root motion moves it (else only turns)
  bool m_bNotSelf;            // interrupted by anything but itself
  bool m_bKeepPlayer;         // the animation's player stays once it has played
  float m_fFadeIn;
  float m_fFadeOut;
  bool m_bTogglesLeadHand;    // a step of the hand-over-hand climb
  bool m_bSyncBodyOnRelease;  // hands the body back at the character's place
};

class BH_Move_Ladder : public BH_Move_Human {
 public:
  BH_Move_Ladder(BH_MotionController* controller, const BH_LadderMoveRow& row);

  const char* GetName() const override { return m_xRow.m_pszName; }
  bool CanBeInterruptedBy(uint32_t id) const override;
  bool CanAutoStart() const override { return true; }
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;
  void Finish() override;

 protected:
  // The climbing human (null for an owner that is not one: nothing is placed then).
  BH_HumanClient* Human() const;
  bool IsPlayerControlled() const;
  // The animation by the human's lead hand.
  uint32_t AnimationForHand() const;
  // Puts the character's body and its controller at `at`, facing along `facing`.
  void PlaceAt(const Kovan_Vector3& at, const Kovan_Vector3& facing) const;
  // The body onto the vertical line through `on`, its height kept.
  void BodyOntoLine(const Kovan_Vector3& on) const;
  // The body, and the character with it when the player controls it, faces along `facing`.
  void FaceBodyAlong(const Kovan_Vector3& facing) const;
  // Below the ladder's bottom end (world y grows downward) the body and the controller
  // are held at its height.
  void KeepBodyAboveBottom() const;
  void KeepControllerAboveBottom();
  // The climb is over: the ladder state is 0 and the human's weapon back in its hand.
  void LeaveLadder() const;

 private:
  const BH_LadderMoveRow& m_xRow;
};

// TP_Ladder_TopOn: onto a ladder from its top, turning to face the ladder as the
// animation turns it and moving only toward or away from the ladder meanwhile.
class BH_Move_Ladder_TopOn : public BH_Move_Ladder {
 public:
  explicit BH_Move_Ladder_TopOn(BH_MotionController* controller);
  bool Start(const Kovan_ReceivedMessage* message) override;
  void UpdateComponents(float dt) override;
  void Finish() override;
  // The clearance height above the top step the mount plays to (its only animation
  // fits every clearance); the camera keeps its mode.
  float GetClearanceHeight() const { return -0.5f; }

 private:
  float m_fFacingDot = 0.0f;
};

class BH_Move_Ladder_MountBottom : public BH_Move_Ladder {
 public:
  explicit BH_Move_Ladder_MountBottom(BH_MotionController* controller);
  bool Start(const Kovan_ReceivedMessage* message) override;
  void Finish() override;
};

class BH_Move_Rope_MountTop : public BH_Move_Ladder {
 public:
  explicit BH_Move_Rope_MountTop(BH_MotionController* controller);
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;
  void Finish() override;
  float GetClearanceHeight() const { return 0.0f; }
};

// Down the rope, and off its bottom: never below the rope's bottom end.
class BH_Move_Rope_ClimbDown : public BH_Move_Ladder {
 public:
  explicit BH_Move_Rope_ClimbDown(BH_MotionController* controller);
  void UpdateComponents(float dt) override;
};

class BH_Move_Rope_DismountBottom : public BH_Move_Ladder {
 public:
  explicit BH_Move_Rope_DismountBottom(BH_MotionController* controller);
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;
  void UpdateComponents(float dt) override;
  void Finish() override;
};

// Off the ladder at either end: the climb is over once the animation is.
class BH_Move_Ladder_Dismount : public BH_Move_Ladder {
 public:
  BH_Move_Ladder_Dismount(BH_MotionController* controller, const BH_LadderMoveRow& row);
  void Finish() override;
};

// BH_Move_ClimbLadder: holding on and stepping by the climb stick. States: 0 and 1 the
// two still poses (by the lead hand), 3 and 4 the steps up and down from pose 0 to 1, 2
// and 5 the steps up and down from pose 1 back to 0. A step plays to its end before the
// stick is read again.
class BH_Move_ClimbLadder : public BH_Move_Ladder {
 public:
  explicit BH_Move_ClimbLadder(BH_MotionController* controller);
  bool Start(const Kovan_ReceivedMessage* message) override;
  void UpdateComponents(float dt) override;
  uint32_t GetState() const { return m_uState; }
  // The state the stick leads to from `state`, given whether its step has played out.
  static uint32_t NextState(uint32_t state, float input, bool stepEnds);
  // Each state's animation.
  static uint32_t AnimationOf(uint32_t state);

 private:
  bool StepEnds(float dt) const;
  void PlayState(uint32_t state);

  uint32_t m_uState = 0;
};

// Made for the human move table (each registers with the controller, which owns it).
Kovan_Move* BH_LadderMoves_Make(BH_MotionController* controller, uint32_t id);
