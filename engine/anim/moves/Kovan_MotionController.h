#pragma once
// Kovan_MotionController: one mover's moves. It keeps the mover's position, velocity and
// orientation and the current animation's root-motion history, runs one current move
// at a time, switches on request, and applies the move messages 161 and 162.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/moves/Kovan_Move.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/containers/Kovan_TreeMap.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_MotionController;

// With deferred updates on (the game turns them on when a level starts), a controller's
// Update only queues it; RunBatchedUpdates runs the queue once, in ascending owner guid.
void Kovan_MotionController_SetDeferredUpdates(bool on);
void Kovan_MotionController_RunBatchedUpdates(float dt);

// What a controller needs of the entity it moves (the world layer's client entity).
class Kovan_MoveOwner {
 public:
  virtual ~Kovan_MoveOwner() = default;
  virtual uint32_t GetGuid() const = 0;
  virtual Kovan_Vector3 GetPosition() const = 0;
  virtual Kovan_Matrix33 GetOrientation() const = 0;
  virtual Kovan_Vector3 GetVelocity() const = 0;
  virtual Kovan_Animation_HierarchyInstance* GetInstance() const = 0;
  virtual bool CanRunMoves() const { return false; }
};

// The root of the animation at four moments: start, previous update, now, end.
struct Kovan_RootHistory {
  Kovan_Vector3 m_axPosition[4];
  Kovan_Quaternion m_axOrientation[4];
};
enum Kovan_RootMoment : int32_t { kKovanRootStart = 0, kKovanRootPrevious = 1, kKovanRootNow = 2, kKovanRootEnd = 3 };

class Kovan_MotionController {
 public:
  explicit Kovan_MotionController(Kovan_MoveOwner* owner);
  virtual ~Kovan_MotionController();
  Kovan_MotionController(const Kovan_MotionController&) = delete;
  Kovan_MotionController& operator=(const Kovan_MotionController&) = delete;

  // One frame of the current move (dt: the frame's game time).
  virtual void Update(float dt);
  virtual void NotifyCurrentMove();
  // True when the message was a move message this controller answers.
  virtual bool HandleMessage(const Kovan_ReceivedMessage& message);
  virtual void StopMoveQuietly();
  virtual bool IsPlayerEntity(uint32_t guid) const = 0;
  virtual bool IsLocalPlayerEntity(uint32_t guid) const = 0;
  virtual void OnMoveChanged(uint32_t moveHash);

  // Takes ownership (the move's constructor calls it); a second move of the same hash
  // is refused and stays its creator's to delete.
  bool RegisterMove(Kovan_Move* move);
  Kovan_Move* FindMove(uint32_t nameHash);
  void AddDefaultMove(Kovan_Move* move) { m_apxDefaults.insert(m_apxDefaults.begin(), move); }
  bool StartMove(Kovan_Move* move, const Kovan_ReceivedMessage* message);
  bool StopCurrentMove(bool force, bool quiet);

  // Mover state.
  void SetPosition(const Kovan_Vector3& position);
  void SetOrientation(const Kovan_Quaternion& orientation);
  void SetPositionWithVelocity(float dt, const Kovan_Vector3& position, bool world);
  void IntegrateVelocity(float dt, const Kovan_Vector3& velocity, bool world);
  void RotateBy(float dt, const Kovan_Vector3& axis, float rate);
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Vector3& GetPreviousPosition() const { return m_xPreviousPosition; }
  const Kovan_Vector3& GetVelocity() const { return m_xVelocity; }
  const Kovan_Quaternion& GetOrientation() const { return m_xOrientation; }
  // The mover takes the owner's placement (position and velocity, or orientation).
  void TakeOwnerPosition();
  void TakeOwnerOrientation();

  Kovan_Move* GetCurrentMove() const { return m_pxCurrent; }
  Kovan_MoveOwner* GetOwner() const { return m_pxOwner; }
  uint32_t GetOwnerGuid() const { return m_uOwnerGuid; }
  bool HasAuthority() const { return m_bAuthority; }
  Kovan_RootHistory& RootHistory() { return m_xHistory; }
  // Whether this machine controls the entity (its player, or the server for others).
  bool ControlsEntity(uint32_t guid) const;

 protected:
  // 161 and 162 apply only from the server or from the machine controlling the owner,
  // with the owner as their source.
  bool FromAllowedSender(const Kovan_ReceivedMessage& message) const;

  bool m_bAuthority = false;

 private:
  // The current move ended with its quiet flag set for the call.
  void EndQuietly(Kovan_Move* move);
  void ApplyStart(const Kovan_ReceivedMessage& message, const Kovan_MoveMessage& payload);

  struct PendingMessage {
    Kovan_ReceivedMessage m_xMessage;
    std::vector<uint8_t> m_auPayload;
  };

  Kovan_MoveOwner* m_pxOwner;
  uint32_t m_uOwnerGuid;
  Kovan_TreeMap<Kovan_Move*> m_xMoves;  // owned
  std::vector<Kovan_Move*> m_apxDefaults;
  Kovan_Move* m_pxCurrent = nullptr;
  bool m_bHasPending = false;
  PendingMessage m_xPending;
  Kovan_Vector3 m_xPosition, m_xVelocity, m_xPreviousPosition;
  Kovan_Quaternion m_xOrientation, m_xPreviousOrientation;
  Kovan_RootHistory m_xHistory;
  uint32_t m_uSequenceHash = 0;
  bool m_bInLoop = false;
};
