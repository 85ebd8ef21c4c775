#pragma once
// BH_Move_Human: the base of every human move. On the engine's move it adds an owned
// animation chosen by the owner's skeleton (primary or alternative hash), the game's
// flag word that other code reads from the current move, cutting the move short once
// its animation allows it and the stick is pushed, the stop and finish announcements of
// moves owned by this machine's AI, and the host-only announcement 0x80A9 of automatic
// starts.

#include <cstdint>
#include <memory>

#include "engine/anim/moves/Kovan_Move.h"

class BH_MotionController;
class BH_MoveOwner;

// BH_MoveFlags.
inline constexpr uint32_t kBHMoveBlocksActions = 0x1;
inline constexpr uint32_t kBHMoveOrientToAnimation = 0x2;
inline constexpr uint32_t kBHMoveHostStartMessage = 0x10;
inline constexpr uint32_t kBHMoveAimLockMask = 0xE0;
inline constexpr uint32_t kBHMoveAimLockForward = 0x20;
inline constexpr uint32_t kBHMoveRagdollOnDeath = 0x2000;
inline constexpr uint32_t kBHMoveCanCutShort = 0x40000;
inline constexpr uint32_t kBHMoveCutShortArmed = 0x80000;
inline constexpr uint32_t kBHMoveCutShortTriggered = 0x100000;
inline constexpr uint32_t kBHMoveHoldBody = 0x400000;
inline constexpr uint32_t kBHMoveRegionSet = 0x800000;
inline constexpr uint32_t kBHMoveSyncBodyOnRelease = 0x1000000;

// The animation event bit that arms cutting short.
inline constexpr uint32_t kBHMoveEventCutShort = 0x8000;
// The stick length from which an armed move is cut short.
inline constexpr float kBHMoveCutShortStick = 0.9f;
inline constexpr uint32_t kBHMoveAnimationPriority = 0x8000;

// Whether a stick is pushed far enough to cut a move short. The squared length is
// compared with the square of the float threshold, so exactly 0.9 passes.
bool BH_Move_IsStickPushed(float x, float y);

class BH_Move_Human : public Kovan_Move {
 public:
  BH_Move_Human(BH_MotionController* controller, uint32_t moveId);
  ~BH_Move_Human() override;

  bool IsFinished() const override;
  bool CanAutoStart() const override;
  bool Start(const Kovan_ReceivedMessage* message) override;
  Kovan_Move* Update(float dt) override;
  void End() override;
  void Finish() override;
  void SendStartMessage() override;
  void UpdateComponents(float dt) override;

  virtual bool IsBusy() const { return false; }
  virtual bool HandleMoveMessage(const Kovan_ReceivedMessage&) { return false; }
  virtual void PreUpdate(float) {}
  virtual uint32_t GetTargetId() const { return 999; }
  virtual int32_t GetVariant() const { return 0; }
  // The character camera's mode while this move is current; -1 keeps the camera's mode
  // (only the cover, ladder and rope moves name one).
  virtual int32_t GetCameraMode() const { return -1; }

  // Either hash non-zero gives the move an animation; both zero take it away.
  void SetAnimations(uint32_t primary, uint32_t alternative);
  void CutAnimationShort();

  uint32_t GetMoveFlags() const { return m_uMoveFlags; }
  void SetMoveFlags(uint32_t flags) { m_uMoveFlags = flags; }
  bool HasAnimationObject() const { return m_pxAnimationObject != nullptr; }
  uint32_t GetChosenAnimation() const { return m_uChosen; }

 protected:
  BH_MoveOwner* GetMoveOwner() const;
  // Makes the owned animation the one the owner's skeleton plays, in place of the one
  // playing (a move changing its animation while it runs); false when it cannot be made.
  bool ChooseAnimation();
  // For a move with nothing to play (no model to play it on): it finishes at once and hands
  // over to its linked move, so that whoever waits for its end goes on.
  Kovan_Move* FinishAtOnce();
  // Fade times and options of the owned animation (none without one).
  Kovan_MoveAnimation* GetAnimationObject() const { return m_pxAnimationObject.get(); }

  uint32_t m_uMoveFlags = kBHMoveSyncBodyOnRelease;

 private:
  void ReleaseOwnedAnimation();
  void AnnounceFromAgent(uint32_t id) const;
  bool PlacesCharacter() const { return PositionKind() == kKovanMovePositionBlendKind; }
  // A move that places the character makes its body kinematic, and hands it back at the
  // character's place when it stops.
  void AttachBody() const;
  void ReleaseBody() const;
  void BeforeStopping(uint32_t id);

  std::unique_ptr<Kovan_MoveAnimation> m_pxAnimationObject;
  uint32_t m_uPrimary = 0;
  uint32_t m_uAlternative = 0;
  uint32_t m_uChosen = 0;
};
