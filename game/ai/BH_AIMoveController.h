#pragma once
// BH_AIMoveController: the soldier's movement blackboard. Behaviours write what the
// character should do (a move target and gait, where to face, whom to shoot, which cover
// point they hold or were ordered to) and the agent's movement, its senses and the other
// behaviours read it back; nothing in it acts by itself except the attack token, whose
// holders are counted across every controller (at most the agent's maximum attackers take
// one at a time, which the behaviours check against the count).
//
// The controller's contents are not saved: its record is one word (0), read and ignored.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;
class Zell_Agent;

inline constexpr uint32_t kBHControllerNone = 999;
inline constexpr float kBHControllerArrivalRadius = 0.75f;
inline constexpr int32_t kBHControllerVisitedCapacity = 2;

// Request flags (m_uFlags) the agent's controller messages and the behaviours set.
inline constexpr uint32_t kBHControllerHoldFire = 1u << 0;
// The same bit of the mode message's flag word: the soldier sees only what is close.
inline constexpr uint32_t kBHControllerRestrictedVision = 1u << 0;
inline constexpr uint32_t kBHControllerModeBit = 1u << 1;
inline constexpr uint32_t kBHControllerHasTarget = 1u << 2;
inline constexpr uint32_t kBHControllerObjectNear = 1u << 3;
inline constexpr uint32_t kBHControllerSpecial = 1u << 4;
inline constexpr uint32_t kBHControllerShock = 1u << 11;

class BH_AIMoveController {
 public:
  explicit BH_AIMoveController(Zell_Agent* owner = nullptr) : m_pxOwner(owner) {}
  // Gives a held attack token back.
  ~BH_AIMoveController();
  BH_AIMoveController(const BH_AIMoveController&) = delete;
  BH_AIMoveController& operator=(const BH_AIMoveController&) = delete;

  // Back to the defaults (for the same owner), giving a held token back first.
  void Reset();
  void Load(Kovan_Stream& stream);
  void Save(Kovan_Stream& stream) const;

  // Move target set, not arrived.
  void SetMoveTarget(const Kovan_Vector3& point);
  // All three face points.
  void SetFacePosition(const Kovan_Vector3& point);
  void SetTargetId(uint32_t id) { m_uTarget = id; }
  bool HasAttackToken() const { return m_bAttackToken; }
  // Taking it while not holding it counts one more holder; giving it back while holding
  // it one fewer (never below 0).
  void SetAttackToken(bool on);
  // At most two cover points are listed; a third is ignored.
  void AddVisited(uint32_t id);
  bool IsVisited(uint32_t id) const;
  void ClearVisited();
  // The ordered cover point becomes the previous one; answers that old value.
  uint32_t SetCoverPoint(uint32_t id);

  Zell_Agent* GetOwner() const { return m_pxOwner; }

  bool m_bMoveTargetSet = false;
  bool m_bBlocked = false;
  bool m_bArrived = false;
  // Whether the navigate behaviour's arrival test measured from the look-ahead point.
  bool m_bLookAheadReference = true;
  bool m_bFaceTargetSet = false;
  bool m_bReloading = false;
  bool m_bWalk = false;
  bool m_bStopRequest = false;
  bool m_bMeasureAlongRoute = false;
  bool m_bCrouch = false;
  bool m_bInCover = false;
  bool m_bOwnPositionReference = false;
  float m_fArrivalRadius = kBHControllerArrivalRadius;
  Kovan_Vector3 m_xMoveTarget;
  Kovan_Vector3 m_axFacePoints[3];
  int32_t m_iGait = 0;
  // 1 with plain move targets, 0 while a cover point is reserved.
  bool m_bMoveOption = false;
  // The navigate behaviour neither replans nor steers while it is set.
  bool m_bNavigationHold = false;
  bool m_bHoldFire = false;
  uint32_t m_uOrderedCoverPoint = kBHControllerNone;
  uint32_t m_uAvoidCoverPoint = kBHControllerNone;
  uint32_t m_uPreviousCoverPoint = kBHControllerNone;
  bool m_bFireNow = false;
  bool m_bShootingPresent = false;
  bool m_bFollowingRoute = false;
  // Whom the behaviours shoot at and the perception focuses on (999 none).
  uint32_t m_uTarget = kBHControllerNone;
  bool m_bOutOfAmmunition = false;
  bool m_bReloadRequest = false;
  bool m_bMagazineLow = false;
  bool m_bLineOfSight = false;
  bool m_bBodyInterest = false;
  bool m_bCombatLink = false;
  // The character the vision sensor always considers.
  uint32_t m_uTrackId = kBHControllerNone;
  bool m_bStopOnArrival = true;
  bool m_bBlindFire = false;
  bool m_bLeftCover = false;
  bool m_bEnemyClose = false;
  uint32_t m_uExternalCoverPoint = kBHControllerNone;
  bool m_bChooseCover = false;
  uint32_t m_uChosenCoverPoint = kBHControllerNone;
  uint32_t m_auVisited[kBHControllerVisitedCapacity] = {kBHControllerNone, kBHControllerNone};
  int32_t m_iVisitedCount = 0;
  bool m_bBurstInProgress = false;
  bool m_bSightLost = false;
  uint32_t m_uCoverOrderFlags = 0;
  uint32_t m_uFlags = 0;

  // The node watch's hand-over of the body: hold, waiting at the node, resume after.
  bool m_bHold = false;
  bool m_bWaiting = false;
  bool m_bResume = false;
  uint32_t m_uForcedTarget = kBHControllerNone;
  // The mode, the engaged and interrupted bytes are the combat behaviours' to set; the
  // human agent reads them for its accuracy.
  int32_t m_iMode = 0;
  bool m_bModeChanged = false;
  bool m_bEngaged = false;
  bool m_bInterrupted = false;
  bool m_bWeaponEvent = false;
  // The turn rate factor: the agent turns at this times half a turn a second.
  float m_fAimSpeed = 1.0f;
  // How far the soldier is with what he was ordered to do (the order record's states).
  int32_t m_iMoveState = 0;
  // Aim at where the target was perceived rather than where it is; the aim has come to
  // rest on what it was turned to.
  bool m_bUseRememberedPosition = false;
  bool m_bAimSettled = false;

 private:
  Zell_Agent* m_pxOwner;
  bool m_bAttackToken = false;
};

// How many controllers hold the attack token now.
int32_t BH_AIMoveController_GetAttackTokenCount();
