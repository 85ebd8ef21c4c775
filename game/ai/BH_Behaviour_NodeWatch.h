#pragma once
// BH_Behaviour_NodeWatch (type 3015): a soldier's stay at a gamescene node. He stands at
// the node, waits there on its exit condition when it asks for a wait, and reacts to
// what his perception memory reports: low alarms send him to investigate, weapons, alarms
// and enemies make him engage (with the line of speech the alarm calls for); otherwise he
// leaves by a link drawn uniformly among those whose next node is free. A node whose
// link does not resolve ends the scene (no link). The behaviours he hands over to when
// he investigates or engages (types 3011, 3000) are pushed on his agent; one his agent
// cannot make leaves him where he is (engaging, or a panic, is asked for again next
// frame; a refused investigation drops the alarm and he carries on). Soldiers of his
// zone within 5 m pass their alarm on: one aiming at the local player's character, or one
// told to act silently (posture bit 8), makes him engage that character; an alerted one
// makes him investigate (when it investigates itself) or engage. A marked spot of the
// level (a capsule of kind 0x1cac5928) in plain sight 1 to 10 m away is passed to his
// movement controller. His squad busy (a follow squad breaching) ends the watch.
//
// Parameters: a block of kind 1001 (the node block's fields). Record: version word (7),
// the behaviour record, node id, spare id, state, alarm level, alarm position, group id,
// group flag, previous node id, saved hold byte, investigation pushed, wait, sequence id,
// exit condition, timer; older versions end earlier.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_AIParamsBlocks.h"
#include "game/ai/BH_GamesceneChild.h"
#include "game/ai/BH_GamesceneNode.h"

class BH_AIAgent;
class BH_Human;
class BH_MotionController;


enum class BH_NodeWatchState : uint32_t {
  kIdle = 0,
  kContinue = 1,
  kWait = 2,
  kInvestigate = 3,
  kAlerted = 4,
  kEngage = 5,
  kHandOver = 6,
  kFinished = 7,
  kSpecial = 8
};

class BH_Behaviour_NodeWatch : public BH_GamesceneChild {
 public:
  explicit BH_Behaviour_NodeWatch(BH_AIAgent* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void SetParams(const void* parameters) override;
  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void PerFrameUpdate(float dt) override;
  void Reset() override;

  bool IsExitRequested() const override { return m_uChosenLink == kBHGamesceneNone; }
  bool HasChosenLink() const override { return true; }
  uint32_t GetChosenLink() override;
  float GetSpareTime() const override { return 0.0f; }
  bool AreExitConditionsMet(float dt);

  BH_NodeWatchState GetState() const { return m_eState; }
  int32_t GetAlarmLevel() const { return m_iAlarmLevel; }
  const Kovan_Vector3& GetAlarmPosition() const { return m_xAlarmPosition; }
  float GetTimer() const { return m_xStay.m_fTimer; }
  // The node group that listed his node when the watch started (999 none) and its flag.
  uint32_t GetGroupId() const { return m_uGroupId; }
  bool GetGroupFlag() const { return m_bGroupFlag; }

 private:
  BH_Human* OwnerHuman() const;
  void SwitchTo(BH_NodeWatchState state);
  void Leave(BH_NodeWatchState state);
  void Enter(BH_NodeWatchState state);
  void PickNextLink();
  void FaceNode();
  Kovan_Vector3 StimulusPosition(int32_t level) const;
  void EndIdleMove(uint32_t move);
  // The memory's alarm level; a new, higher (or forced) one is reacted to.
  int32_t CheckPerception(bool queryOnly, bool force);
  void React(int32_t level);
  // Controller flag bit 2 with the local player's character as target and forced target.
  void TargetLocalPlayer();
  // The alarm of the soldiers near him in his zone (not while he is alerted or engaging).
  void CheckNearbyAlarm();
  bool TakeNeighboursAlarm(BH_AIAgent& neighbour, const BH_Human& human);
  // A marked spot of the noticed kind 1 to 10 m away with nothing of the level between
  // sets the controller's flag bit 3 (while he is not reacting).
  void NoticeNearSpot();
  void Say(const char* category) const;
  void RequestIdleStance() const;
  // His client's motion controller (null without a client or its moves).
  BH_MotionController* ClientMoveController() const;
  bool HasClientMove() const;
  bool MayStopClientMove() const;
  // Ends the node's sequence and what his client plays.
  void StopMove();
  void StartShockMove();
  // Standing still with no move playing on his client.
  bool IsStandingStill() const;
  bool IsCalledAway() const;
  // Leaves the state he is in and ends the watch (state 7).
  void EndWatch();
  bool IsReacting() const;
  void FinishHandOver();
  void UpdateState(float dt);

  BH_AIAgent* m_pxAgent;
  uint32_t m_uNodeId = kBHGamesceneNone;
  uint32_t m_uSpareId = kBHGamesceneNone;
  uint32_t m_uChosenLink = kBHGamesceneNone;
  uint32_t m_uPreviousNode = kBHGamesceneNone;
  bool m_bSavedHold = false;
  bool m_bInvestigationPushed = false;
  BH_NodeWatchState m_eState = BH_NodeWatchState::kIdle;
  int32_t m_iAlarmLevel = 0;
  Kovan_Vector3 m_xAlarmPosition;
  uint32_t m_uGroupId = kBHGamesceneNone;
  bool m_bGroupFlag = false;
  BH_GamesceneStay m_xStay;
  bool m_bAlertedLatch = false;
  bool m_bShockMove = false;
};
