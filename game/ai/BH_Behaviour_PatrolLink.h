#pragma once
// BH_Behaviour_PatrolLink (type 3025): a soldier out of combat walking one gamescene link
// to its target node, aware on the way. Each frame his perception's reaction code is
// acted on when it rises above the last one acted on (a noise: investigate, 3011; shots,
// a body, damage or an enemy seen: combat, 3000, with the local player as target for the
// last three); a code back at 0 resumes the walk. A panic request hands him to the panic
// behaviour and an incapacitated character waits for the incapacitated one.
//
// Two movement modes come from the block (kind 1002): 0 carries him along the link's
// path at the speed of his animation's root motion (more than ten frames in a row
// without it fail the link), 1 walks him from point to point of the link through his
// movement controller and a navigate child (3001): a link of n points starts at point 2
// when n exceeds 2 (else 1) and its last point is n - 2. Arriving at the last point where
// his next node holds him, he mounts the node with the 60-byte mount move and waits for
// it to start (164 naming it, from this machine only).
//
// Record: version word (2), state, animation set, next path event, missed frames,
// distance, ground offset, target node, point count, current point, link, gait, mode,
// stop at end, saved body interest, reserved flag, last reaction code, investigating,
// then the behaviour record. A record that ends early is refused (failed flag) and logged.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_GamesceneChild.h"

class BH_AIAgent_Human;
class BH_Human;
class Kovan_GamesceneLinkEntity;

inline constexpr uint32_t kBHMoveMountGamescene = 0x8D47F47D;
inline constexpr uint32_t kBHMountMoveBytes = 60;
inline constexpr uint32_t kBHPatrolMissedFramesAllowed = 10;

enum class BH_PatrolState : int32_t {
  kIdle = 0,
  kResume = 1,
  kMoving = 2,
  kInvestigate = 3,
  kPanicPending = 4,
  kIncapacitated = 5,
  kShock = 6,
  kCombat = 7,
  kMounting = 8,
  kDone = 9
};

// The mount move's payload: the move's hash, flags and a word of 0, the node's position
// at 8, the orientation's nine floats (row by row) at 20, the variant at 56.
void BH_PatrolLink_WriteMountMove(const Kovan_Vector3& nodePosition, const Kovan_Matrix33& orientation,
                                  int32_t variant, uint8_t (&payload)[kBHMountMoveBytes]);

class BH_Behaviour_PatrolLink : public BH_GamesceneChild {
 public:
  explicit BH_Behaviour_PatrolLink(BH_AIAgent_Human* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void SetParams(const void* parameters) override;
  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void PerFrameUpdate(float dt) override;

  bool HasChosenLink() const override { return true; }
  uint32_t GetChosenLink() override { return m_uTargetNode; }

  BH_PatrolState GetState() const { return m_eState; }
  uint32_t GetPointIndex() const { return m_uPointIndex; }
  uint32_t GetPointCount() const { return m_uPointCount; }
  int32_t GetLastReaction() const { return m_iLastReaction; }
  uint32_t GetMissedFrames() const { return m_uMissedFrames; }
  int32_t GetMountMovesSent() const { return m_iMountMoves; }
  // 164 messages refused because another machine sent them or they were short.
  static uint32_t GetRefusedMessages();

 private:
  BH_Human* Owner() const;
  const Kovan_GamesceneLinkEntity* Link() const;
  Kovan_Vector3 CurrentPoint() const;
  bool IsLastPoint() const { return m_uPointCount == m_uPointIndex + 2; }
  void SwitchToState(BH_PatrolState state);
  void LeaveState(BH_PatrolState next);
  void EnterState();
  void StopForReaction();
  int32_t React(bool force);
  void ResumeWalking();
  bool IsStandingStill() const;
  void UpdateAnimated(float dt);
  void UpdateFree();
  void SendMountMove();
  void PushWhenStill(int32_t type);

  BH_AIAgent_Human* m_pxAgent;
  BH_PatrolState m_eState = BH_PatrolState::kIdle;
  bool m_bSavedBodyInterest = false;
  bool m_bInvestigating = false;
  uint32_t m_uAnimationSet = 0xFFFFFFFFu;
  uint32_t m_uNextEvent = 0;
  uint32_t m_uMissedFrames = 0;
  float m_fDistance = 0.0f;
  float m_fGroundOffset = 0.0f;
  uint32_t m_uTargetNode = kBHGamesceneNone;
  uint32_t m_uPointCount = 0;
  uint32_t m_uPointIndex = 0;
  uint32_t m_uLinkId = kBHGamesceneNone;
  int32_t m_iGait = 0;
  int32_t m_iMode = 0;
  bool m_bStopAtEnd = true;
  bool m_bReserved = false;
  bool m_bRetarget = false;
  bool m_bKeepIndex = false;
  int32_t m_iLastReaction = 0;
  bool m_bResumeAfterLoad = false;
  int32_t m_iMountMoves = 0;
};
