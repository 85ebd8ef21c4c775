/*
 * Moves a character through a graph of stances and drives the client's skin to match. A request
 * stores a path; each Update takes at most one step of it, if the present stance may be left, and
 * then hands the stance's animation set to the owner. SetStance drops the path and changes at
 * once. Entering a stance leaves a blend time and a flag, which the next skin update uses up. A
 * move holds the graph in its own stance until the end message clears the pending move.
 */
#include "game/characters/BH_StanceGraph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_Template.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "game/characters/BH_ActorClient.h"

namespace {

constexpr float kDirectBlend = 0.2f;
constexpr float kEdgelessBlend = 0.05f;
constexpr float kStillSetBlend = 0.5f;
constexpr float kDefaultMoveBlendOut = 0.3f;
// Above any real path cost, so nothing is pruned until the target has been reached once.
constexpr float kNoCostYet = 1e30f;
constexpr int32_t kNoParent = -1;
constexpr uint8_t kOpen = 0x1;
constexpr uint8_t kClosed = 0x2;

struct ScratchEntry {
  int32_t m_iParent = kNoParent;
  float m_fCost = 0.0f;
  uint8_t m_uState = 0;
};

// Shared by every graph's search; guarded against overlapping and off-thread use.
struct SearchScratch {
  ScratchEntry m_axEntries[kBHMostStances];
  bool m_bBusy = false;
  std::thread::id m_xThread = std::this_thread::get_id();
  uint32_t m_uSearches = 0;
};
SearchScratch g_xScratch;

// Marks the scratch busy for one search and releases it on each way out of FindPath. GetEdge and
// GetStanceCount run while it is held, so their overrides must not start a search.
class ScratchUse {
 public:
  ScratchUse() {
    assert(!g_xScratch.m_bBusy && std::this_thread::get_id() == g_xScratch.m_xThread);
    g_xScratch.m_bBusy = true;
    ++g_xScratch.m_uSearches;
  }
  ~ScratchUse() { g_xScratch.m_bBusy = false; }
  ScratchUse(const ScratchUse&) = delete;
  ScratchUse& operator=(const ScratchUse&) = delete;
};

// Lowest means the lowest stance number, not the lowest cost. FindPath allows for that by opening
// a stance again when a cheaper way to it turns up.
int32_t LowestOpen(const ScratchEntry* entries, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if ((entries[i].m_uState & kOpen) != 0) return static_cast<int32_t>(i);
  }
  return kNoParent;
}

}  // namespace

const char* BH_StanceGraph::GetStanceName(uint32_t stance) {
  static const char* const kNames[] = {"Dead", "InMove", "InGamescene", "Idle"};
  return stance <= kBHStanceIdle ? kNames[stance] : nullptr;
}

uint32_t BH_StanceGraph::GetSearchCount() { return g_xScratch.m_uSearches; }

BH_StanceGraph::BH_StanceGraph(BH_StanceOwner* owner) : m_pxOwner(owner) {}

bool BH_StanceGraph::HandleMessage(uint32_t id, const uint8_t* payload, uint32_t size) {
  if (id != kKovanMsgMovesEnded) return false;
  if (payload == nullptr || size == 0 || m_uCurrent != kBHStanceInMove) return true;
  // With a path requested during the move, only the pending move is cleared: CanLeaveStance then
  // lets the next Update take the first step, and the stance after the move is skipped.
  if (!HasPendingPath()) SetStance(m_uStanceAfterMove);
  m_uPendingMove = 0;
  return true;
}

void BH_StanceGraph::RaiseBlend(float seconds, bool announce) {
  // The graph keeps the longest blend since the last skin update, while the owner gets each value
  // as it comes: 0.2 followed by 0.05 leaves 0.2 here.
  m_fBlendTime = std::max(m_fBlendTime, seconds);
  m_pxOwner->SetPostureBlend(seconds, announce);
}

void BH_StanceGraph::TakeFacing() {
  const Kovan_Vector3 facing = m_pxOwner->GetLocalFacing();
  // Zero faces along z and the angle grows towards x, so a facing of (-1, 0, 0) gives minus a
  // quarter turn, stored as three quarters.
  float angle = std::atan2(facing.x, facing.z);
  if (angle < 0.0f) angle += 2.0f * std::numbers::pi_v<float>;
  // A tiny negative angle plus a full turn can round to the full turn itself; folding it to 0
  // keeps the angle below that.
  m_fFacingAngle = angle >= 2.0f * std::numbers::pi_v<float> ? 0.0f : angle;
}

void BH_StanceGraph::EnterStance(uint32_t stance) {
  TakeFacing();
  if (const BH_StanceAnimation* set = GetStanceAnimation(stance))
    m_pxOwner->SetCollisionBox(set->GetPostureAnimation());
  // Update calls this while m_uCurrent is still the old stance, so the edge being taken is found.
  // SetStance has already stored the new one, so the lookup asks for an edge from the stance to
  // itself and, where there is none, the short edgeless blend applies.
  if (const BH_StanceEdge* edge = GetEdge(m_uCurrent, stance)) {
    const BH_StanceAnimation* from = GetStanceAnimation(m_uCurrent);
    // Leaving a set with neither locomotion nor regions takes 0.5 seconds, even over an edge whose
    // own blend is 0.
    const bool stillSet = from != nullptr && from->GetRandomLocomotion() == 0 && from->GetRegionCount() == 0;
    m_uFlags = edge->m_bLocal ? (m_uFlags & ~kBHStanceBlendWithoutAnimation)
                              : (m_uFlags | kBHStanceBlendWithoutAnimation);
    RaiseBlend(stillSet ? kStillSetBlend : edge->m_fBlendTime, !edge->m_bLocal);
  } else {
    m_uFlags |= kBHStanceBlendWithoutAnimation;
    RaiseBlend(kEdgelessBlend, true);
  }
  if (stance == kBHStanceInGamescene) {
    m_uFlags &= ~kBHStanceMayLeaveGamescene;
    m_pxOwner->SetTurnToAim(true);
  }
}

// The client's skin takes the stance's set once a frame; a set the stance was entered with
// comes in once over the blend, and later frames carry it on. Once a move has been playing
// longer than it takes to fade out, the skin already shows the stance that follows it,
// its region players held until the move is over.
int32_t BH_StanceGraph::UpdateStance(uint32_t stance) {
  // Returning here keeps the flags and the blend time, so a blend raised without a skin is still
  // there once it has one.
  if (!m_pxOwner->HasClientSkin()) return 0;
  const bool inMove = stance == kBHStanceInMove || stance == kBHStanceInGamescene;
  if (inMove && !m_pxOwner->HasClientMoves()) {
    SetStance(kBHStanceDead);
    return 0;
  }
  const bool leaving = inMove && IsLeavingMove();
  if (!leaving) m_uFlags &= ~kBHStanceLeavingMove;
  if (TracksFacing(stance)) TakeFacing();
  if (const BH_StanceAnimation* set = GetStanceAnimation(leaving ? m_uStanceAfterMove : stance)) {
    m_pxOwner->AimClientWith(*set, IsSettledStance(stance), m_fFacingAngle, m_fBlendTime,
                             (m_uFlags & kBHStanceBlendWithoutAnimation) == 0);
    m_pxOwner->FollowClientMovement();
    m_pxOwner->PlayClientRegions(!leaving);
  }
  if (!HasPendingPath() && IsSettledStance(stance)) {
    m_pxOwner->LoopClientRegions(true);
    if (!leaving) m_pxOwner->PlayClientRegions(true);
  } else if (HasPendingPath() && !CanLeaveStance()) {
    m_pxOwner->LoopClientRegions(false);
  }
  // The blend has been handed over, so both are cleared; otherwise the next frame would bring the
  // same set in again.
  m_uFlags &= ~kBHStanceBlendWithoutAnimation;
  m_fBlendTime = 0.0f;
  return 0;
}

bool BH_StanceGraph::IsLeavingMove() {
  const float blendOut = m_pxOwner->GetClientMoveBlendOut();
  // Without a fade of its own a move gets 0.3 seconds: at 0.25 it still holds, at 0.35 it is
  // leaving.
  if (m_fTimeInStance <= (blendOut > 0.0f ? blendOut : kDefaultMoveBlendOut)) return false;
  // The first frame of leaving brings the next set in anew; later ones carry it on.
  m_fBlendTime = 0.0f;
  m_uFlags = (m_uFlags & kBHStanceLeavingMove) == 0 ? m_uFlags | kBHStanceBlendWithoutAnimation
                                                     : m_uFlags & ~kBHStanceBlendWithoutAnimation;
  m_uFlags |= kBHStanceLeavingMove;
  return true;
}

bool BH_StanceGraph::ExitStance(uint32_t stance) {
  if (stance == kBHStanceInGamescene) m_pxOwner->SetTurnToAim(false);
  return true;
}

bool BH_StanceGraph::CanLeaveStance() const {
  switch (m_uCurrent) {
    // No path step leaves dead. A request for Idle still gets out where the graph has no edge from
    // dead, because the failed search falls back to SetStance.
    case kBHStanceDead:
      return false;
    case kBHStanceInMove:
      return m_uPendingMove == 0;
    case kBHStanceInGamescene:
      return (m_uFlags & kBHStanceMayLeaveGamescene) != 0;
    default:
      break;
  }
  if (GetStanceAnimation(m_uCurrent) == nullptr || !HasPendingPath()) return true;
  const BH_StanceEdge* edge = GetEdge(m_uCurrent, m_auPath[m_uPathStep]);
  return edge == nullptr || !edge->m_bWait || m_pxOwner->IsSkinAnimationFinished();
}

void BH_StanceGraph::SetStance(uint32_t stance) {
  // The old stance is left before m_uCurrent changes and the new one entered after. CanLeaveStance
  // is not asked, so this also breaks off a stance that a path would have to wait for.
  ExitStance(m_uCurrent);
  ClearPath();
  m_uCurrent = stance;
  m_fTimeInStance = 0.0f;
  EnterStance(stance);
}

uint32_t BH_StanceGraph::GetTargetStance() const {
  return HasPendingPath() ? m_auPath[m_uPathLength - 1] : m_uCurrent;
}

void BH_StanceGraph::RequestStance(uint32_t stance) {
  // Repeating a request keeps the path and its progress, so callers may ask each frame without
  // causing a search.
  if (stance == GetTargetStance()) return;
  ClearPath();
  if (stance == m_uCurrent) return;
  // These three stances need no edge: the path is a single step and its blend is raised at once,
  // but the step itself still waits for CanLeaveStance.
  if (stance < kBHStanceIdle) {
    m_auPath[0] = stance;
    m_uPathLength = 1;
    m_uFlags |= kBHStanceBlendWithoutAnimation;
    RaiseBlend(kDirectBlend, true);
    return;
  }
  if (!FindPath(m_uCurrent, stance, m_auPath, &m_uPathLength)) SetStance(stance);
}

int32_t BH_StanceGraph::Update(float dt) {
  m_fTimeInStance += dt;
  if (HasPendingPath() && CanLeaveStance() && ExitStance(m_uCurrent)) {
    const uint32_t next = m_auPath[m_uPathStep];
    EnterStance(next);
    m_uCurrent = next;
    m_fTimeInStance = 0.0f;
    ++m_uPathStep;
  }
  return UpdateStance(m_uCurrent);
}

bool BH_StanceGraph::FindPath(uint32_t from, uint32_t to, uint32_t (&path)[kBHMostPathSteps],
                              uint32_t* length) const {
  *length = 0;
  if (from >= kBHMostStances || to >= kBHMostStances) return false;
  const ScratchUse use;
  ScratchEntry* entries = g_xScratch.m_axEntries;
  std::fill(entries, entries + kBHMostStances, ScratchEntry{});
  const uint32_t count = std::min(GetStanceCount(), kBHMostStances);
  bool reached[kBHMostStances] = {};
  // Cleared entries cost 0, so without these flags a free edge would seem no better than a stance
  // not reached yet and be skipped.
  reached[from] = true;
  float best = kNoCostYet;
  for (int32_t current = static_cast<int32_t>(from); current != kNoParent;) {
    for (uint32_t i = 0; i < count; ++i) {
      const BH_StanceEdge* edge = GetEdge(static_cast<uint32_t>(current), i);
      if (edge == nullptr) continue;
      const float cost = edge->m_fCost + entries[current].m_fCost;
      if (reached[i] && cost >= entries[i].m_fCost) continue;
      reached[i] = true;
      entries[i].m_fCost = cost;
      entries[i].m_iParent = current;
      entries[i].m_uState = i == to ? kClosed : kOpen;
      if (i == to) best = cost;
    }
    entries[current].m_uState = kClosed;
    current = LowestOpen(entries, count);
    // With edge costs of 0 or more, a stance dearer than the best way found cannot improve it and
    // is closed without being expanded.
    while (current != kNoParent && entries[current].m_fCost > best) {
      entries[current].m_uState = kClosed;
      current = LowestOpen(entries, count);
    }
  }
  // Also the answer when from and to are the same, since the start has no parent.
  if (entries[to].m_iParent == kNoParent) return false;
  uint32_t reversed[kBHMostPathSteps];
  uint32_t steps = 0;
  for (int32_t at = static_cast<int32_t>(to); at != static_cast<int32_t>(from); at = entries[at].m_iParent) {
    if (steps == kBHMostPathSteps) return false;
    reversed[steps++] = static_cast<uint32_t>(at);
  }
  // The parents lead back from the target, so the steps are turned round: from 3 to 16 over the
  // cover edges, 16 and 23 become 23 and 16.
  for (uint32_t i = 0; i < steps; ++i) path[i] = reversed[steps - 1 - i];
  *length = steps;
  return true;
}

const Kovan_Animation_Hierarchy* BH_StanceOwner::GetClientModel() const {
  const BH_ActorClient* client = BH_ClientActor_Find(GetGuid());
  const Kovan_Animation_HierarchyInstance* model = client != nullptr ? client->GetAnimatedInstance() : nullptr;
  return model != nullptr ? model->GetHierarchy() : nullptr;
}

float BH_StanceGraph::GetPathDistance(uint32_t from, uint32_t to) const {
  uint32_t path[kBHMostPathSteps];
  uint32_t length = 0;
  if (!FindPath(from, to, path, &length)) return 0.0f;
  const Kovan_Animation_Hierarchy* model = m_pxOwner->GetClientModel();
  float distance = 0.0f;
  for (uint32_t i = 0; i < length; ++i) {
    const BH_StanceAnimation* set = GetStanceAnimation(path[i]);
    if (set == nullptr) continue;
    // The animation carries a model of another size as far as it plays faster or slower.
    const Kovan_Animation_Template* locomotion =
        model != nullptr ? Kovan_Animation_GetRegistry().FindTemplate(set->GetRandomLocomotion()) : nullptr;
    distance += set->GetRootTravel() * (locomotion != nullptr ? locomotion->GetHierarchyScale(model) : 1.0f);
  }
  return distance;
}

void BH_StanceGraph::StartMove(const uint8_t* payload, uint32_t size, uint32_t stanceAfterMove) {
  Kovan_MoveMessage move;
  if (!Kovan_MoveMessage::Decode(payload, size, &move)) return;
  m_uPendingMove = move.m_uMove;
  // The payload is copied whole and only its head rewritten, so the move's own data behind it
  // travels unchanged. The client object gets the message with the echo off, the network the same
  // one with it on.
  std::vector<uint8_t> message(payload, payload + size);
  uint8_t head[kKovanMovePayloadBytes];
  move.SetEcho(false);
  move.Encode(head);
  std::copy(head, head + kKovanMovePayloadBytes, message.begin());
  if (!m_pxOwner->StartClientMove(message.data(), size)) {
    m_uPendingMove = 0;
    return;
  }
  move.SetEcho(true);
  move.Encode(head);
  std::copy(head, head + kKovanMovePayloadBytes, message.begin());
  const uint32_t guid = m_pxOwner->GetGuid();
  Kovan_Move_SendMessage(kKovanMsgStartMove, guid, guid, message.data(), size);
  // SetStance touches neither this nor the pending move, so both last until the end message uses
  // them.
  m_uStanceAfterMove = stanceAfterMove;
  SetStance(kBHStanceInMove);
}
