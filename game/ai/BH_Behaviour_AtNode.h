#pragma once
// BH_Behaviour_AtNode (type 3014): a soldier held at a gamescene node. He stands there
// facing the node's direction, plays its animation set, chats now and then and waits on
// its exit condition; then he leaves by a link drawn uniformly among those that are
// active and unblocked and lead to an active, unblocked node nobody occupies. While he
// waits, a known threat makes him alert (a startled shock move first, two times in three,
// never twice running), starts his shooting child (3002) and turns him to it, unless his
// block tells him to ignore threats; a panic request hands him to the panic behaviour
// (3024) once he stands still; an incapacitated character waits for the incapacitated
// behaviour (3017) and ends.
//
// Messages: 100 (leave the node) from this machine only; 0x801C (a node order, 8 bytes,
// the node in the second word) only from this machine, the host's own senders. A remote
// or short one is refused and counted.
//
// Parameters: a block of kind 1000. Record: version word (4), the behaviour record, node
// id, saved body interest, state, a reserved word and point, stop at node, animation set,
// exit condition, wait timer, use stance 11, ignore threats, saved restricted vision, set
// alert level, alert level; older versions end earlier. A record that ends early is
// refused (failed flag) and logged.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_GamesceneChild.h"
#include "game/ai/BH_GamesceneNode.h"

class BH_AIAgent_Human;
class BH_Human;

enum class BH_AtNodeState : int32_t {
  kNew = 0,
  kWaiting = 1,
  kPanicPending = 2,
  kIncapacitated = 3,
  kShock = 4,
  kAlert = 5,
  kDone = 6
};

class BH_Behaviour_AtNode : public BH_GamesceneChild {
 public:
  explicit BH_Behaviour_AtNode(BH_AIAgent_Human* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void SetParams(const void* parameters) override;
  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void PerFrameUpdate(float dt) override;
  void Reset() override;

  bool HasChosenLink() const override {
    return !(HasFlags(kZellBehaviourFinished) && m_uChosenLink == kBHGamesceneNone);
  }
  uint32_t GetChosenLink() override;

  bool IsExitConditionMet(float dt);
  bool IsExitConditionBelowNextNodeFree() const { return m_xStay.m_iExitCondition < kBHExitNextNodeFree; }
  void ChooseLink();

  BH_AtNodeState GetState() const { return m_eState; }
  uint32_t GetNodeId() const { return m_uNodeId; }
  uint32_t GetLink() const { return m_uChosenLink; }
  bool IsShocked() const { return m_bShocked; }
  // Node orders (0x801C) taken, for the soldier's character (999 none).
  uint32_t GetAssignedNode() const { return m_uAssignedNode; }
  // Messages 100 and 0x801C refused (remote or short), by every at-node behaviour.
  static uint32_t GetRefusedMessages();

 private:
  BH_Human* Owner() const;
  void SwitchToState(BH_AtNodeState state);
  void LeaveState();
  void CommonLeave();
  void EnterState();
  void EnterWaiting();
  void EnterAlert();
  void FaceNode();
  void UpdateWaiting(float dt);
  void UpdateAlert(float dt);
  void UpdatePanicPending();
  bool HasThreat() const;
  bool IsStandingStill() const;
  void RequestStance(uint32_t stance) const;
  void StartShooting();

  BH_AIAgent_Human* m_pxAgent;
  uint32_t m_uNodeId = kBHGamesceneNone;
  uint32_t m_uChosenLink = kBHGamesceneNone;
  uint32_t m_uAssignedNode = kBHGamesceneNone;
  bool m_bSavedBodyInterest = false;
  BH_AtNodeState m_eState = BH_AtNodeState::kNew;
  int32_t m_iReservedWord = 0;
  Kovan_Vector3 m_xReservedPoint;
  BH_GamesceneStay m_xStay;
  bool m_bUseStance11 = false;
  bool m_bIgnoreThreats = false;
  bool m_bSavedRestrictedVision = false;
  bool m_bSetAlertLevel = false;
  int32_t m_iAlertLevel = 0;
  bool m_bShocked = false;
  bool m_bShockMoveActive = false;
};
