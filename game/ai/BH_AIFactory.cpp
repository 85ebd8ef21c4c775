#include "game/ai/BH_AIFactory.h"

#include <algorithm>
#include <new>

#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_Behaviour_Combat.h"
#include "game/ai/BH_Behaviour_MoveTo.h"
#include "game/ai/BH_Behaviour_Navigate.h"
#include "game/ai/BH_Behaviour_NextLink.h"
#include "game/ai/BH_Behaviour_NodeWatch.h"
#include "game/ai/BH_Behaviour_Shoot.h"
#include "game/ai/BH_Behaviour_Type3014.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/ai/BH_GamesceneAttractor.h"
#include "game/ai/BH_GamesceneLink.h"
#include "game/ai/BH_GamesceneNode.h"

namespace {

using Constructor = Zell_Behaviour* (*)(int32_t type, void* element, BH_AIAgent* agent);

// One pool element, handed to the kind's constructor; given back when it made nothing.
Zell_Behaviour* Create(int32_t type, BH_AIAgent* agent, Constructor construct) {
  void* element = BH_AIBehaviourPool_Take(BH_AIFactory_GetLargestBehaviourSize());
  if (element == nullptr) return nullptr;
  Zell_Behaviour* behaviour = construct(type, element, agent);
  if (behaviour == nullptr) BH_AIBehaviourPool_Give(element);
  return behaviour;
}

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

Zell_Behaviour* ConstructHuman(int32_t type, void* element, BH_AIAgent* agent) {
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
    case kBHBehaviourAtNode:
      return new (element) BH_Behaviour_Type3014(agent);
    case kBHBehaviourNodeWatch:
      return new (element) BH_Behaviour_NodeWatch(agent);
    default:
      return nullptr;
  }
}

Zell_Behaviour* ConstructAmbient(int32_t type, void* element, BH_AIAgent* agent) {
  return type == kBHBehaviourMoveTo ? new (element) BH_Behaviour_MoveTo(agent) : nullptr;
}

// The sentry gun's own classes are still to come.
Zell_Behaviour* ConstructSentry(int32_t, void*, BH_AIAgent*) { return nullptr; }

}  // namespace

Zell_Behaviour* BH_AIFactory_CreateBaseBehaviour(int32_t type, BH_AIAgent* agent) {
  return Create(type, agent, ConstructBase);
}

bool BH_AIFactory_IsHumanType(int32_t type) {
  // 3007 and 3013 name no class: the base is asked, which knows neither.
  return type == kBHBehaviourMoveTo ||
         (type >= kBHBehaviourCombat && type <= kBHBehaviourCombatLink && type != 3007 && type != 3013);
}

Zell_Behaviour* BH_AIFactory_CreateHumanBehaviour(int32_t type, BH_AIAgent* agent) {
  return Create(type, agent, ConstructHuman);
}

bool BH_AIFactory_IsAmbientType(int32_t type) {
  return type == kBHBehaviourMoveTo || (type >= kBHBehaviourAmbientRoot && type <= kBHBehaviourWander);
}

Zell_Behaviour* BH_AIFactory_CreateBehaviour5000(int32_t type, BH_AIAgent* agent) {
  return Create(type, agent, ConstructAmbient);
}

bool BH_AIFactory_IsSentryType(int32_t type) {
  return type == kBHBehaviourSentryControl || type == kBHBehaviourSentryGun;
}

Zell_Behaviour* BH_AIFactory_CreateBehaviour8000(int32_t type, BH_AIAgent* agent) {
  return Create(type, agent, ConstructSentry);
}

size_t BH_AIFactory_GetLargestBehaviourSize() {
  return std::max({sizeof(BH_Behaviour_MoveTo), sizeof(BH_GamesceneActor), sizeof(BH_GamesceneNode),
                   sizeof(BH_GamesceneLink), sizeof(BH_GamesceneAttractor), sizeof(BH_Behaviour_NextLink),
                   sizeof(BH_Behaviour_NodeWatch), sizeof(BH_Behaviour_Type3014), sizeof(BH_Behaviour_Combat),
                   sizeof(BH_Behaviour_FinishAtOnce), sizeof(BH_Behaviour_Navigate),
                   sizeof(BH_Behaviour_Shoot)});
}
