/*
 * Makes behaviours by type id inside blocks from the behaviour pool. Each public Create call
 * passes its agent kind's constructor function to one shared Create, which takes a block, lets the
 * function build in it, and gives the block back when the id is not handled. The type tests take
 * no block, so a caller can choose a factory before it asks for anything. Null means either no
 * block or no class for the id, and the caller can't tell which.
 */
#include "game/ai/BH_AIFactory.h"

#include <algorithm>
#include <new>

#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_Behaviour_AmbientChildren.h"
#include "game/ai/BH_Behaviour_AmbientRoot.h"
#include "game/ai/BH_Behaviour_AtNode.h"
#include "game/ai/BH_Behaviour_Combat.h"
#include "game/ai/BH_Behaviour_CoverCombat.h"
#include "game/ai/BH_Behaviour_Downed.h"
#include "game/ai/BH_Behaviour_FightFromCover.h"
#include "game/ai/BH_Behaviour_GroupWatch.h"
#include "game/ai/BH_Behaviour_Halt.h"
#include "game/ai/BH_Behaviour_HoldCover.h"
#include "game/ai/BH_Behaviour_Incapacitated.h"
#include "game/ai/BH_Behaviour_Investigate.h"
#include "game/ai/BH_Behaviour_MountSentryGun.h"
#include "game/ai/BH_Behaviour_MoveTo.h"
#include "game/ai/BH_Behaviour_Navigate.h"
#include "game/ai/BH_Behaviour_NextLink.h"
#include "game/ai/BH_Behaviour_NodeWatch.h"
#include "game/ai/BH_Behaviour_Panic.h"
#include "game/ai/BH_Behaviour_PathPatrol.h"
#include "game/ai/BH_Behaviour_PatrolLink.h"
#include "game/ai/BH_Behaviour_Search.h"
#include "game/ai/BH_Behaviour_SentryControl.h"
#include "game/ai/BH_Behaviour_SentryGun.h"
#include "game/ai/BH_Behaviour_Shoot.h"
#include "game/ai/BH_Behaviour_SquadFight.h"
#include "game/ai/BH_Behaviour_UseSentryGun.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/ai/BH_GamesceneAttractor.h"
#include "game/ai/BH_GamesceneLink.h"
#include "game/ai/BH_GamesceneNode.h"

namespace {

using Constructor = Zell_Behaviour* (*)(int32_t type, void* element, BH_AIAgent* agent);

// One pool element, handed to the kind's constructor; given back when it made nothing.
Zell_Behaviour* Create(int32_t type, BH_AIAgent* agent, Constructor construct) {
  // Each kind gets a block of the largest size, whatever its own size, so that a returned block
  // can serve any other kind.
  void* element = BH_AIBehaviourPool_Take(BH_AIFactory_GetLargestBehaviourSize());
  // Placement new must not run on a null address, so a full pool ends the call before the
  // constructor function is reached.
  if (element == nullptr) return nullptr;
  Zell_Behaviour* behaviour = construct(type, element, agent);
  // Without this each unhandled id would use up one block for good, and the pool would fill
  // although no behaviour stood in it.
  if (behaviour == nullptr) BH_AIBehaviourPool_Give(element);
  return behaviour;
}

// Builds in the block it is given and never frees it; null tells Create that the block is still
// unused. The other constructor functions keep the same rule, so a case must not build something
// and then return null.
Zell_Behaviour* ConstructBase(int32_t type, void* element, BH_AIAgent* agent) {
  switch (type) {
    case kBHBehaviourGamesceneActor:
      return new (element) BH_GamesceneActor(agent);
    case kBHBehaviourGamesceneNode:
      return new (element) BH_GamesceneNode(agent);
    case kBHBehaviourGamesceneLink:
      return new (element) BH_GamesceneLink(agent);
    case kBHBehaviourGamesceneAttractor:
      return new (element) BH_GamesceneAttractor(agent);
    case kBHBehaviourNextLink:
      return new (element) BH_Behaviour_NextLink(agent);
    default:
      return nullptr;
  }
}

// The cover fighting routines, made for soldiers' agents only.
Zell_Behaviour* ConstructCover(int32_t type, void* element, BH_AIAgent* agent) {
  // These classes take a BH_AIAgent_Human, so the agent's real class is checked at run time; any
  // other agent gets null, whatever the id.
  auto* soldier = dynamic_cast<BH_AIAgent_Human*>(agent);
  if (soldier == nullptr) return nullptr;
  switch (type) {
    case kBHBehaviourFightFromCover:
      return new (element) BH_Behaviour_FightFromCover(soldier);
    case kBHBehaviourHoldCover:
      return new (element) BH_Behaviour_HoldCover(soldier);
    case kBHBehaviourCoverCombat:
      return new (element) BH_Behaviour_CoverCombat(soldier);
    case kBHBehaviourInvestigate:
      return new (element) BH_Behaviour_Investigate(soldier);
    case kBHBehaviourSearch:
      return new (element) BH_Behaviour_Search(soldier);
    case kBHBehaviourSquadLeader:
      return new (element) BH_Behaviour_SquadLeader(soldier);
    case kBHBehaviourSquadMember:
      return new (element) BH_Behaviour_SquadMember(soldier);
    default:
      return nullptr;
  }
}

// The soldier on the ground, halted or panicking, and held at a gamescene node or walking its links.
Zell_Behaviour* ConstructDownAndOut(int32_t type, void* element, BH_AIAgent_Human* agent) {
  // Takes the soldier already cast, so its caller does the check. Null is not a failure here: the
  // block is still unused, and ConstructHuman goes on to its own list with it.
  switch (type) {
    case kBHBehaviourIncapacitated:
      return new (element) BH_Behaviour_Incapacitated(agent);
    case kBHBehaviourHalt:
      return new (element) BH_Behaviour_Halt(agent);
    case kBHBehaviourDowned:
      return new (element) BH_Behaviour_Downed(agent);
    case kBHBehaviourPanic:
      return new (element) BH_Behaviour_Panic(agent);
    case kBHBehaviourAtNode:
      return new (element) BH_Behaviour_AtNode(agent);
    case kBHBehaviourPatrolLink:
      return new (element) BH_Behaviour_PatrolLink(agent);
    default:
      return nullptr;
  }
}

Zell_Behaviour* ConstructHuman(int32_t type, void* element, BH_AIAgent* agent) {
  // An agent that is not a BH_AIAgent_Human skips this list; its ids then match nothing below and
  // end as null in ConstructCover.
  if (auto* soldier = dynamic_cast<BH_AIAgent_Human*>(agent)) {
    if (Zell_Behaviour* made = ConstructDownAndOut(type, element, soldier)) return made;
  }
  // These classes take any BH_AIAgent, so no cast is needed. The three lists share no id, so their
  // order doesn't change which class is made: 3000 misses the first list and is made here, 3008
  // misses both and is made by ConstructCover.
  switch (type) {
    case kBHBehaviourMoveTo:
      return new (element) BH_Behaviour_MoveTo(agent);
    case kBHBehaviourCombat:
      return new (element) BH_Behaviour_Combat(agent);
    case kBHBehaviourNavigate:
      return new (element) BH_Behaviour_Navigate(agent);
    case kBHBehaviourShoot:
      return new (element) BH_Behaviour_Shoot(agent);
    case kBHBehaviourFinishAtOnce:
      return new (element) BH_Behaviour_FinishAtOnce(agent);
    case kBHBehaviourNodeWatch:
      return new (element) BH_Behaviour_NodeWatch(agent);
    case kBHBehaviourPathPatrol:
      return new (element) BH_Behaviour_PathPatrol(agent);
    // The sentry gun's user.
    case kBHBehaviourMountSentryGun:
      return new (element) BH_Behaviour_MountSentryGun(agent);
    case kBHBehaviourUseSentryGun:
      return new (element) BH_Behaviour_UseSentryGun(agent);
    default:
      return ConstructCover(type, element, agent);
  }
}

// 2500 gives the same class here as from the soldier's factory.
Zell_Behaviour* ConstructAmbient(int32_t type, void* element, BH_AIAgent* agent) {
  switch (type) {
    case kBHBehaviourMoveTo:
      return new (element) BH_Behaviour_MoveTo(agent);
    case kBHBehaviourAmbientRoot:
      return new (element) BH_Behaviour_AmbientRoot(agent);
    case kBHBehaviourWatchDisturbance:
      return new (element) BH_Behaviour_WatchDisturbance(agent);
    case kBHBehaviourFollowPath:
      return new (element) BH_Behaviour_FollowPath(agent);
    case kBHBehaviourAvoidThreat:
      return new (element) BH_Behaviour_AvoidThreat(agent);
    case kBHBehaviourWander:
      return new (element) BH_Behaviour_Wander(agent);
    default:
      return nullptr;
  }
}

Zell_Behaviour* ConstructSentry(int32_t type, void* element, BH_AIAgent* agent) {
  switch (type) {
    case kBHBehaviourSentryControl:
      return new (element) BH_Behaviour_SentryControl(agent);
    case kBHBehaviourSentryGun:
      return new (element) BH_Behaviour_SentryGun(agent);
    default:
      return nullptr;
  }
}

Zell_Behaviour* ConstructGroup(int32_t type, void* element, BH_AIAgent* agent) {
  return type == kBHBehaviourGroupWatch ? new (element) BH_Behaviour_GroupWatch(agent) : nullptr;
}

}  // namespace

Zell_Behaviour* BH_AIFactory_CreateBaseBehaviour(int32_t type, BH_AIAgent* agent) {
  return Create(type, agent, ConstructBase);
}

// A yes doesn't promise a behaviour: 3020 lies in the range, but no list above has it, so
// BH_AIFactory_CreateHumanBehaviour returns null for it.
bool BH_AIFactory_IsHumanType(int32_t type) {
  // 3007 and 3013 name no class: the base is asked, which knows neither.
  return type == kBHBehaviourMoveTo ||
         (type >= kBHBehaviourCombat && type <= kBHBehaviourCombatLink && type != 3007 && type != 3013);
}

Zell_Behaviour* BH_AIFactory_CreateHumanBehaviour(int32_t type, BH_AIAgent* agent) {
  return Create(type, agent, ConstructHuman);
}

// Each id from 5000 to 5004 has a case in ConstructAmbient. An id added after them needs a case
// there and a new upper bound here.
bool BH_AIFactory_IsAmbientType(int32_t type) {
  return type == kBHBehaviourMoveTo || (type >= kBHBehaviourAmbientRoot && type <= kBHBehaviourWander);
}

Zell_Behaviour* BH_AIFactory_CreateBehaviour5000(int32_t type, BH_AIAgent* agent) {
  return Create(type, agent, ConstructAmbient);
}

// Both ids have a case in ConstructSentry, so after a yes null can only mean that no block was to
// be had.
bool BH_AIFactory_IsSentryType(int32_t type) {
  return type == kBHBehaviourSentryControl || type == kBHBehaviourSentryGun;
}

Zell_Behaviour* BH_AIFactory_CreateBehaviour8000(int32_t type, BH_AIAgent* agent) {
  return Create(type, agent, ConstructSentry);
}

bool BH_AIFactory_IsGroupType(int32_t type) { return type == kBHBehaviourGroupWatch; }

Zell_Behaviour* BH_AIFactory_CreateBehaviour9000(int32_t type, BH_AIAgent* agent) {
  return Create(type, agent, ConstructGroup);
}

// Create asks for this size on each call, so it must not exceed the block size the pool was made
// with, or Take gives null for every kind.
size_t BH_AIFactory_GetLargestBehaviourSize() {
  // Every class built above must be listed. One that is left out and is larger than the rest would
  // be constructed past the end of its block. If the largest were 200 bytes, the pool would round
  // its blocks up to 208.
  return std::max({sizeof(BH_Behaviour_MoveTo), sizeof(BH_GamesceneActor), sizeof(BH_GamesceneNode),
                   sizeof(BH_GamesceneLink), sizeof(BH_GamesceneAttractor), sizeof(BH_Behaviour_NextLink),
                   sizeof(BH_Behaviour_NodeWatch), sizeof(BH_Behaviour_AtNode), sizeof(BH_Behaviour_Combat),
                   sizeof(BH_Behaviour_FinishAtOnce), sizeof(BH_Behaviour_Navigate),
                   sizeof(BH_Behaviour_FightFromCover), sizeof(BH_Behaviour_HoldCover),
                   sizeof(BH_Behaviour_CoverCombat), sizeof(BH_Behaviour_Investigate), sizeof(BH_Behaviour_Search),
                   sizeof(BH_Behaviour_SquadLeader), sizeof(BH_Behaviour_SquadMember),
                   // The peripheral agents' behaviours.
                   sizeof(BH_Behaviour_MountSentryGun), sizeof(BH_Behaviour_UseSentryGun),
                   sizeof(BH_Behaviour_SentryControl), sizeof(BH_Behaviour_SentryGun),
                   sizeof(BH_Behaviour_GroupWatch), sizeof(BH_Behaviour_PathPatrol),
                   sizeof(BH_Behaviour_AmbientRoot), sizeof(BH_Behaviour_WatchDisturbance),
                   sizeof(BH_Behaviour_FollowPath), sizeof(BH_Behaviour_AvoidThreat), sizeof(BH_Behaviour_Wander),
                   sizeof(BH_Behaviour_Incapacitated), sizeof(BH_Behaviour_Halt), sizeof(BH_Behaviour_Downed),
                   sizeof(BH_Behaviour_Panic), sizeof(BH_Behaviour_PatrolLink), sizeof(BH_Behaviour_Shoot)});
}
