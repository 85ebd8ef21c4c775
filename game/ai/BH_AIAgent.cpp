/*
 * Runs an AI agent for a server actor on top of Zell_Agent, adding group registration, a place on
 * the route graph, a list of nearby actors, facing and aim channels, and attitude rules. The actor
 * is looked up by owner id whenever it is needed, and finding none is an expected case. A frame
 * refreshes the route node and the nearby list, runs the base update, then turns the body; sensing
 * has a scheduler task of its own. Messages that steer the AI are checked for their sending
 * machine first, and Save and Load depend on the same field order.
 */
#include "game/ai/BH_AIAgent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_ActorList.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIFactory.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_SentryGun.h"
#include "game/objects/BH_Door.h"
#include "game/objects/BH_AIMarkers.h"
#include "game/objects/BH_StreamLimits.h"
#include "zell/agent/Zell_Behaviour.h"
#include "zell/route/Zell_RouteLocalisation.h"
#include "zell/route/Zell_RoutePools.h"
#include "zell/system/Zell_System.h"

namespace {

// The gun's modes, a door's breach kick and a soldier's orders onto and off a gun are the
// host's own AI logic: another machine's copy never reaches a behaviour.
bool IsSentryOrder(uint16_t id) {
  return id == kBHMsgSentryAgentFirst || id == kBHMsgSentryAgentSecond || id == kBHMsgDoorCommand ||
         id == kBHMsgUseSentryGun || id == kBHMsgLeaveSentryGun;
}

// Attitude rules are part of the record from version 2 on, so reading a version 1 record ends
// after the flags word.
constexpr uint32_t kOldestVersion = 1;
constexpr uint32_t kRulesVersion = 2;
// Written by Save, read and dropped by Load. It must stay, or every field after it would shift by
// four bytes.
constexpr uint32_t kUnusedAgentWord = 0;
constexpr float kPlacedRouteWidth = 1.0f, kPlacedRouteHeight = 2.0f;
// World y points down: the characters stand on surfaces facing up, -y.
const Kovan_Vector3 kWorldUp{0.0f, -1.0f, 0.0f};

uint32_t g_uRefusedRemote = 0;

bool FindNearbyActor(uint32_t id, BH_AINearbyActor* out) {
  const BH_Actor* actor = BH_ServerActor_Find(id);
  if (actor == nullptr) return false;
  *out = {actor->GetType(),     id,
          actor->GetPosition(), actor->GetHealth(),
          actor->IsActive(),    actor->GetLevelFields().m_fFraction};
  return true;
}

// Every server actor, in the entity list's order.
std::vector<BH_AINearbyActor> ServerActors() {
  std::vector<BH_AINearbyActor> actors;
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xServerList);
  for (Kovan_Entity* entity = walk.Next(); entity != nullptr; entity = walk.Next()) {
    BH_AINearbyActor actor;
    // The server list is not limited to actors; other entities drop out here because the actor
    // lookup does not find their guid.
    if (!entity->IsDeleted() && FindNearbyActor(entity->GetGuid(), &actor)) actors.push_back(actor);
  }
  return actors;
}

}  // namespace

BH_AIAgent::~BH_AIAgent() {
  // The scheduled task holds this agent's address, so it has to be removed before the object goes;
  // -1 means there is none. The behaviours are destroyed here because, once the base destructor
  // runs, virtual calls no longer reach this class.
  if (m_iSensingHandle != -1) Zell_System_GetGameScheduler().RemoveTask(m_iSensingHandle);
  DestroyBehaviours();
}

Zell_Behaviour* BH_AIAgent::CreateBehaviour(int32_t type, const Kovan_Message* message) {
  Zell_Behaviour* behaviour = MakeBehaviour(type);
  if (behaviour != nullptr && message != nullptr) behaviour->HandleMessageTree(message, true);
  return behaviour;
}

// The storage goes back to the behaviour pool, so the destructor is called by hand and delete is
// not used. Nulling the caller's pointer makes a second call do nothing.
void BH_AIAgent::DestroyBehaviour(Zell_Behaviour** behaviour) {
  if (*behaviour == nullptr) return;
  (*behaviour)->~Zell_Behaviour();
  BH_AIBehaviourPool_Give(*behaviour);
  *behaviour = nullptr;
}

float BH_AIAgent::GetMoveSpeed() const {
  Kovan_Vector3 velocity;
  return BH_Gamescene_GetRootLinearMotion(GetOwnerId(), &velocity) ? velocity.Length() : 0.0f;
}

Zell_Behaviour* BH_AIAgent::MakeBehaviour(int32_t type) { return BH_AIFactory_CreateBaseBehaviour(type, this); }

void BH_AIAgent::ResetBehaviours() {
  Zell_Agent::ResetBehaviours();
  m_fNearbyBaseRadius = 1.0f;
  if (const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId()))
    m_xChannels.Snap(owner->GetOrientation(), owner->GetPosition());
  RetryRegistration();
}

// Finishes what RequestRegister or RequestUnregister could not. Those two never leave both pending
// bits set, since each clears both before setting its own. A failed try leaves its bit for the
// next call.
void BH_AIAgent::RetryRegistration() {
  if ((m_uAgentFlags & kBHAIAgentRegistrationPending) != 0 && RegisterWithGroups())
    m_uAgentFlags = (m_uAgentFlags & ~kBHAIAgentRegistrationPending) | kBHAIAgentRegistered;
  if ((m_uAgentFlags & kBHAIAgentUnregistrationPending) != 0 && UnregisterFromGroups())
    m_uAgentFlags &= ~(kBHAIAgentUnregistrationPending | kBHAIAgentRegistered);
}

void BH_AIAgent::RequestRegister() {
  m_uAgentFlags &= ~(kBHAIAgentRegistrationPending | kBHAIAgentUnregistrationPending);
  // An agent whose unregistration was still pending has kept its registered bit, so clearing the
  // pending bit above is all it takes to stay registered.
  if ((m_uAgentFlags & kBHAIAgentRegistered) != 0) return;
  m_uAgentFlags |= RegisterWithGroups() ? kBHAIAgentRegistered : kBHAIAgentRegistrationPending;
}

bool BH_AIAgent::RequestUnregister() {
  m_uAgentFlags &= ~(kBHAIAgentRegistrationPending | kBHAIAgentUnregistrationPending);
  // A registration that was only waiting has been cancelled above, and the answer is false. True
  // means the agent was registered, even if leaving its groups has to be tried again later.
  if ((m_uAgentFlags & kBHAIAgentRegistered) == 0) return false;
  if (UnregisterFromGroups()) {
    m_uAgentFlags &= ~kBHAIAgentRegistered;
  } else {
    m_uAgentFlags |= kBHAIAgentUnregistrationPending;
  }
  return true;
}

void BH_AIAgent::OnActivate() {
  Zell_Agent::OnActivate();
  PlaceOnRouteGraph();
}

void BH_AIAgent::OnDeactivate() {
  RequestUnregister();
  Zell_Agent::OnDeactivate();
}

void BH_AIAgent::Deactivate() {
  m_xRoute.Release();
  Zell_Agent::Deactivate();
}

bool BH_AIAgent::PlaceRouteWithState(uint32_t state) {
  m_xRoute.m_uState = state;
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  Zell_RouteNodeFilter filter;
  filter.m_uSearchFlags = m_xRoute.m_uSearchFlags;
  filter.m_xReference = kWorldUp;
  uint16_t node = kKovanRouteNoNode;
  if (owner == nullptr || !Zell_Route_FindNearestNodeFiltered(owner->GetPosition(), &node, filter)) return false;
  m_xRoute.m_uStartNode = node;
  // The region is kept because UpdateCurrentNode puts it into the filter of its later searches.
  m_xRoute.m_iRegion = static_cast<int16_t>(Kovan_RouteGraph_GetNode(node)->m_uRegion);
  m_xRoute.m_fWidth = kPlacedRouteWidth;
  m_xRoute.m_fHeight = kPlacedRouteHeight;
  // Placement can be tried many times, so a line is printed only when the node differs from the
  // last one printed.
  if (node != m_uPrintedNode) {
    m_uPrintedNode = node;
    std::printf("ai: agent of %u placed on route node %u (area %d)\n", GetOwnerId(), node, m_xRoute.m_iRegion);
    std::fflush(stdout);
  }
  return true;
}

// The current node follows the owner from node to node over the steering links.
void BH_AIAgent::UpdateCurrentNode(const BH_Actor& owner) {
  // An agent activated before the level's graph was there is placed once it is.
  if (m_xRoute.m_uStartNode == kKovanRouteNoNode && PlaceOnRouteGraph()) return;
  Zell_RouteNodeFilter filter;
  filter.m_uSearchFlags = m_xRoute.m_uSearchFlags;
  filter.m_xReference = kWorldUp;
  filter.m_iRegion = m_xRoute.m_iRegion;
  // Works on a copy, so a search that ends without a node leaves the last known one in place.
  uint16_t node = m_xRoute.m_uStartNode;
  Zell_Route_UpdateCurrentNode(owner.GetPosition(), &node, filter);
  if (node != kKovanRouteNoNode) m_xRoute.m_uStartNode = node;
}

void BH_AIAgent::JoinGamescene() {
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  const uint32_t node = owner != nullptr ? owner->GetLevelFields().m_uThirdGuid : kBHNoTarget;
  // Joining belongs to the start: once TimedUpdate has set the first-tick flag, the agent no
  // longer joins, and neither does one whose owner names no node.
  if (node == kBHNoTarget || (m_uAgentFlags & kBHAIAgentFirstTickDone) != 0) return;
  const Kovan_Entity* point = Kovan_Entity_FindServer(node);
  if (point == nullptr || point->GetType() != kBHTypeEventPoint) return;
  // The behaviour is pushed before the message is posted, so that it is there to receive it.
  if (PushBehaviour(kBHBehaviourGamesceneActor, nullptr) == nullptr) return;
  uint32_t payload[2] = {0, node};
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgGamesceneTeleportToNode, sizeof(payload), 0, nullptr);
  if (message == nullptr) return;
  std::memcpy(message->m_pPayload, payload, sizeof(payload));
  message->m_uDestination = message->m_uSource = GetOwnerId();
  PostMessage(message);
  Kovan_Message_Free(message);
  std::printf("ai: agent of %u joins the gamescene at node %u\n", GetOwnerId(), node);
  std::fflush(stdout);
}

void BH_AIAgent::StartTimedUpdate() {
  Zell_Agent::StartTimedUpdate();
  // A handle already held prevents a second task, whose handle would overwrite the first and leave
  // a task that could no longer be removed.
  if (!HasSenses() || m_iSensingHandle != -1) return;
  m_iSensingHandle = Zell_System_GetGameScheduler().AddTask(
      kBHAIAgentSensingPeriod, Kovan_SchedulerMemberTask<BH_AIAgent>(this, &BH_AIAgent::SensingUpdate));
}

void BH_AIAgent::StopTimedUpdate() {
  Zell_Agent::StopTimedUpdate();
  if (m_iSensingHandle == -1) return;
  Zell_System_GetGameScheduler().RemoveTask(m_iSensingHandle);
  m_iSensingHandle = -1;
}

uint32_t BH_AIAgent::MemoryValidTargetId() const {
  return Zell_Stimulus_GetValidTargetId(m_xPerception.m_xCurrentTarget,
                                        [](uint32_t id) { return BH_ServerActor_Find(id) != nullptr; });
}

void BH_AIAgent::SensingUpdate(float dt) {
  (void)dt;
  ++m_xPerception.m_iSensingTicks;
}

void BH_AIAgent::PerFrameUpdate(float dt) {
  // Comes before the activity test, because a deactivated agent may still have an unregistration
  // to finish.
  RetryRegistration();
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  if (!IsActive() || IsPaused() || owner == nullptr) return;
  // The node and the nearby list are refreshed first, so the base update works with this frame's
  // surroundings. The channels follow it and turn the body by what they hold after that update.
  UpdateCurrentNode(*owner);
  UpdateNearby(dt, *owner);
  Zell_Agent::PerFrameUpdate(dt);
  // A player's character turns itself.
  if (!owner->IsPlayerControlled()) UpdateChannels(dt, *owner);
}

void BH_AIAgent::UpdateNearby(float dt, const BH_Actor& owner) {
  // The reach grows with the owner's speed: with a base radius of 1, a speed of 4 gives 9, and a
  // standing owner gets just the base.
  const float radius = 2.0f * owner.GetVelocity().Length() + m_fNearbyBaseRadius;
  // The actors are gathered only for a full scan; a refresh looks its entries up.
  const std::vector<BH_AINearbyActor> actors =
      m_xNearby.ScansOn(dt) ? ServerActors() : std::vector<BH_AINearbyActor>{};
  m_xNearby.Update(dt, GetOwnerId(), owner.GetPosition(), radius, actors, FindNearbyActor);
}

void BH_AIAgent::UpdateChannels(float dt, const BH_Actor& owner) {
  const Kovan_Matrix33 frame = owner.GetOrientation();
  // An AI character's motion speed is its body's: nothing but a player's input sets the
  // actor's own.
  const float speed = std::max(owner.GetMotionSpeed(), owner.GetVelocity().Length());
  // Without the turn-while-moving flag this is never true and the agent turns at any speed. With
  // it, an agent slower than the limit keeps its facing and its body gets no new aim direction,
  // while aim and look still update.
  const bool still = (m_uAgentFlags & kBHAIAgentTurnWhileMoving) != 0 && speed < kBHAIAgentStillSpeed;
  if (!still) m_xChannels.UpdateFacing(dt, frame);
  // The skin's secondary-motion rig lives with the client's skin, which the server does
  // not see: the aim keeps its own pace and asks for no turns.
  float turnYaw = 0.0f;
  if (m_xChannels.UpdateAim(dt, frame, BH_AIAimRig{}, &turnYaw)) SendTurnRequest(turnYaw);
  m_xChannels.UpdateLook(dt, frame, owner.GetPosition());
  // The body turns the way the agent faces: its character turns toward its aim direction
  // (the turn-to-aim flag) while its animation carries it forward, so a walking soldier
  // heads where his navigation steers.
  if (BH_Actor* body = BH_ServerActor_Find(GetOwnerId()); body != nullptr && !still)
    body->SetAimDirection(m_xChannels.Facing().m_xCurrent);
}

void BH_AIAgent::SendTurnRequest(float yaw) {
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  Kovan_Message* message =
      Kovan_Message_Alloc(kBHMsgTurnRequest, sizeof(yaw), owner != nullptr ? owner->GetType() : 0, nullptr);
  if (message == nullptr) return;
  std::memcpy(message->m_pPayload, &yaw, sizeof(yaw));
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uSource = GetOwnerId();
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
  ++m_iTurnRequests;
}

void BH_AIAgent::TimedUpdate(float dt) {
  // The short circuit keeps m_iTicks from counting while the agent is inactive or paused, so the
  // line appears at the first tick that really runs.
  if (IsActive() && !IsPaused() && m_iTicks++ == 0) {
    const Zell_Behaviour* top = GetTopBehaviour();
    std::printf("ai: agent of %u first tick (%.2f s, top behaviour %d)\n", GetOwnerId(), dt,
                top != nullptr ? top->GetType() : -1);
    std::fflush(stdout);
  }
  Zell_Agent::TimedUpdate(dt);
  // Tested after the base update, so an agent which that update has deactivated does not get the
  // flag.
  if (IsActive()) m_uAgentFlags |= kBHAIAgentFirstTickDone;
}

bool BH_AIAgent::HandleMessage(const Kovan_Message* message) {
  const bool rules = message->m_uId == kBHMsgAttitudeChanges || message->m_uId == kBHMsgAttitudeClear;
  // A scene is steered by this machine's level alone, and alarms are raised by its soldiers.
  const bool scene = message->m_uId == kKovanMsgGamesceneLeaveNode ||
                     message->m_uId == kBHMsgGamesceneAttractorPulse || message->m_uId == kBHMsgAlarm ||
                     IsSentryOrder(message->m_uId);
  // Runs before any other handling. The true that RefuseRemote returns marks the message as
  // handled, so the base class does not see it. Local scene messages go on to the base class,
  // while attitude messages end in this method.
  if ((rules || scene) && message->m_iSenderMachine != 0) return RefuseRemote(*message);
  if (!rules) return Zell_Agent::HandleMessage(message);
  if (message->m_uId == kBHMsgAttitudeClear) {
    m_xRules.Clear();
  } else if (!m_xRules.ApplyChanges(message->m_pPayload, message->m_uLength)) {
    std::fprintf(stderr, "ai: agent of %u refused attitude changes of %u bytes\n", GetOwnerId(),
                 message->m_uLength);
  }
  return true;
}

void BH_AIAgent::RestartWithRoot(int32_t type) {
  // The old behaviours go even if the agent is inactive; then no root is pushed and only the route
  // placement follows. JoinGamescene comes after the push, so its behaviour is added after the
  // root.
  DestroyBehaviours();
  if (IsActive() && PushBehaviour(type, nullptr) != nullptr) {
    std::printf("ai: agent of %u configured, root behaviour %d\n", GetOwnerId(), type);
    std::fflush(stdout);
    JoinGamescene();
  }
  PlaceOnRouteGraph();
}

uint32_t BH_AIAgent::GetRefusedRemoteChanges() { return g_uRefusedRemote; }

bool BH_AIAgent::RefuseRemote(const Kovan_Message& message) const {
  ++g_uRefusedRemote;
  std::fprintf(stderr, "ai: agent of %u refused message 0x%X from machine %d\n", GetOwnerId(), message.m_uId,
               message.m_iSenderMachine);
  return true;
}

bool BH_AIAgent::GetAttitude(uint32_t otherId, int32_t* value) const {
  const BH_Actor* other = BH_ServerActor_Find(otherId);
  const BH_AIAttitudeSubject subject{other != nullptr ? other->GetType() : static_cast<uint16_t>(0), otherId,
                                     other != nullptr && other->IsPlayerControlled()};
  return m_xRules.Match(subject, value);
}

void BH_AIAgent::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHAIAgentRecordVersion).WriteUInt32(kUnusedAgentWord);
  Zell_Agent::Save(stream);
  stream.WriteUInt32(m_uAgentFlags).WriteUInt32(static_cast<uint32_t>(m_xRules.GetCount()));
  m_xRules.Save(stream);
  stream.WriteBool(m_bRouteValid);
  if (m_bRouteValid) SaveRoute(stream);
}

void BH_AIAgent::Load(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version < kOldestVersion || version > kBHAIAgentRecordVersion) {
    // The version word has already been taken from the stream, so it is passed along and not read
    // a second time.
    Zell_Agent::LoadAfterVersion(stream, version);
    return;
  }
  uint32_t unused = 0, flags = 0;
  stream.ReadUInt32(unused);
  Zell_Agent::Load(stream);
  stream.ReadUInt32(flags);
  if (stream.IsInError()) return;
  // The registration bits tell the agent's live standing with its groups, which reading a
  // record does not change: the agent keeps its own.
  m_uAgentFlags = (flags & ~kBHAIAgentRegistrationBits) | (m_uAgentFlags & kBHAIAgentRegistrationBits);
  if (version < kRulesVersion) return;
  uint32_t count = 0;
  stream.ReadUInt32(count);
  m_xRules.Clear();
  // The count comes from the record, so the bytes left are compared with what that many entries
  // need before any is loaded. A refusal clears the rules, so no partial set remains, and the
  // route is not read, since the stream may not stand at its start.
  if (!BH_Stream_HasRoomFor(stream, count, kBHAttitudeEntryBytes + 4) || !m_xRules.Load(stream, count)) {
    std::fprintf(stderr, "ai: agent of %u record refused at its attitude rules\n", GetOwnerId());
    m_xRules.Clear();
    return;
  }
  if (version == kBHAIAgentRecordVersion) LoadRoute(stream);
}

// The route's fixed fields, then its node indices. The route words go in the order the
// record has always had (the last first).
void BH_AIAgent::SaveRoute(Kovan_Stream& stream) const {
  const Zell_Route& route = m_xRoute;
  stream.WriteUInt32(route.m_uState).WriteUInt32(route.m_auOwnerWords[2]);
  stream.WriteUInt32(route.m_auOwnerWords[0]).WriteUInt32(route.m_auOwnerWords[1]);
  // The signed region goes out as its 16-bit pattern and LoadRoute casts it back: -1 is written as
  // 65535 and read as -1.
  stream.WriteUInt16(route.m_uStartNode).WriteUInt16(static_cast<uint16_t>(route.m_iRegion));
  stream.WriteUInt16(route.m_uGoalNode).WriteUInt16(route.m_uNodeCount).WriteUInt16(route.m_uCurrentIndex);
  stream.WriteVector3(route.m_xTargetPoint).WriteVector3(route.m_xStartPoint);
  for (uint16_t i = 0; i < route.m_uNodeCount; ++i) stream.WriteUInt16(route.m_puNodes[i]);
}

// A saved route replaces the agent's own (its node buffer goes back to the pools first).
// One with more nodes than a buffer holds, with fewer bytes than its nodes need, or
// following a segment past its end is refused: the agent is left without a route.
void BH_AIAgent::LoadRoute(Kovan_Stream& stream) {
  bool routeValid = false;
  stream.ReadBool(routeValid);
  if (!routeValid) return;
  Zell_Route& route = m_xRoute;
  route.Release();
  uint16_t region = 0, count = 0, index = 0;
  stream.ReadUInt32(route.m_uState).ReadUInt32(route.m_auOwnerWords[2]);
  stream.ReadUInt32(route.m_auOwnerWords[0]).ReadUInt32(route.m_auOwnerWords[1]);
  stream.ReadUInt16(route.m_uStartNode).ReadUInt16(region).ReadUInt16(route.m_uGoalNode);
  stream.ReadUInt16(count).ReadUInt16(index);
  stream.ReadVector3(route.m_xTargetPoint).ReadVector3(route.m_xStartPoint);
  route.m_iRegion = static_cast<int16_t>(region);
  uint16_t* nodes = nullptr;
  // The buffer is asked for last, so a record refused by the earlier tests takes none from the
  // pools. Five nodes need 10 bytes; an index of 5 is accepted as the end of the route, and 6 is
  // refused. A route of no nodes passes with a null buffer.
  if (stream.IsInError() || count > kZellRouteMaxNodes || index > count || !BH_Stream_HasRoomFor(stream, count, 2) ||
      (count > 0 && (nodes = Zell_Route_AllocNodeBuffer(count)) == nullptr)) {
    std::fprintf(stderr, "ai: agent of %u record refused at its route of %u nodes\n", GetOwnerId(), count);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) stream.ReadUInt16(nodes[i]);
  route.m_puNodes = nodes;
  route.m_uNodeCount = count;
  route.m_uCurrentIndex = index;
  m_bRouteValid = true;
}
