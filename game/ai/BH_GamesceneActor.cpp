/*
 * Moves one agent's actor through a scene as a state machine, with an attractor to approach, nodes
 * to act at and links between them. Entering a state registers the owner with that entity and
 * builds child behaviours from its parameter block; leaving it unregisters him and destroys them.
 * Each update reads a child's flags to decide whether to move on, while messages can steer,
 * teleport or end the scene. One id field names the attractor, node or link, depending on the
 * state. Sequence requests are only noted when made and are published by a separate step.
 */
#include "game/ai/BH_GamesceneActor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/queries/Kovan_Physics_ShapeSweep.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "engine/world_types/Kovan_AttractorEntity.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_Behaviour_MoveTo.h"
#include "game/ai/BH_GamescenePath.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_StreamLimits.h"
#include "zell/anim/Zell_AnimTemplates.h"
#include "zell/params/Zell_BehaviourParams.h"

namespace {

constexpr uint32_t kOldestVersion = 4;
constexpr uint32_t kChildInTreeVersion = 6;
constexpr uint32_t kTeleportVersion = 5;
constexpr float kShortestSweptMoveSquared = 1e-6f;
// A swept move that stops farther than this (squared) short of its target is refused.
constexpr float kSweepArrivalSquared = 1e-6f;
// A move farther than this (squared) from the last one turns the body toward it.
constexpr float kFacingStepSquared = 0.5f;
constexpr float kLookDistance = 10.0f;
// The mover's guid takes bytes 8 to 11, so a length of 12 covers both fields that are read.
constexpr uint32_t kMoveStartBytes = 12;
constexpr uint32_t kMoveStartBitsAt = 6;
constexpr uint8_t kMoveStartBits = 0x3;
constexpr uint32_t kMoveStartMoverAt = 8;

// Borrowed, not owned: the installed source must outlive its use here. Null means that nobody has
// root motion, and both queries then answer false.
const BH_GamesceneRootMotion* g_pxRootMotion = nullptr;

// Whether the body's box, swept through the level's collision from where it stands by the
// motion, gets there: the scene may not walk its actor through a wall.
bool ArrivesThroughEnvironment(const Kovan_Physics_Object& object, const Kovan_Vector3& motion) {
  const Kovan_Physics_RigidBody* body = object.GetBody();
  if (body == nullptr) return true;
  Kovan_OrientedBox shape = body->AsOrientedBox();
  // The box's centre becomes the start of the sweep and is then cleared, so the position is not
  // counted twice.
  const Kovan_Vector4 start = shape.centre;
  shape.centre = {};
  Kovan_Physics_SweepOptions options;
  options.singleMove = true;
  options.environment = true;
  Kovan_Physics_SweepRequest request;
  request.Init(start, {motion.x, motion.y, motion.z, 0.0f}, shape, kKovanSweepShapeBox, object.GetExcludeFaceFlags(),
               options, 0, 0);
  request.SetIgnoredBody(object.GetBodyIndex());
  Kovan_Physics_SweepResult result;
  const Kovan_Vector3 moved = result.Perform(request).m_xMoved.XYZ();
  return (motion - moved).LengthSquared() <= kSweepArrivalSquared;
}

Kovan_GamesceneNodeEntity* FindNode(uint32_t id) { return Kovan_GamesceneNodeTable().Find(id); }
Kovan_GamesceneLinkEntity* FindLink(uint32_t id) { return Kovan_GamesceneLinkTable().Find(id); }

bool HasLink(const Kovan_GamesceneNodeEntity& node, uint32_t link) {
  const std::vector<uint32_t>& links = node.GetLinks();
  return std::find(links.begin(), links.end(), link) != links.end();
}

// Reads the payload as 32-bit words. A missing or short payload gives kBHGamesceneNone: word 1
// needs 8 bytes, so a 4-byte payload has a word 0 and no word 1.
uint32_t PayloadWord(const Kovan_Message& message, uint32_t index) {
  uint32_t word = kBHGamesceneNone;
  if (message.m_pPayload != nullptr && message.m_uLength >= 4 * (index + 1))
    std::memcpy(&word, message.m_pPayload + 4 * index, sizeof(word));
  return word;
}

void WriteIds(Kovan_Stream& stream, const auto& ids) {
  stream.WriteUInt32(static_cast<uint32_t>(ids.size()));
  for (uint32_t id : ids) stream.WriteUInt32(id);
}

// False (nothing kept) when the count does not fit in the record.
template <typename List>
bool ReadIds(Kovan_Stream& stream, List* ids) {
  ids->clear();
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (!BH_Stream_HasRoomFor(stream, count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = kBHGamesceneNone;
    stream.ReadUInt32(id);
    ids->push_back(id);
  }
  // After a read error the list may hold some ids already, so it must not be used when this is
  // false.
  return !stream.IsInError();
}

}  // namespace

void BH_Gamescene_SetRootMotion(const BH_GamesceneRootMotion* source) { g_pxRootMotion = source; }

const BH_GamesceneRootMotion* BH_Gamescene_GetRootMotion() { return g_pxRootMotion; }

bool BH_Gamescene_GetRootLinearMotion(uint32_t ownerId, Kovan_Vector3* velocity) {
  return g_pxRootMotion != nullptr && g_pxRootMotion->GetLinearVelocity(ownerId, velocity);
}

bool BH_Gamescene_IsLinkUsable(uint32_t linkId) {
  const Kovan_GamesceneLinkEntity* link = FindLink(linkId);
  return link != nullptr && link->IsActive();
}

// A node is free when nobody stands on it and nobody is on a link that ends there. An unknown id
// counts as not free. The incoming links are found by going through the whole link table, since
// the node lists only its outgoing ones.
bool BH_Gamescene_IsNodeFree(uint32_t nodeId) {
  const Kovan_GamesceneNodeEntity* node = FindNode(nodeId);
  if (node == nullptr || !node->GetActors().IsEmpty()) return false;
  bool incoming = false;
  Kovan_GamesceneLinkTable().ForEach([&](const Kovan_GamesceneLinkEntity& link) {
    if (link.GetEndNode() == nodeId && !link.GetActors().IsEmpty()) incoming = true;
  });
  return !incoming;
}

BH_GamesceneActor::BH_GamesceneActor(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourGamesceneActor, agent), m_pxAgent(agent) {}

// The children point back at this actor as they stop: they go while it is whole.
BH_GamesceneActor::~BH_GamesceneActor() { DestroyChildren(); }

BH_Actor* BH_GamesceneActor::Owner() const { return BH_ServerActor_Find(m_pxAgent->GetOwnerId()); }

// Every child this behaviour makes is a gamescene child.
BH_GamesceneChild* BH_GamesceneActor::Child() const {
  return static_cast<BH_GamesceneChild*>(GetFirstChild());
}

bool BH_GamesceneActor::Start() {
  Zell_Behaviour::Start();
  BeginOwnerControl();
  return true;
}

void BH_GamesceneActor::Stop() {
  // Exit runs before the state and the id change, because it needs both to find the entity that
  // still lists the owner. Entering the finished state handles a sequence request still open.
  // After that the body goes back to character motion and collides again.
  ExitState(m_eState);
  m_eState = BH_GamesceneState::kFinished;
  EnterState(BH_GamesceneState::kFinished, kBHGamesceneNone);
  EndOwnerControl();
  SetOwnerCollision(true);
  m_uFlags &= ~kZellBehaviourActive;
  m_uCurrentId = kBHGamesceneNone;
}

// A move of the owner's own (161, or 0x80A9 naming the owner with both start bits set)
// takes him out of the scene.
bool BH_GamesceneActor::IsOwnMoveStart(const Kovan_Message& message) const {
  if (message.m_uId != kBHMsgMoveStart && message.m_uId != kBHMsgMoveStartEcho) return false;
  if (message.m_pPayload == nullptr || message.m_uLength < kMoveStartBytes) return false;
  uint32_t mover = 0;
  std::memcpy(&mover, message.m_pPayload + kMoveStartMoverAt, sizeof(mover));
  return (message.m_pPayload[kMoveStartBitsAt] & kMoveStartBits) == kMoveStartBits &&
         mover == m_pxAgent->GetOwnerId();
}

bool BH_GamesceneActor::HandleMessage(const Kovan_Message* message) {
  if (message->m_uId == kBHMsgMoveStart || message->m_uId == kBHMsgMoveStartEcho) {
    if (IsOwnMoveStart(*message)) ChangeState(BH_GamesceneState::kFinished, kBHGamesceneNone);
    return true;
  }
  switch (message->m_uId) {
    case kKovanMsgGamescenePathfindToNode:
      BH_GamescenePath_Find(PayloadWord(*message, 0), m_uCurrentId, &m_auPlannedPath);
      return true;
    case kKovanMsgGamesceneDontStopAtNode:
      SetDontStop(PayloadWord(*message, 1), PayloadWord(*message, 2));
      return true;
    case kKovanMsgGamesceneTakeLink:
      m_auLinkQueue.push_front(PayloadWord(*message, 0));
      return true;
    case kKovanMsgGamesceneLeaveNode:
      // Assigned rather than set, so a request that comes outside a node leaves no order behind
      // for the next one.
      m_bLeaveNode = m_eState == BH_GamesceneState::kAtNode;
      return true;
    case kKovanMsgGamesceneExit:
      ChangeState(BH_GamesceneState::kFinished, kBHGamesceneNone);
      break;
    case kKovanMsgGamesceneTeleportToNode:
      TeleportToNode(PayloadWord(*message, 1));
      break;
    case kBHMsgGamesceneAttractorPulse:
      if (m_eState == BH_GamesceneState::kUnset)
        ChangeState(BH_GamesceneState::kMovingToAttractor, PayloadWord(*message, 1));
      break;
    case kBHMsgGamesceneAttractorCancel:
      if (m_eState == BH_GamesceneState::kMovingToAttractor)
        ChangeState(BH_GamesceneState::kFinished, kBHGamesceneNone);
      break;
    default:
      return false;
  }
  // Reached by the messages that can change state: children started on the way may have asked for
  // a sequence, which goes out now instead of at the next update.
  UpdateSequence();
  return true;
}

// The three settings add up, and the clear mode drops all of them. The next-node flag also ends
// whenever a node is left, while the other two last until cleared. A node mode without an id is
// ignored.
void BH_GamesceneActor::SetDontStop(uint32_t mode, uint32_t nodeId) {
  switch (mode) {
    case kBHDontStopNext:
      m_bDontStopNext = true;
      break;
    case kBHDontStopAll:
      m_bDontStopAll = true;
      break;
    case kBHDontStopNode:
      if (nodeId != kBHGamesceneNone) m_auDontStopNodes.push_front(nodeId);
      break;
    case kBHDontStopClear:
      m_bDontStopNext = m_bDontStopAll = false;
      m_auDontStopNodes.clear();
      break;
    default:
      break;
  }
}

bool BH_GamesceneActor::TeleportToNode(uint32_t nodeId) {
  const Kovan_GamesceneNodeEntity* node = FindNode(nodeId);
  if (node == nullptr) return false;
  // The owner is placed before the state changes, so the node's behaviours start with him already
  // there. An unknown node changes nothing.
  SetOwnerTransform(node->GetPosition(), node->GetOrientationMatrix());
  ChangeState(BH_GamesceneState::kAtNode, nodeId);
  return true;
}

// A pending teleport wins over a running sequence. The node's id goes into word 1, where
// HandleMessage reads it, and word 0 stays zero. Without a teleport the sequence is published
// again with its stored start time, so one that began 3 seconds ago is announced as 3 seconds old
// and not as new.
void BH_GamesceneActor::Reset() {
  if (m_uPendingTeleport != kBHGamesceneNone) {
    uint8_t payload[8] = {};
    std::memcpy(payload + 4, &m_uPendingTeleport, sizeof(m_uPendingTeleport));
    Kovan_Message* message =
        Kovan_Message_Alloc(kKovanMsgGamesceneTeleportToNode, sizeof(payload), 0, nullptr);
    if (message == nullptr) {
      m_uFlags |= kZellBehaviourFailed;
    } else {
      std::memcpy(message->m_pPayload, payload, sizeof(payload));
      HandleMessageTree(message, false);
      Kovan_Message_Free(message);
    }
  } else if (m_iSequenceId != -1 &&
             (m_pxSequence = Zell_AnimTemplates_FindSequence(m_iSequenceId)) != nullptr) {
    PublishSequence(m_fSequenceStart, m_iSequenceId, GetOwnerPosition(), GetOwnerOrientation());
  }
  m_uPendingTeleport = kBHGamesceneNone;
}

void BH_GamesceneActor::Fail() {
  m_uFlags |= kZellBehaviourFailed;
  ChangeState(BH_GamesceneState::kFinished, kBHGamesceneNone);
}

// Entering a state can fail and change state again from inside. The new state is therefore stored
// before it is entered, and EnterState stores the id before building anything: the nested exit
// then finds the entity just entered, unregisters the owner and destroys the children.
void BH_GamesceneActor::ChangeState(BH_GamesceneState state, uint32_t id) {
  ExitState(m_eState);
  m_eState = state;
  EnterState(state, id);
}

void BH_GamesceneActor::EnterState(BH_GamesceneState state, uint32_t id) {
  switch (state) {
    case BH_GamesceneState::kMovingToAttractor:
      m_uCurrentId = id;
      if (!EnterAttractor(id)) Fail();
      break;
    case BH_GamesceneState::kAtNode:
      m_uCurrentId = id;
      EnterNode(id);
      break;
    case BH_GamesceneState::kOnLink:
      m_uCurrentId = id;
      if (!EnterLink(id)) Fail();
      break;
    case BH_GamesceneState::kFinished:
      m_uCurrentId = kBHGamesceneNone;
      UpdateSequence();
      m_uFlags |= kZellBehaviourFinished;
      break;
    default:
      break;
  }
}

bool BH_GamesceneActor::EnterAttractor(uint32_t id) {
  Kovan_AttractorEntity* attractor = Kovan_AttractorTable().Find(id);
  if (attractor == nullptr) return false;
  attractor->SetAttracted(m_pxAgent->GetOwnerId());
  attractor->AddActor(m_pxAgent->GetOwnerId());
  return CreateTree(static_cast<const Zell_BehaviourParams*>(attractor->GetAttractorParams().Get()));
}

bool BH_GamesceneActor::PassesThrough(uint32_t nodeId) const {
  return m_bDontStopNext || m_bDontStopAll ||
         std::find(m_auDontStopNodes.begin(), m_auDontStopNodes.end(), nodeId) != m_auDontStopNodes.end();
}

void BH_GamesceneActor::EnterNode(uint32_t id) {
  Kovan_GamesceneNodeEntity* node = FindNode(id);
  std::printf("gamescene: node %u at %.1f s\n", id, m_fSceneTime);
  std::fflush(stdout);
  if (node == nullptr) return;
  // Registered even when the node is passed through, so others see it as taken until he leaves it.
  node->AddActor(m_pxAgent->GetOwnerId());
  if (PassesThrough(id)) return;
  // A tree that does not start is simply absent: the node is then passed.
  CreateTree(static_cast<const Zell_BehaviourParams*>(node->GetParams().Get()));
}

bool BH_GamesceneActor::EnterLink(uint32_t id) {
  Kovan_GamesceneLinkEntity* link = FindLink(id);
  if (link == nullptr || FindNode(link->GetEndNode()) == nullptr) return false;
  link->AddActor(m_pxAgent->GetOwnerId());
  return CreateTree(static_cast<const Zell_BehaviourParams*>(link->GetParams().Get()));
}

// The block's behaviour, then its children's, each pointed back at this actor; blocks
// whose behaviour cannot be made are skipped. False when none starts.
bool BH_GamesceneActor::CreateTree(const Zell_BehaviourParams* block) {
  bool started = false;
  // Steps from the block to its first child and from then on along the siblings. With block A and
  // children B and C it visits A, B, C; a child of B is not visited. All the behaviours that start
  // become direct children of this actor.
  for (const Zell_BehaviourParams* at = block; at != nullptr;
       at = at == block ? block->m_pxFirstChild : at->m_pxNextSibling) {
    Zell_Behaviour* behaviour = m_pxAgent->CreateBehaviour(at->m_iType, nullptr);
    auto* child = dynamic_cast<BH_GamesceneChild*>(behaviour);
    // A behaviour of another type is destroyed here and is not added. Child relies on this, since
    // it casts the first child without a check.
    if (child == nullptr) {
      if (behaviour != nullptr) m_pxAgent->DestroyBehaviour(&behaviour);
      continue;
    }
    // Actor, parameters and parent link are set before StartTree, so that the behaviour can use
    // them while it starts. One that does not start is unlinked, stopped and only then destroyed.
    child->SetActor(this);
    child->SetParams(at);
    AddChild(child);
    if (child->StartTree()) {
      started = true;
    } else {
      RemoveChild(child);
      child->StopTree();
      behaviour = child;
      m_pxAgent->DestroyBehaviour(&behaviour);
    }
  }
  return started;
}

// The entity is found through the current id, so the id must not change before this runs. An
// entity that no longer exists is skipped.
void BH_GamesceneActor::ExitState(BH_GamesceneState state) {
  const uint32_t owner = m_pxAgent->GetOwnerId();
  switch (state) {
    case BH_GamesceneState::kMovingToAttractor:
      if (Kovan_AttractorEntity* attractor = Kovan_AttractorTable().Find(m_uCurrentId)) {
        attractor->SetAttracted(kKovanGuidNone);
        attractor->RemoveActor(owner);
      }
      break;
    case BH_GamesceneState::kAtNode:
      m_bLeaveNode = m_bDontStopNext = false;
      if (Kovan_GamesceneNodeEntity* node = FindNode(m_uCurrentId)) node->RemoveActor(owner);
      break;
    case BH_GamesceneState::kOnLink:
      if (Kovan_GamesceneLinkEntity* link = FindLink(m_uCurrentId)) link->RemoveActor(owner);
      break;
    case BH_GamesceneState::kFinished:
      m_uFlags &= ~kZellBehaviourFinished;
      break;
    default:
      break;
  }
  // Runs for each state, so no child outlives the state that made it. Anything needed from a child
  // must be read before the change.
  DestroyChildren();
}

void BH_GamesceneActor::PerFrameUpdate(float dt) {
  if (HasFlags(kZellBehaviourFailed) || dt == 0.0f) return;
  m_fSceneTime += dt;
  // Repeats while the state changes, so one update can finish a link, pass a node and start the
  // next link. The copy in before lets just one state's update run in each pass. The time a
  // finished child did not use goes to the new one: with 0.02 s spare, the new child is updated by
  // 0.02 s at once. It is then cleared so that it is not spent twice.
  for (;;) {
    const BH_GamesceneState before = m_eState;
    if (before == BH_GamesceneState::kMovingToAttractor) UpdateMovingToAttractor();
    if (before == BH_GamesceneState::kAtNode) UpdateAtNode();
    if (before == BH_GamesceneState::kOnLink) UpdateOnLink();
    if (m_eState == before) break;
    if (Zell_Behaviour* child = GetFirstChild()) child->UpdateTree(m_fSpareTime);
    m_fSpareTime = 0.0f;
  }
  // An agent told to break off leaves an approach for the target it has seen.
  if (m_eState == BH_GamesceneState::kMovingToAttractor && m_pxAgent->GetBreakOff() &&
      m_pxAgent->GetPerception().m_uPrimaryTarget != kBHNoTarget) {
    ChangeState(BH_GamesceneState::kFinished, kBHGamesceneNone);
  }
  UpdateSequence();
}

void BH_GamesceneActor::UpdateMovingToAttractor() {
  BH_GamesceneChild* child = Child();
  if (child == nullptr || child->HasFlags(kZellBehaviourFailed)) return Fail();
  if (!child->HasFlags(kZellBehaviourFinished)) return;
  if (child->IsExitRequested()) return ChangeState(BH_GamesceneState::kFinished, kBHGamesceneNone);
  // Taken now because the state change below destroys the child.
  m_fSpareTime = child->GetSpareTime();
  if (Kovan_AttractorEntity* attractor = Kovan_AttractorTable().Find(m_uCurrentId)) attractor->Consume();
  // The attractor is the scene's first node.
  ChangeState(BH_GamesceneState::kAtNode, m_uCurrentId);
}

void BH_GamesceneActor::UpdateAtNode() {
  BH_GamesceneChild* child = Child();
  if (child != nullptr) {
    if (child->HasFlags(kZellBehaviourFailed)) return Fail();
    if (!child->HasFlags(kZellBehaviourFinished) && !m_bLeaveNode) return;
    if (child->IsExitRequested()) return ChangeState(BH_GamesceneState::kFinished, kBHGamesceneNone);
  }
  m_fSpareTime = child != nullptr ? child->GetSpareTime() : 0.0f;
  // A child that reports a choice overrides the ordinary one. If it chose kBHGamesceneNone the
  // actor stays at the node, and the question comes up again at the next update.
  if (child != nullptr && child->HasChosenLink()) {
    const uint32_t link = child->GetChosenLink();
    if (link != kBHGamesceneNone) ChangeState(BH_GamesceneState::kOnLink, link);
    return;
  }
  uint32_t link = kBHGamesceneNone;
  switch (ChooseNextLink(m_uCurrentId, &link)) {
    case BH_GamesceneChoice::kEnd:
      return ChangeState(BH_GamesceneState::kFinished, kBHGamesceneNone);
    case BH_GamesceneChoice::kWait:
      return;
    case BH_GamesceneChoice::kLink:
      return ChangeState(BH_GamesceneState::kOnLink, link);
    case BH_GamesceneChoice::kError:
      return Fail();
  }
}

void BH_GamesceneActor::UpdateOnLink() {
  BH_GamesceneChild* child = Child();
  const Kovan_GamesceneLinkEntity* link = FindLink(m_uCurrentId);
  if (child == nullptr || child->HasFlags(kZellBehaviourFailed) || link == nullptr) return Fail();
  if (!child->HasFlags(kZellBehaviourFinished)) return;
  if (child->IsExitRequested()) return ChangeState(BH_GamesceneState::kFinished, kBHGamesceneNone);
  m_fSpareTime = child->GetSpareTime();
  ChangeState(BH_GamesceneState::kAtNode, link->GetEndNode());
}

// Tries the planned path, then the queued links, then a random pick among the active ones. A node
// with no links ends the scene, while one whose links are all inactive waits, since a link can
// become active later.
BH_GamesceneChoice BH_GamesceneActor::ChooseNextLink(uint32_t nodeId, uint32_t* link) {
  const Kovan_GamesceneNodeEntity* node = FindNode(nodeId);
  if (node == nullptr) return BH_GamesceneChoice::kError;
  const std::vector<uint32_t>& links = node->GetLinks();
  if (links.empty()) return BH_GamesceneChoice::kEnd;
  // The plan is used up link by link. If its next link does not leave this node or is inactive,
  // the whole plan is dropped, because its later links only make sense after that one.
  if (!m_auPlannedPath.empty()) {
    const uint32_t next = m_auPlannedPath.front();
    if (HasLink(*node, next) && BH_Gamescene_IsLinkUsable(next)) {
      m_auPlannedPath.erase(m_auPlannedPath.begin());
      *link = next;
      return BH_GamesceneChoice::kLink;
    }
    m_auPlannedPath.clear();
  }
  // A queued link stays in the queue when taken, so it is tried again when the actor is back at
  // its node.
  for (uint32_t queued : m_auLinkQueue) {
    if (HasLink(*node, queued) && BH_Gamescene_IsLinkUsable(queued)) {
      *link = queued;
      return BH_GamesceneChoice::kLink;
    }
  }
  std::vector<size_t> usable;
  for (size_t i = 0; i < links.size(); ++i)
    if (BH_Gamescene_IsLinkUsable(links[i])) usable.push_back(i);
  if (usable.empty()) return BH_GamesceneChoice::kWait;
  const std::vector<float>& weights = node->GetLinkWeights();
  float sum = 0.0f;
  for (size_t i : usable) sum += i < weights.size() ? weights[i] : 0.0f;
  // Weights count only when the node's flag is set and their sum is above zero; otherwise they are
  // ignored. With weights 1 and 3 the sum is 4; a draw of 0.5 gives a reach of 2, the running
  // total goes 1, then 4, and the second link is taken.
  if ((node->GetGamesceneFlags() & kKovanGamesceneWeightsChanged) != 0 && sum > 0.0f) {
    const float reach = Kovan_Random_UnitFloat() * sum;
    float total = 0.0f;
    for (size_t i : usable) {
      total += i < weights.size() ? weights[i] : 0.0f;
      if (total >= reach) {
        *link = links[i];
        return BH_GamesceneChoice::kLink;
      }
    }
  }
  *link = links[usable[Kovan_Random_Global().Next() % usable.size()]];
  return BH_GamesceneChoice::kLink;
}

void BH_GamesceneActor::RequestSequence(int32_t sequenceId) {
  m_iSequenceRequest = kStartSequence;
  m_iRequestedSequence = sequenceId;
}

// The playing sequence is done once no entry is found for the time elapsed. One that is requested
// but not yet published is not done, so a caller may ask straight after the request. An id that is
// neither playing nor requested counts as done.
bool BH_GamesceneActor::IsSequenceDone(int32_t sequenceId) const {
  if (sequenceId == m_iSequenceId && m_pxSequence != nullptr) {
    float inEntry = 0.0f;
    return Zell_AnimTemplates_FindEntryAt(*m_pxSequence, Kovan_Message_GetGameTime() - m_fSequenceStart,
                                          GetAnimVariant(), &inEntry) == nullptr;
  }
  return !(m_iSequenceRequest == kStartSequence && m_iRequestedSequence == sequenceId);
}

float BH_GamesceneActor::GetSequenceDuration(int32_t sequenceId) const {
  const Zell_AnimTemplateSequence* sequence = Zell_AnimTemplates_FindSequence(sequenceId);
  return sequence != nullptr ? Zell_AnimTemplates_GetTotalDuration(*sequence, GetAnimVariant()) : 0.0f;
}

void BH_GamesceneActor::UpdateSequence() {
  if (m_iSequenceRequest == kStartSequence) {
    if (const Zell_AnimTemplateSequence* sequence = Zell_AnimTemplates_FindSequence(m_iRequestedSequence)) {
      m_fSequenceStart = Kovan_Message_GetGameTime();
      m_pxSequence = sequence;
      PublishSequence(m_fSequenceStart, m_iRequestedSequence, GetOwnerPosition(), GetOwnerOrientation());
      m_iSequenceId = m_iRequestedSequence;
      m_iSequenceRequest = kNoRequest;
      return;
    }
    // An id with no template turns the start into a stop, and the block below then ends whatever
    // was playing.
    m_iSequenceRequest = kStopSequence;
  }
  if (m_iSequenceRequest == kStopSequence) {
    PublishSequence(-1e30f, -1, {}, Kovan_Matrix33::Identity());
    m_iSequenceId = -1;
    m_pxSequence = nullptr;
    m_iSequenceRequest = kNoRequest;
  }
}

void BH_GamesceneActor::PublishSequence(float startTime, int32_t sequenceId, const Kovan_Vector3& position,
                                        const Kovan_Matrix33& orientation) const {
  const BH_Actor* owner = Owner();
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgAnimSequence, kBHAnimSequenceBytes,
                                               owner != nullptr ? owner->GetType() : 0, nullptr);
  if (message == nullptr) return;
  const Kovan_Quaternion rotation = Kovan_Quaternion::FromMatrix33(orientation);
  // The payload is nine 32-bit words, 36 bytes: start time, sequence id, three for position, four
  // for rotation. The id is an integer, so its bits are copied over word 1 afterwards instead of
  // being converted to a float.
  const float words[9] = {startTime,  0.0f,       position.x, position.y, position.z,
                          rotation.x, rotation.y, rotation.z, rotation.w};
  std::memcpy(message->m_pPayload, words, sizeof(words));
  std::memcpy(message->m_pPayload + 4, &sequenceId, sizeof(sequenceId));
  message->m_uDestination = message->m_uSource = m_pxAgent->GetOwnerId();
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

void BH_GamesceneActor::BeginOwnerControl() {
  if (BH_Actor* owner = Owner(); owner != nullptr && owner->GetBody() != nullptr)
    owner->SetBodyMotionType(kBHMotionKinematic, false);
}

void BH_GamesceneActor::EndOwnerControl() {
  if (BH_Actor* owner = Owner(); owner != nullptr && owner->GetBody() != nullptr)
    owner->SetBodyMotionType(kBHMotionCharacter, false);
}

void BH_GamesceneActor::SetOwnerCollision(bool enabled) {
  BH_Actor* owner = Owner();
  Kovan_Physics_Object* body = owner != nullptr ? owner->GetBody() : nullptr;
  if (body == nullptr || body->GetBody() == nullptr) return;
  body->SetFlag(Kovan_Physics_BodyFlag::kIgnoreBodies, !enabled);
  body->SetFlag(Kovan_Physics_BodyFlag::kIgnoreKinematic, !enabled);
}

bool BH_GamesceneActor::GroundDistance(const Kovan_Vector3& point, const Kovan_Vector3& axis, float* offset) {
  constexpr float kReach = 10.0f;
  constexpr uint32_t kPassableFaces = 8;
  // The ray starts one axis length before the point, so ground slightly on the near side is found
  // too, and that length is taken off the result. With a unit axis a hit at 1.3 gives 0.3 and a
  // hit at 0.8 gives -0.2.
  const Kovan_Collision_Ray ray(point - axis, axis, 0, kReach, 0, kPassableFaces);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  if (hit == nullptr || hit->m_bHitEnvironment == 0) return false;
  *offset = hit->m_fDistance - 1.0f;
  return true;
}

Kovan_Vector3 BH_GamesceneActor::GetOwnerPosition() const {
  const BH_Actor* owner = Owner();
  return owner != nullptr ? owner->GetPosition() : Kovan_Vector3{};
}

bool BH_GamesceneActor::MoveOwner(const Kovan_Vector3& position, bool force) {
  BH_Actor* owner = Owner();
  if (owner == nullptr) return false;
  const Kovan_Vector3 motion = position - owner->GetPosition();
  const Kovan_Physics_Object* body = owner->GetBody();
  if (!force && motion.LengthSquared() >= kShortestSweptMoveSquared && body != nullptr &&
      !ArrivesThroughEnvironment(*body, motion))
    return false;
  owner->SetPosition(position);
  // The mark follows each accepted move, so this measures a single step: 0.8 gives 0.64 and turns
  // him, 0.6 gives 0.36 and does not. The first move only sets the mark.
  if (m_bHasFacingTarget && (position - m_xFacingTarget).LengthSquared() >= kFacingStepSquared) {
    Kovan_Vector3 direction = position - m_xFacingTarget;
    // Only the level part counts. A purely vertical step has no length left and sets no facing.
    direction.y = 0.0f;
    if (direction.Normalise() > 0.0f) m_pxAgent->GetChannels().SetDesiredFacing(direction);
  }
  m_bHasFacingTarget = true;
  m_xFacingTarget = position;
  return true;
}

Kovan_Matrix33 BH_GamesceneActor::GetOwnerOrientation() const {
  const BH_Actor* owner = Owner();
  return owner != nullptr ? owner->GetOrientation() : Kovan_Matrix33::Identity();
}

void BH_GamesceneActor::SetOwnerOrientation(const Kovan_Matrix33& orientation) {
  BH_Actor* owner = Owner();
  if (owner == nullptr) return;
  owner->SetOrientation(orientation);
  const Kovan_Vector3 forward = orientation.GetColumn(2);
  m_pxAgent->GetChannels().SetDesiredAim(forward);
  m_pxAgent->GetChannels().SetDesiredLookPoint(owner->GetPosition() + kLookDistance * forward);
}

void BH_GamesceneActor::SetOwnerTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (BH_Actor* owner = Owner()) owner->SetTransform(position, orientation, true);
}

bool BH_GamesceneActor::GetRootLinearMotion(Kovan_Vector3* velocity) const {
  return BH_Gamescene_GetRootLinearMotion(m_pxAgent->GetOwnerId(), velocity);
}

bool BH_GamesceneActor::GetRootTransform(Kovan_Vector3* offset, Kovan_Matrix33* rotation) const {
  return g_pxRootMotion != nullptr &&
         g_pxRootMotion->GetRootTransform(m_pxAgent->GetOwnerId(), offset, rotation);
}

Zell_Behaviour* BH_GamesceneActor::CreateGetToBehaviour(const BH_GetToRequest* request) {
  Kovan_Vector3 point = GetOwnerPosition();
  if (request != nullptr) {
    // Position comes before node, node before attractor. A flag whose pointer is null falls
    // through to the next test, and with nothing usable the target is where the owner stands.
    if ((request->m_uFlags & kBHGetToPosition) != 0) {
      point = request->m_xPosition;
    } else if ((request->m_uFlags & kBHGetToNode) != 0 && request->m_pxNode != nullptr) {
      point = request->m_pxNode->GetPosition();
    } else if ((request->m_uFlags & kBHGetToAttractor) != 0 && request->m_pxAttractor != nullptr) {
      point = request->m_pxAttractor->GetPosition();
    }
  }
  auto* walk = static_cast<BH_Behaviour_MoveTo*>(m_pxAgent->CreateBehaviour(kBHBehaviourMoveTo, nullptr));
  if (walk != nullptr) walk->MoveTo(point, 1, false);
  return walk;
}

void BH_GamesceneActor::DestroyGetToBehaviour(Zell_Behaviour* behaviour) {
  m_pxAgent->DestroyBehaviour(&behaviour);
}

void BH_GamesceneActor::EndGetTo(Zell_Behaviour* parent, Zell_Behaviour** walker) {
  // Unlinked from the parent before it is stopped and destroyed, so the parent holds no dangling
  // child. Nulling the pointer makes a second call skip this part.
  if (*walker != nullptr) {
    parent->RemoveChild(*walker);
    (*walker)->StopTree();
    DestroyGetToBehaviour(*walker);
    *walker = nullptr;
  }
  BeginOwnerControl();
}

void BH_GamesceneActor::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHGamesceneActorRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteInt32(static_cast<int32_t>(m_eState)).WriteBool(m_bLeaveNode).WriteUInt32(m_uPendingTeleport);
  stream.WriteUInt32(m_uCurrentId).WriteUInt32(static_cast<uint32_t>(m_iSequenceId));
  // Saved as time elapsed, because the game clock can differ when the record is loaded. A start at
  // 100 saved at 103 writes 3; loaded at 20, it becomes a start at 17.
  stream.WriteFloat(Kovan_Message_GetGameTime() - m_fSequenceStart).WriteInt32(m_iSequenceRequest);
  stream.WriteUInt32(static_cast<uint32_t>(m_iRequestedSequence));
  WriteIds(stream, m_auLinkQueue);
  stream.WriteBool(m_bDontStopNext).WriteBool(m_bDontStopAll);
  WriteIds(stream, m_auDontStopNodes);
  WriteIds(stream, m_auPlannedPath);
  const Zell_Behaviour* child = GetFirstChild();
  stream.WriteInt32(child != nullptr ? child->GetType() : 0);
}

void BH_GamesceneActor::Load(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Zell_Behaviour::Load(stream);
  if (version < kOldestVersion || version > kBHGamesceneActorRecordVersion) return;
  int32_t state = 0;
  uint32_t sequence = 0, requested = 0;
  float elapsed = 0.0f;
  stream.ReadInt32(state).ReadBool(m_bLeaveNode);
  // Version 4 has no such field; reading one would shift everything after it by four bytes.
  if (version >= kTeleportVersion) stream.ReadUInt32(m_uPendingTeleport);
  stream.ReadUInt32(m_uCurrentId).ReadUInt32(sequence).ReadFloat(elapsed).ReadInt32(m_iSequenceRequest);
  stream.ReadUInt32(requested);
  const bool listsRead = ReadIds(stream, &m_auLinkQueue) && !stream.ReadBool(m_bDontStopNext).IsInError() &&
                         !stream.ReadBool(m_bDontStopAll).IsInError() &&
                         ReadIds(stream, &m_auDontStopNodes) && ReadIds(stream, &m_auPlannedPath);
  int32_t childType = 0;
  stream.ReadInt32(childType);
  if (!listsRead || stream.IsInError() || state < 0 ||
      state > static_cast<int32_t>(BH_GamesceneState::kFinished)) {
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  m_eState = static_cast<BH_GamesceneState>(state);
  m_iSequenceId = static_cast<int32_t>(sequence);
  m_iRequestedSequence = static_cast<int32_t>(requested);
  m_fSequenceStart = Kovan_Message_GetGameTime() - elapsed;
  m_pxSequence = Zell_AnimTemplates_FindSequence(m_iSequenceId);
  LoadChild(stream, childType, version);
}

void BH_GamesceneActor::LoadChild(Kovan_Stream& stream, int32_t childType, uint32_t version) {
  if (childType == 0) return;
  BH_GamesceneChild* child = nullptr;
  // In a version 6 record the child is looked up among those already in the tree. For other
  // versions it is made here and reads its own record next from the same stream, with the actor
  // set first so that it can be used while loading.
  if (version == kChildInTreeVersion) {
    child = dynamic_cast<BH_GamesceneChild*>(FindChildByType(childType, false));
  } else if (Zell_Behaviour* made = CreateChild(childType, nullptr, false)) {
    child = dynamic_cast<BH_GamesceneChild*>(made);
    if (child != nullptr) {
      child->SetActor(this);
      child->Load(stream);
    }
  }
  if (child == nullptr) {
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  child->SetActor(this);
}
