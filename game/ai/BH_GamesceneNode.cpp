/*
 * Runs an actor's stay at a gamescene node and settles the link he leaves by. SetParams fills the
 * stay, Start enters waiting or finished, and PerFrameUpdate tests the exit condition until it
 * holds or fails. While running, the state changes in SwitchToState, which keeps the finished flag
 * and the actor's sequence in step with it. Nodes and links are held as ids and looked up again at
 * each use, so a vanished one shows up as null.
 */
#include "game/ai/BH_GamesceneNode.h"

#include <algorithm>
#include <cstring>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "game/ai/BH_GamesceneActor.h"
#include "zell/params/Zell_BehaviourParams.h"

namespace {

constexpr uint32_t kNodeRecordVersion = 0;
constexpr uint16_t kMsgAnimationChange = kKovanMsgGamesceneScripted;

bool IsNodeLink(const Kovan_GamesceneNodeEntity& node, uint32_t link) {
  const std::vector<uint32_t>& links = node.GetLinks();
  return std::find(links.begin(), links.end(), link) != links.end();
}

bool IsLinkFree(const Kovan_GamesceneLinkEntity& link, const Kovan_GamesceneNodeEntity& next) {
  return link.IsActive() && !link.IsOccupied() && !next.IsOccupied() && next.GetActors().IsEmpty() && next.IsActive();
}

}  // namespace

// Works in two passes: the first checks and counts the links, the second walks to the wanted one.
// With three free links a draw of 7 gives 7 % 3 = 1, the second free link in list order.
BH_LinkChoice BH_Gamescene_ChooseFreeLink(const Kovan_GamesceneNodeEntity& node, uint32_t draw, uint32_t* link) {
  *link = kBHGamesceneNone;
  uint32_t free = 0;
  for (uint32_t id : node.GetLinks()) {
    const Kovan_GamesceneLinkEntity* entity = Kovan_GamesceneLinkTable().Find(id);
    const Kovan_GamesceneNodeEntity* next =
        entity != nullptr ? Kovan_GamesceneNodeTable().Find(entity->GetEndNode()) : nullptr;
    // One unresolved link spoils the whole choice, even if others are free. The second pass relies
    // on this when it dereferences without a check.
    if (next == nullptr) return BH_LinkChoice::kBroken;
    free += IsLinkFree(*entity, *next) ? 1 : 0;
  }
  // Must come before the modulo, which would otherwise divide by zero.
  if (free == 0) return BH_LinkChoice::kNoneFree;
  uint32_t wanted = draw % free;
  for (uint32_t id : node.GetLinks()) {
    const Kovan_GamesceneLinkEntity* entity = Kovan_GamesceneLinkTable().Find(id);
    if (!IsLinkFree(*entity, *Kovan_GamesceneNodeTable().Find(entity->GetEndNode()))) continue;
    if (wanted-- == 0) {
      *link = id;
      break;
    }
  }
  return BH_LinkChoice::kChosen;
}

// An unresolved link is passed over here, where BH_Gamescene_ChooseFreeLink would answer kBroken.
bool BH_Gamescene_HasLinkToFreeNode(const Kovan_GamesceneNodeEntity& node) {
  for (uint32_t id : node.GetLinks()) {
    const Kovan_GamesceneLinkEntity* link = Kovan_GamesceneLinkTable().Find(id);
    if (link != nullptr && link->IsActive() && BH_Gamescene_IsNodeFree(link->GetEndNode())) return true;
  }
  return false;
}

void BH_GamesceneStay::Take(const Zell_GS2NodeParams& block) {
  m_bWait = block.m_bWait;
  m_iSequenceId = static_cast<int32_t>(block.m_uSequenceId);
  m_iExitCondition = block.m_iExitCondition;
  // Drawn once here, whatever the exit condition; Start does not draw again.
  m_fTimer = Kovan_Random_FloatInRange(block.m_fMinimumTime, block.m_fMaximumTime);
}

// Counts the timer down by dt, so call it once a frame. `met` is written only when the result is
// true.
bool BH_GamesceneStay::CheckTimedOrSequence(float dt, const BH_GamesceneActor* actor, bool* met) {
  if (m_iExitCondition == kBHExitTimeout) {
    m_fTimer -= dt;
    *met = m_fTimer <= 0.0f;
    return true;
  }
  if (m_iExitCondition != kBHExitAnimsFinished) return false;
  *met = m_iSequenceId == -1 || (actor != nullptr && actor->IsSequenceDone(m_iSequenceId));
  return true;
}

bool BH_GamesceneStay::IsMet(float dt, const BH_GamesceneActor* actor, uint32_t nodeId) {
  bool met = false;
  if (CheckTimedOrSequence(dt, actor, &met)) return met;
  switch (m_iExitCondition) {
    case kBHExitNone:
      return false;
    case kBHExitNextNodeFree: {
      const Kovan_GamesceneNodeEntity* node = Kovan_GamesceneNodeTable().Find(nodeId);
      return node != nullptr && BH_Gamescene_HasLinkToFreeNode(*node);
    }
    default:
      return true;
  }
}

void BH_GamesceneNode::SetParams(const void* parameters) {
  const auto* block = static_cast<const Zell_BehaviourParams*>(parameters);
  if (block != nullptr && block->IsA(kZellParamsNode))
    m_xStay.Take(*static_cast<const Zell_GS2NodeParams*>(block));
}

bool BH_GamesceneNode::Start() {
  Zell_Behaviour::Start();
  SwitchToState(m_xStay.m_bWait ? State::kWaiting : State::kFinished);
  return true;
}

// Going through kUnset lets SwitchToState end the sequence of a wait or clear the finished flag.
// The failed flag stays as it is.
void BH_GamesceneNode::Stop() {
  SwitchToState(State::kUnset);
  m_uFlags &= ~kZellBehaviourActive;
}

// Leaves the old state before entering the new one, so the stop request for the old sequence
// precedes the request for the next.
void BH_GamesceneNode::SwitchToState(State state) {
  if (m_eState == State::kWaiting && m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  if (m_eState == State::kFinished) m_uFlags &= ~kZellBehaviourFinished;
  m_eState = state;
  if (state == State::kWaiting && m_pxActor != nullptr) {
    if (const Kovan_GamesceneNodeEntity* node = Kovan_GamesceneNodeTable().Find(m_pxActor->GetCurrentId())) {
      m_pxActor->SetOwnerOrientation(node->GetOrientationMatrix());
      m_pxActor->SetOwnerCollision((node->GetGamesceneFlags() & kBHNodeCollision) != 0);
    }
    m_pxActor->RequestSequence(m_xStay.m_iSequenceId);
    if (!InitialiseExitConditions()) {
      m_uFlags |= kZellBehaviourFailed;
      // The entry is overruled: a node whose exit condition cannot be set up ends at once, both
      // failed and finished.
      m_eState = State::kFinished;
    }
  }
  // Tests the member and not the parameter, so that a wait that failed on entry gets the finished
  // flag too.
  if (m_eState == State::kFinished) m_uFlags |= kZellBehaviourFinished;
}

// False fails the node. For the free-node exit it also picks a link in advance: the planned path
// first, then the actor's link queue.
bool BH_GamesceneNode::InitialiseExitConditions() {
  if (m_xStay.m_iExitCondition < kBHExitNone || m_xStay.m_iExitCondition > kBHExitNextNodeFree) return false;
  if (m_xStay.m_iExitCondition != kBHExitNextNodeFree) return true;
  const Kovan_GamesceneNodeEntity* node =
      m_pxActor != nullptr ? Kovan_GamesceneNodeTable().Find(m_pxActor->GetCurrentId()) : nullptr;
  if (node == nullptr) return false;
  m_uChosenLink = kBHGamesceneNone;
  std::vector<uint32_t>& path = m_pxActor->GetPlannedPath();
  if (!path.empty() && IsNodeLink(*node, path.front())) {
    m_uChosenLink = path.front();
    // The link is used up, so the path now begins with the one to take from the next node.
    path.erase(path.begin());
  } else {
    // A plan that does not continue from this node no longer fits and is dropped whole.
    path.clear();
  }
  // The first queued link that leaves this node wins; the queue itself is not changed. If none
  // matches, AreExitConditionsMet draws one later.
  for (uint32_t queued : m_pxActor->GetLinkQueue()) {
    if (m_uChosenLink != kBHGamesceneNone) break;
    if (IsNodeLink(*node, queued)) m_uChosenLink = queued;
  }
  return true;
}

void BH_GamesceneNode::PerFrameUpdate(float dt) {
  // GetSpareTime gives the whole dt only during this update, and 0 after it.
  m_fSpareTime = dt;
  if (!HasFlags(kZellBehaviourFailed) && !HasFlags(kZellBehaviourFinished) && m_eState == State::kWaiting &&
      AreExitConditionsMet(dt)) {
    SwitchToState(State::kFinished);
  }
  m_fSpareTime = 0.0f;
}

bool BH_GamesceneNode::AreExitConditionsMet(float dt) {
  bool met = false;
  if (m_xStay.CheckTimedOrSequence(dt, m_pxActor, &met)) return met;
  switch (m_xStay.m_iExitCondition) {
    case kBHExitNone:
      return false;
    case kBHExitNextNodeFree:
      // Once a link is set the actor waits for that one, even if another comes free sooner.
      if (m_uChosenLink != kBHGamesceneNone) return IsChosenLinkFree();
      if (!ChooseFreeLink()) {
        m_uFlags |= kZellBehaviourFailed;
        // True together with the failed flag makes PerFrameUpdate finish the node instead of
        // waiting on.
        return true;
      }
      // Still none when no link was free; the draw is then repeated next frame.
      return m_uChosenLink != kBHGamesceneNone;
    default:
      return true;
  }
}

// A link or end node that has gone also answers true, which ends the stay as failed with no chosen
// link.
bool BH_GamesceneNode::IsChosenLinkFree() {
  const Kovan_GamesceneLinkEntity* link = Kovan_GamesceneLinkTable().Find(m_uChosenLink);
  if (link == nullptr || Kovan_GamesceneNodeTable().Find(link->GetEndNode()) == nullptr) {
    m_uFlags |= kZellBehaviourFailed;
    m_uChosenLink = kBHGamesceneNone;
    return true;
  }
  return BH_Gamescene_IsNodeFree(link->GetEndNode());
}

// Stricter than BH_Gamescene_HasLinkToFreeNode in that the link must carry no actors. True with
// m_uChosenLink unchanged means that nothing is free yet.
bool BH_GamesceneNode::ChooseFreeLink() {
  const Kovan_GamesceneNodeEntity* node =
      m_pxActor != nullptr ? Kovan_GamesceneNodeTable().Find(m_pxActor->GetCurrentId()) : nullptr;
  if (node == nullptr) return false;
  std::vector<uint32_t> candidates;
  for (uint32_t id : node->GetLinks()) {
    const Kovan_GamesceneLinkEntity* link = Kovan_GamesceneLinkTable().Find(id);
    if (link == nullptr || Kovan_GamesceneNodeTable().Find(link->GetEndNode()) == nullptr) return false;
    if (link->GetActors().IsEmpty() && BH_Gamescene_IsNodeFree(link->GetEndNode())) candidates.push_back(id);
  }
  if (!candidates.empty()) m_uChosenLink = candidates[Kovan_Random_Global().Next() % candidates.size()];
  return true;
}

// The new sequence id lies in payload bytes 4 to 7, hence the minimum length of 8. It also becomes
// the sequence whose end kBHExitAnimsFinished waits for. A shorter message changes nothing but
// still counts as handled.
bool BH_GamesceneNode::HandleMessage(const Kovan_Message* message) {
  if (message->m_uId != kMsgAnimationChange) return false;
  if (message->m_pPayload != nullptr && message->m_uLength >= 8) {
    std::memcpy(&m_xStay.m_iSequenceId, message->m_pPayload + 4, sizeof(m_xStay.m_iSequenceId));
    if (m_pxActor != nullptr) m_pxActor->RequestSequence(m_xStay.m_iSequenceId);
  }
  return true;
}

// Load reads the fields in this same order; change both together, along with the version.
void BH_GamesceneNode::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kNodeRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteInt32(static_cast<int32_t>(m_eState))
      .WriteBool(m_xStay.m_bWait)
      .WriteInt32(m_xStay.m_iSequenceId);
  stream.WriteInt32(m_xStay.m_iExitCondition).WriteFloat(m_xStay.m_fTimer).WriteUInt32(m_uChosenLink);
}

void BH_GamesceneNode::Load(Kovan_Stream& stream) {
  // Preset to a value that does not match, so a read that leaves it untouched is not taken for the
  // current version.
  uint32_t version = 1;
  stream.ReadUInt32(version);
  Zell_Behaviour::Load(stream);
  if (version != kNodeRecordVersion) return;
  int32_t state = 0;
  stream.ReadInt32(state).ReadBool(m_xStay.m_bWait).ReadInt32(m_xStay.m_iSequenceId);
  stream.ReadInt32(m_xStay.m_iExitCondition).ReadFloat(m_xStay.m_fTimer).ReadUInt32(m_uChosenLink);
  // The range is checked before the cast, so a bad number never becomes a State.
  if (stream.IsInError() || state < 0 || state > static_cast<int32_t>(State::kFinished)) {
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  // Set directly, because SwitchToState would request the sequence and set up the exit condition
  // afresh, losing the restored link.
  m_eState = static_cast<State>(state);
}
