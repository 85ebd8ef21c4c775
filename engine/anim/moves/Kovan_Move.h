#pragma once
// Kovan_Move: a named piece of behaviour of one mover (step into cover, climb, idle)
// that plays an animation and drives a position and an orientation blend. Its
// controller owns it, runs it while it is current, and hands over to linked moves.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/anim/moves/Kovan_MoveComponents.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"

class Kovan_MotionController;

inline constexpr uint32_t kKovanMoveHandOver = 1u << 1;
inline constexpr uint32_t kKovanMoveKeepIk = 1u << 2;
inline constexpr uint32_t kKovanMoveHold = 1u << 3;
inline constexpr uint32_t kKovanMoveNoStartMessage = 1u << 6;
inline constexpr uint32_t kKovanMoveQuiet = 1u << 7;
inline constexpr uint32_t kKovanMoveNoFinishMessage = 1u << 8;
inline constexpr uint32_t kKovanMoveOrientationKindShift = 9;
inline constexpr uint32_t kKovanMovePositionKindShift = 13;
inline constexpr uint32_t kKovanMovePositionVelocity = 1;
inline constexpr uint32_t kKovanMovePositionBlendKind = 2;

class Kovan_Move {
 public:
  Kovan_Move(Kovan_MotionController* controller, uint32_t nameHash);
  virtual ~Kovan_Move();
  Kovan_Move(const Kovan_Move&) = delete;
  Kovan_Move& operator=(const Kovan_Move&) = delete;

  virtual bool IsFinished() const;
  virtual bool CanBeInterruptedBy(uint32_t) const { return true; }
  virtual const char* GetName() const { return "<UNKNOWN MOVE>"; }
  virtual void DetachComponents();
  virtual bool CanAutoStart() const { return true; }
  // The received 161 that starts the move, or null for a local start.
  virtual bool Start(const Kovan_ReceivedMessage* message);
  // The move that is current next: this one, another, or null.
  virtual Kovan_Move* Update(float dt);
  virtual void OnNotify() {}
  virtual void End();
  virtual void Finish();
  virtual void SendStartMessage();
  virtual void BeginComponents();
  virtual void UpdateComponents(float dt);
  virtual bool UpdatePositionBlend(float dt, Kovan_Vector3* position);
  virtual bool UpdateOrientationBlend(float dt, Kovan_Quaternion* orientation);
  virtual bool ComputeVelocity(float dt, Kovan_Vector3* velocity);
  virtual bool UpdateAnimation(float dt);
  virtual void OnAnimationDone();
  virtual void OnOrientationDone();
  virtual void OnPositionDone();

  void AttachOrientationBlend(Kovan_MoveOrientationBlend* blend);
  void AttachPositionBlend(Kovan_MovePositionBlend* blend);
  // Links the animation; with `turnAxis`, the axis its root turns about (zero if none).
  void SetAnimation(Kovan_MoveAnimation* animation, Kovan_Vector3* turnAxis);
  bool AddLinkedMove(uint32_t nameHash);
  // Several links at once, only while the move has none (a table is applied once);
  // hashes the controller does not know are skipped.
  void AddLinkedMoves(std::initializer_list<const Kovan_Move*> moves);
  void AddLinkedMovesByHash(std::initializer_list<uint32_t> nameHashes);
  void ClearLinkedMoves() { m_apxLinked.clear(); }
  Kovan_Move* FindAutoStartLinkedMove() const;
  bool IsComponentReady(const Kovan_MoveBlend* component) const;

  // The animation's player this frame: the event flags it crossed, its normalised time
  // (0 without one), whether it is running.
  uint32_t GetAnimationEventFlags() const;
  float GetAnimationTime() const;
  bool IsAnimationRunning() const;

  uint32_t GetNameHash() const { return m_uNameHash; }
  uint32_t PositionKind() const { return (m_uFlags >> kKovanMovePositionKindShift) & 0xFu; }
  Kovan_MotionController* GetController() const { return m_pxController; }
  Kovan_MoveAnimation* GetAnimation() const { return m_pxAnimation; }
  Kovan_MovePositionBlend* GetPositionBlend() const { return m_pxPositionBlend; }
  Kovan_MoveOrientationBlend* GetOrientationBlend() const { return m_pxOrientationBlend; }

  uint32_t m_uFlags = 0;
  float m_fStuckTimeout = 0.0f;
  float m_fStuckDistanceSquared = 1e-6f;

 protected:
  // Sends 161, 162 or 163 {hash, echo} to the owner.
  void SendMoveMessage(uint32_t id) const;

  Kovan_MotionController* m_pxController;
  uint32_t m_uNameHash;
  // Linked moves in ascending hash order, the order the hand-over search walks.
  std::vector<Kovan_Move*> m_apxLinked;
  Kovan_Move* m_pxPrevious = nullptr;
  Kovan_MoveAnimation* m_pxAnimation = nullptr;
  Kovan_MovePositionBlend* m_pxPositionBlend = nullptr;
  Kovan_MoveOrientationBlend* m_pxOrientationBlend = nullptr;
  float m_fStuckTimer = 0.0f;
};
