#pragma once
// BH_GamesceneNode (type 7): what an actor does at a gamescene node: it turns to the
// node, plays the node's sequence and waits until the exit condition holds (never, a
// timeout drawn between the node's two times, the end of the sequence, or a link whose
// next node is free). A node without a wait finishes as it starts, so the actor moves on
// in the same frame. While it waits its body collides with other bodies as the node's
// collision flag (gamescene flag bit 0, set by default) says.
//
// Record: version word (0), the behaviour record, state, wait, sequence id, exit
// condition, timer, chosen link. Other versions read nothing more.

#include <cstdint>

#include "game/ai/BH_GamesceneChild.h"

inline constexpr int32_t kBHBehaviourGamesceneNode = 7;
inline constexpr uint32_t kBHNodeCollision = 1u << 0;

enum BH_GamesceneExitCondition : int32_t {
  kBHExitNone = 0,
  kBHExitTimeout = 1,
  kBHExitAnimsFinished = 2,
  kBHExitNextNodeFree = 3
};

class Kovan_GamesceneNodeEntity;
class Zell_GS2NodeParams;

// What a draw among a node's free links gives: one chosen, none free, or a link or node
// that does not resolve. A free link is active and unblocked and leads to an active,
// unblocked node nobody occupies.
enum class BH_LinkChoice { kChosen, kNoneFree, kBroken };
// The link taken for the draw (its value modulo the count of free links).
BH_LinkChoice BH_Gamescene_ChooseFreeLink(const Kovan_GamesceneNodeEntity& node, uint32_t draw, uint32_t* link);
// Whether any active link of the node leads to a free node.
bool BH_Gamescene_HasLinkToFreeNode(const Kovan_GamesceneNodeEntity& node);

// How an actor stays at a node, from the node block: the timer is drawn between the
// block's two times.
struct BH_GamesceneStay {
  void Take(const Zell_GS2NodeParams& block);
  // Whether the condition is the timeout or the sequence's end (`met` then says whether
  // it holds); false for the others, which each node child answers itself.
  bool CheckTimedOrSequence(float dt, const BH_GamesceneActor* actor, bool* met);
  // Whether the exit condition holds for a stay at the node: never, the timeout, the
  // sequence's end, a link to a free node (false without the node), or at once.
  bool IsMet(float dt, const BH_GamesceneActor* actor, uint32_t nodeId);

  bool m_bWait = false;
  int32_t m_iSequenceId = -1;
  int32_t m_iExitCondition = kBHExitNone;
  float m_fTimer = 0.0f;
};

class BH_GamesceneNode : public BH_GamesceneChild {
 public:
  explicit BH_GamesceneNode(Zell_Agent* agent) : BH_GamesceneChild(kBHBehaviourGamesceneNode, agent) {}

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void SetParams(const void* parameters) override;
  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void PerFrameUpdate(float dt) override;

  bool HasChosenLink() const override { return m_xStay.m_iExitCondition == kBHExitNextNodeFree; }
  uint32_t GetChosenLink() override { return m_uChosenLink; }
  float GetSpareTime() const override { return m_fSpareTime; }

  float GetTimer() const { return m_xStay.m_fTimer; }

 private:
  enum class State : int32_t { kUnset = 0, kWaiting = 1, kFinished = 2 };

  void SwitchToState(State state);
  bool InitialiseExitConditions();
  bool AreExitConditionsMet(float dt);
  bool IsChosenLinkFree();
  // False when a link or its target node is missing.
  bool ChooseFreeLink();

  State m_eState = State::kUnset;
  BH_GamesceneStay m_xStay;
  uint32_t m_uChosenLink = kBHGamesceneNone;
  float m_fSpareTime = 0.0f;
};
